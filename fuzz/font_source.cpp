// libs: ky_gfx
// Font sources the content build bakes: any JSON text is refused or turned
// into a font whose texels match its size, that bakes and reads back whole,
// and whose word wrap and layout stay within the text and the glyphs.
#include "KyArray.h"
#include "KyBinaryDataReader.h"
#include "KyBinaryDataWriter.h"
#include "KyFont.h"
#include "KyFontAsset.h"
#include "KyFontText.h"
#include "KyJsonContainer.h"
#include "KyJsonReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    KyJsonContainer source;
    KyJsonReader reader;
    if (!reader.loadFromString(source, text.c_str())) return 0;
    KyFont font;
    if (!KyFontAsset::fromSource(source, font)) return 0;
    if (font.texels.size() != size_t(font.textureWidth) * size_t(font.textureHeight)) std::abort();
    KyArray<uint8_t> baked;
    KyBinaryDataWriter writer(&baked);
    font.write(writer);
    KyBinaryDataReader back(baked.begin(), baked.size());
    KyFont read;
    if (!read.read(back) || read.getGlyphCount() != font.getGlyphCount() || read.texels != font.texels) std::abort();
    // Wrapping only turns spaces into breaks or adds breaks: the rest stays.
    const std::string sample = "Hello {[1,2,3]}big  world\n\xe4\xb8\xad\xe6\x96\x87 ok";
    const std::string wrapped = KyFontText::wordWrap(font, sample, 1.5f);
    auto solid = [](const std::string& s) {
        std::string out;
        for (char c : s)
            if (c != ' ' && c != '\n') out += c;
        return out;
    };
    if (solid(wrapped) != solid(sample)) std::abort();
    std::vector<uint16_t> codes;
    std::vector<KyColor> colors;
    KyFontText::toGlyphCodes(font, wrapped, 4, codes, colors);
    (void)KyFontText::widestAdvance(font, codes);
    return 0;
}
