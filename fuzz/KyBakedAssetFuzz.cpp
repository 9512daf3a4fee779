// libs: ky_assets
// Reads arbitrary bytes as a baked-asset cache file in every mode, and its
// info block on its own. Each input runs twice: as given, and with the sizes
// in its header repaired to agree with the file, so that mutations reach the
// info-block parser and the decoders.
#include "KyAssetDependencies.h"
#include "KyAssetTypeInfo.h"
#include "KyBakedAssetCache.h"
#include "KyJsonContainer.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

const KyAssetTypeInfo kType{nullptr, nullptr, nullptr, 1, true};

const std::string& cacheRoot() {
    static const std::string root = [] {
        char pattern[] = "/tmp/kybakedfuzzXXXXXX";
        const char* made = mkdtemp(pattern);
        if (!made) std::abort();
        return std::string(made) + "/";
    }();
    return root;
}

void readCacheFile(const std::vector<uint8_t>& bytes) {
    static const KyJsonContainer gameInfo;
    static const KyBakedAssetCache cache(cacheRoot(), gameInfo, [](const char*) { return &kType; });
    const std::string path = cacheRoot() + KyBakedAssetCache::getBakedAssetPath("Steam", "Full", "T", "N", "");
    static const bool made = [&] {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        return true;
    }();
    (void)made;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    const uint32_t sourceHash = bytes.size() >= 24 ? kyReadLe32(bytes.data() + 20) : 0;
    for (KyBakedAssetCache::Mode mode :
         {KyBakedAssetCache::kHeaderOnly, KyBakedAssetCache::kStoredData, KyBakedAssetCache::kDecodedData}) {
        KyBakedAssetHeader header;
        KyAssetDependencies dependencies;
        KyArray<uint8_t> data;
        cache.loadBakedAsset("Steam", "Full", "T", "N", "", sourceHash, header, dependencies, data, mode);
        cache.loadBakedAsset("Steam", "Full", "T", "N", "", kySwap32(sourceHash), header, dependencies, data, mode);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    KyAssetDependencies block;
    block.read(data, uint32_t(size));
    std::vector<uint8_t> bytes(data, data + size);
    readCacheFile(bytes);
    if (size < kBakedAssetHeaderSize) return 0;
    // Repair: version fields and sizes that agree with the file, in the
    // input's own byte order.
    const bool swapped = kyReadLe32(data) == kySwap32(kBakedAssetMagic);
    auto put32 = [&](size_t at, uint32_t v) { kyWriteLe32(bytes.data() + at, swapped ? kySwap32(v) : v); };
    KyBakedAssetHeader h = readBakedAssetHeader(data);
    const uint32_t info = h.infoSize <= size - kBakedAssetHeaderSize ? h.infoSize : 0;
    put32(0, kBakedAssetMagic);
    put32(4, kBakedAssetVersion);
    put32(8, 1);
    put32(16, uint32_t(size - kBakedAssetHeaderSize - info));
    const uint16_t infoField = swapped ? kySwap16(uint16_t(info)) : uint16_t(info);
    kyWriteLe16(bytes.data() + 28, infoField);
    readCacheFile(bytes);
    return 0;
}
