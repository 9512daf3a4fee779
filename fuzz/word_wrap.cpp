// libs: ky_gfx
// Arbitrary UTF-16 text through the line breaker: the first byte chooses the
// options, the next four the width budget, each code unit's width comes from
// its low byte. Every line must advance, never past the end of the text, and
// end within what it covers; the text runs out in at most one line per code
// unit plus one.
#include "KyWordWrap.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {
uint32_t wordWrapFuzzWidth(char16_t code, void* user) {
    const uint32_t scale = *static_cast<const uint32_t*>(user);
    return (code & 0xFF) == 0xFF ? 0xFFFFFFFFu : uint32_t(code & 0x1F) * scale;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 5) return 0;
    KyWordWrap::setOptions(data[0] & (KyWordWrap::kProhibition | KyWordWrap::kNoHangulWrap));
    uint32_t budget = 0;
    std::memcpy(&budget, data + 1, 4);
    budget %= 100000;
    uint32_t scale = 100 + (data[0] >> 3);
    std::vector<char16_t> text;
    for (size_t i = 5; i + 1 < size; i += 2) {
        const char16_t unit = char16_t(data[i] | data[i + 1] << 8);
        if (unit) text.push_back(unit);  // the text ends at its first NUL
    }
    text.push_back(0);
    const char16_t* begin = text.data();
    const char16_t* end = begin + text.size() - 1;
    size_t lines = 0;
    for (const char16_t* s = begin; s;) {
        const char16_t* last = nullptr;
        const char16_t* next = KyWordWrap::findLineBreak(s, budget, &wordWrapFuzzWidth, &scale, &last);
        if (next && (next <= s || next > end)) std::abort();
        if (last && (last < s || last >= (next ? next : end))) std::abort();
        if (++lines > text.size() + 1) std::abort();
        s = next;
    }
    return 0;
}
