// kyfontgen FONT.ttf OUT.json [PIXELS]
// Renders the printable ASCII range, a few Latin-1 letters and the game's two
// star symbols (U+E010 earned and U+E011 not yet earned, drawn from the font's
// black and white stars U+2605 and U+2606) of a TrueType font, turns each glyph into a signed distance field (128 on the outline,
// growing inside) and packs them into one 8-bit texture. Metrics are written
// in font units where one unit is the line pitch, y down from the baseline.
// The output depends only on the font file and the arguments. The sample
// content's data/Data/Fonts/DejaVuSans.json was made with:
//   kyfontgen /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf data/Data/Fonts/DejaVuSans.json
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {
constexpr int kTextureSize = 256;
constexpr float kMaxRadius = 4.0f;  // texels of distance the field spans each way

std::string base64(const std::vector<uint8_t>& in) {
    static const char* k = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < in.size(); i += 3) {
        const uint32_t v = uint32_t(in[i]) << 16 | (i + 1 < in.size() ? uint32_t(in[i + 1]) << 8 : 0) |
                           (i + 2 < in.size() ? in[i + 2] : 0);
        out += k[v >> 18 & 63];
        out += k[v >> 12 & 63];
        out += i + 1 < in.size() ? k[v >> 6 & 63] : '=';
        out += i + 2 < in.size() ? k[v & 63] : '=';
    }
    return out;
}

struct Glyph {
    uint32_t code;
    float srcL, srcR, srcT, srcB, dstL, dstR, dstT, dstB, advance;
};
}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: kyfontgen FONT.ttf OUT.json [PIXELS]\n");
        return 2;
    }
    const int pixels = argc > 3 ? std::atoi(argv[3]) : 20;
    FT_Library lib;
    FT_Face face;
    if (FT_Init_FreeType(&lib) || FT_New_Face(lib, argv[1], 0, &face) || FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixels))) {
        std::fprintf(stderr, "kyfontgen: cannot open %s\n", argv[1]);
        return 1;
    }
    const float pitch = float(face->size->metrics.height) / 64.0f;  // pixels per font unit
    // The code written and the font's character drawn for it.
    std::vector<std::pair<uint32_t, uint32_t>> codes;
    for (uint32_t c = 32; c < 127; ++c) codes.push_back({c, c});
    for (uint32_t c : {192u, 196u, 201u, 214u, 220u, 223u, 224u, 228u, 233u, 246u, 252u}) codes.push_back({c, c});
    codes.push_back({0xE010u, 0x2605u});
    codes.push_back({0xE011u, 0x2606u});

    std::vector<uint8_t> texture(size_t(kTextureSize) * kTextureSize, 0);
    std::vector<Glyph> glyphs;
    const int pad = int(kMaxRadius);
    int penX = 0, penY = 0, rowHeight = 0;
    for (const auto& [code, drawn] : codes) {
        if (FT_Get_Char_Index(face, drawn) == 0 || FT_Load_Char(face, drawn, FT_LOAD_RENDER)) {
            std::fprintf(stderr, "kyfontgen: the font has no character U+%04X\n", drawn);
            continue;
        }
        const FT_GlyphSlot g = face->glyph;
        const int bw = int(g->bitmap.width), bh = int(g->bitmap.rows);
        const int w = bw + 2 * pad, h = bh + 2 * pad;
        if (penX + w > kTextureSize) {
            penX = 0;
            penY += rowHeight;
            rowHeight = 0;
        }
        if (penY + h > kTextureSize) {
            std::fprintf(stderr, "kyfontgen: texture full at code %u\n", code);
            return 1;
        }
        auto inside = [&](int x, int y) {
            return x >= 0 && y >= 0 && x < bw && y < bh && g->bitmap.buffer[y * g->bitmap.pitch + x] >= 128;
        };
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const bool in = inside(x - pad, y - pad);
                float best = kMaxRadius;
                for (int dy = -pad; dy <= pad; ++dy)
                    for (int dx = -pad; dx <= pad; ++dx)
                        if (inside(x - pad + dx, y - pad + dy) != in)
                            best = std::min(best, std::sqrt(float(dx * dx + dy * dy)) - 0.5f);
                const float signedDistance = in ? best : -best;
                const float v = 128.0f + signedDistance / kMaxRadius * 127.0f;
                texture[size_t(penY + y) * kTextureSize + size_t(penX + x)] = uint8_t(std::clamp(v, 0.0f, 255.0f));
            }
        Glyph out;
        out.code = code;
        out.srcL = float(penX) / kTextureSize;
        out.srcR = float(penX + w) / kTextureSize;
        out.srcT = float(penY) / kTextureSize;
        out.srcB = float(penY + h) / kTextureSize;
        out.dstL = float(g->bitmap_left - pad) / pitch;
        out.dstR = float(g->bitmap_left - pad + w) / pitch;
        out.dstT = float(-g->bitmap_top - pad) / pitch;
        out.dstB = float(-g->bitmap_top - pad + h) / pitch;
        out.advance = float(g->advance.x) / 64.0f / pitch;
        glyphs.push_back(out);
        penX += w;
        rowHeight = std::max(rowHeight, h);
    }
    const float ascender = float(face->size->metrics.ascender) / 64.0f / pitch;
    const float descender = float(face->size->metrics.descender) / 64.0f / pitch;
    FT_Done_Face(face);
    FT_Done_FreeType(lib);

    FILE* f = std::fopen(argv[2], "wb");
    if (!f) {
        std::fprintf(stderr, "kyfontgen: cannot write %s\n", argv[2]);
        return 1;
    }
    std::fprintf(f, "{\"KyFont\": {\n\"Metrics\": {\"Ascender\": %.6f, \"Descender\": %.6f, \"MaxRadius\": %.6f},\n",
                 ascender, descender, kMaxRadius / pitch);
    std::fprintf(f, "\"Characters\": [\n");
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const Glyph& g = glyphs[i];
        std::fprintf(f,
                     " {\"Code\": %u, \"SrcL\": %.6f, \"SrcR\": %.6f, \"SrcT\": %.6f, \"SrcB\": %.6f, \"DstL\": %.6f, "
                     "\"DstR\": %.6f, \"DstT\": %.6f, \"DstB\": %.6f, \"Advance\": %.6f, \"ImageIndex\": 0, "
                     "\"IsImage\": false}%s\n",
                     g.code, g.srcL, g.srcR, g.srcT, g.srcB, g.dstL, g.dstR, g.dstT, g.dstB, g.advance,
                     i + 1 < glyphs.size() ? "," : "");
    }
    std::fprintf(f, "],\n\"Texture\": {\"Width\": %d, \"Height\": %d, \"Data\": {\"Base64\": \"%s\"}},\n\"Images\": []\n}}\n",
                 kTextureSize, kTextureSize, base64(texture).c_str());
    std::fclose(f);
    return 0;
}
