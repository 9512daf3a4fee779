#pragma once
// A loaded distance-field font: metrics in font units (one unit is the line
// pitch, y down), one record per glyph, the 8-bit distance texels and the
// names of the image textures that stand in for special glyphs.
//
// Baked layout (little-endian): f32 ascender, f32 descender, f32 max radius,
// u32 N, N glyph records of 44 bytes, u32 W, u32 H, W*H texel bytes, u32 M,
// M NUL-terminated texture asset names.
#include "KyArray.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class KyBinaryDataReader;
class KyBinaryDataWriter;
class KyTexture;

struct KyFontGlyph {
    uint32_t code = 0;
    float srcLeft = 0, srcRight = 0, srcTop = 0, srcBottom = 0;  // texture u, v
    float dstLeft = 0, dstRight = 0, dstTop = 0, dstBottom = 0;  // from the pen, baseline, y down
    float advance = 0;
    uint16_t imageIndex = 0;
    uint8_t isImage = 0;
    uint8_t pad = 0;
};
static_assert(sizeof(KyFontGlyph) == 44);

class KyFont {
public:
    static constexpr int32_t kNoGlyph = -1;
    static constexpr uint32_t kFallbackCode = 63;  // "?"

    KyFont() = default;
    ~KyFont();
    KyFont(const KyFont&) = delete;
    KyFont& operator=(const KyFont&) = delete;

    // Parses the baked layout. False (and the font left empty) when the data
    // ends early or its counts do not fit in what remains.
    bool read(KyBinaryDataReader& reader);
    void write(KyBinaryDataWriter& writer) const;
    // Builds the distance texture with its full mip chain on the current
    // device; false without a device or when the device refuses it.
    bool createTexture();

    // The glyph index of a code point: its own glyph, else the "?" glyph,
    // else kNoGlyph.
    int32_t findGlyph(uint32_t code) const;
    const KyFontGlyph& getGlyph(int32_t index) const { return m_glyphs[index]; }
    int32_t getGlyphCount() const { return m_glyphs.size(); }
    // Rebuilds the code map from the glyph list: a later glyph of the same
    // code wins.
    void setGlyphs(const KyArray<KyFontGlyph>& glyphs);

    float ascender = 0.8f;
    float descender = -0.2f;
    float maxRadius = 4.0f;
    int32_t textureWidth = 0;
    int32_t textureHeight = 0;
    std::vector<uint8_t> texels;
    std::vector<std::string> imageNames;
    // One per image name, filled by the font asset that owns them (not
    // referenced here); an image glyph whose index has none is not drawn.
    std::vector<KyTexture*> imageTextures;

    KyTexture* getTexture() const { return m_texture; }

private:
    KyArray<KyFontGlyph> m_glyphs;
    std::unordered_map<uint32_t, int32_t> m_codeMap;
    int32_t m_fallback = kNoGlyph;
    KyTexture* m_texture = nullptr;
};
