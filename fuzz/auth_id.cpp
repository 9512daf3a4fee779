// libs: ky_career
// User ids received from the web service, as the game deciphers them: any
// text either is refused or gives an id of at most 240 bytes with no zero
// byte, which (when not empty) enciphers back into text that deciphers to
// the same id.
#include "KyWebService.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {
const uint8_t kFuzzKey[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
const uint8_t kFuzzIv[16] = {16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31};
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    KyWebService::current().configure("https://service.example", kFuzzKey, kFuzzIv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const KyWebService& web = KyWebService::current();
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string id;
    if (!web.decipherAuthId(text, id)) {
        if (!id.empty()) std::abort();
        return 0;
    }
    if (id.size() > 240 || std::memchr(id.data(), 0, id.size())) std::abort();
    if (id.empty()) return 0;  // a block starting with a zero byte
    std::string again, back;
    if (!web.encipherAuthId(id, again) || !web.decipherAuthId(again, back) || back != id) std::abort();
    return 0;
}
