// libs: ky_ui
// Arbitrary bytes as a downloaded news blob: the check inflates them within
// the scratch block's limit and parses the text; the inflated text is never
// longer than the limit.
#include "KyCloudManager.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    KyCloudManager::isValidNewsData(data, size);
    const char* text = KyCloudManager::inflateNewsText(data, size);
    if (text && std::strlen(text) > KyCloudManager::kMaxNewsTextBytes) std::abort();
    return 0;
}
