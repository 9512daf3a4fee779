// libs: ky_assets
// Asset-rule expressions from game descriptions and asset "#Filter" fields:
// any text must evaluate or be refused with an error text, never read past
// its end or recurse without bound.
#include "KyAssetFilterExpression.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    KyAssetFilterExpression expression("Steam", "Retail", "en");
    const bool ok = expression.parse(text.c_str());
    if (ok != expression.getErrorText().empty()) std::abort();
    return 0;
}
