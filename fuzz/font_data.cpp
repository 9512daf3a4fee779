// libs: ky_gfx
// Baked font data from packages and the cache: any bytes are refused or read
// into a font whose texels match its size, whose glyph lookups stay in range
// and whose text layout never indexes past its glyphs.
#include "KyBinaryDataReader.h"
#include "KyFont.h"
#include "KyFontText.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    KyBinaryDataReader reader(data, int32_t(size));
    KyFont font;
    if (!font.read(reader)) return 0;
    if (font.texels.size() != size_t(font.textureWidth) * size_t(font.textureHeight)) std::abort();
    for (uint32_t code : {32u, 63u, 65u, 0x263Au}) {
        const int32_t g = font.findGlyph(code);
        if (g < KyFont::kNoGlyph || g >= font.getGlyphCount()) std::abort();
    }
    std::vector<uint16_t> codes;
    std::vector<KyColor> colors;
    KyFontText::toGlyphCodes(font, "Hello\t{[1,2,3]}123\n?", 4, codes, colors);
    (void)KyFontText::widestAdvance(font, codes);
    return 0;
}
