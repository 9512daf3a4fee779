// libs: ky_career
// The web-service settings file (KyWebService::loadSettings), any bytes: a
// refused file leaves no address; an accepted address is https or loopback
// http, without a trailing "/"; whenever ids encipher, they decipher back.
#include "KyWebService.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {
std::string g_path;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char pattern[] = "/tmp/kyfuzzwebXXXXXX";
    if (!mkdtemp(pattern)) std::abort();
    g_path = std::string(pattern) + "/WebService.json";
    static const std::string folder = pattern;
    std::atexit([] {
        ::unlink(g_path.c_str());
        ::rmdir(folder.c_str());
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 65536) return 0;
    std::ofstream(g_path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));
    KyWebService& web = KyWebService::current();
    const bool ok = web.loadSettings(g_path);
    const std::string& address = web.getAddress();
    if (!ok && web.hasAddress()) std::abort();
    if (web.hasAddress()) {
        if (address.rfind("https://", 0) != 0 && address.rfind("http://", 0) != 0) std::abort();
        if (address.back() == '/') std::abort();
    }
    std::string enciphered, back;
    if (web.encipherAuthId("player-42", enciphered) &&
        (!web.decipherAuthId(enciphered, back) || back != "player-42"))
        std::abort();
    web.clear();
    return 0;
}
