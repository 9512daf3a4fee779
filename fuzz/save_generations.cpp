// libs: ky_platform
// A user's save folder as start-up finds it: "user.dat", its previous
// generation "user.dat.prev" and "settings.dat" hold any bytes (the input,
// cut in three after a header of two little-endian 16-bit lengths). Start-up must keep
// every file it rejects byte for byte under a name of its own, restore the
// previous generation only when it reads, and leave saving on with a
// current file that reads back; the next save must write one that reads.
#include "../tests/support/KyScopedComponent.h"
#include "KyEventManager.h"
#include "KyLocalSteamStorage.h"
#include "KyPosixFile.h"
#include "KySteamGameStorageManager.h"
#include "KyStorageManager.h"
#include "KyTickManager.h"

#include <stdlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {
std::string g_base;
constexpr uint64_t kUser = 7;

std::vector<uint8_t> readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void writeAll(const fs::path& path, const uint8_t* data, size_t size) {
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                  std::streamsize(size));
}

bool reads(const std::vector<uint8_t>& bytes) {
    KyJsonContainer doc;
    return !bytes.empty() && KyStorageManager::readBlob(bytes.data(), uint32_t(bytes.size()), doc);
}

// Whether one of the rejected copies beside `path` holds exactly `bytes`.
bool keptAside(const fs::path& path, const std::vector<uint8_t>& bytes) {
    for (int n = 1; n < 4; ++n) {
        const fs::path kept = path.string() + ".bad-" + std::to_string(n);
        if (fs::exists(kept) && readAll(kept) == bytes) return true;
    }
    return false;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char pattern[] = "/tmp/kyfuzzsavesXXXXXX";
    if (!mkdtemp(pattern)) std::abort();
    g_base = std::string(pattern) + "/";
    std::atexit([] {
        std::error_code ignored;
        fs::remove_all(g_base, ignored);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4 || size > (1u << 18)) return 0;
    const size_t userSize = std::min(size - 4, size_t(data[0] | data[1] << 8));
    const size_t previousSize = std::min(size - 4 - userSize, size_t(data[2] | data[3] << 8));
    const uint8_t* user = data + 4;
    const uint8_t* previous = user + userSize;
    const uint8_t* settings = previous + previousSize;
    const size_t settingsSize = size - 4 - userSize - previousSize;

    std::error_code ignored;
    const fs::path folder = KyLocalSteamStorage::userFolder(g_base, kUser);
    fs::remove_all(folder, ignored);
    const fs::path remote = folder / "RemoteStorage", userData = folder / "UserData";
    fs::create_directories(remote);
    fs::create_directories(userData);
    const fs::path userPath = remote / "user.dat", previousPath = remote / "user.dat.prev";
    const fs::path settingsPath = userData / "settings.dat";
    // An empty part leaves its file out, so that missing files are tried too.
    if (userSize) writeAll(userPath, user, userSize);
    if (previousSize) writeAll(previousPath, previous, previousSize);
    if (settingsSize) writeAll(settingsPath, settings, settingsSize);
    const std::vector<uint8_t> userBytes(user, user + userSize), previousBytes(previous, previous + previousSize);
    const std::vector<uint8_t> settingsBytes(settings, settings + settingsSize);

    {
        KyScopedComponent<KyPosixFile> file(std::in_place);
        file->init("", "");
        KyScopedComponent<KyTickManager> ticks(std::in_place);
        ticks->init();
        KyScopedComponent<KyEventManager> events(std::in_place);
        events->init();
        KyScopedComponent<KyStorageManager> storage(std::in_place);
        storage->init();
        KyScopedComponent<KySteamGameStorageManager> backEnd(std::in_place);
        if (!backEnd->init(g_base, kUser) || !storage->isSavingEnabled()) std::abort();

        // The current file is either the one that read or the restored previous one.
        const bool userRead = userSize && reads(userBytes);
        if (userRead) {
            if (readAll(userPath) != userBytes) std::abort();
        } else {
            if (userSize && !keptAside(userPath, userBytes)) std::abort();
            if (previousSize && reads(previousBytes)) {
                if (readAll(userPath) != previousBytes) std::abort();
            } else {
                if (previousSize && !keptAside(previousPath, previousBytes)) std::abort();
                if (fs::exists(userPath) && (userSize || previousSize)) std::abort();
            }
        }
        if (settingsSize && !reads(settingsBytes) && !keptAside(settingsPath, settingsBytes)) std::abort();

        storage->getUserData()["Game"]["Level"].putValue(3);
        if (!storage->save(false) || !reads(readAll(userPath)) || !reads(readAll(settingsPath))) std::abort();
        if (fs::exists(userPath.string() + ".prev") && !reads(readAll(previousPath))) std::abort();
    }
    return 0;
}
