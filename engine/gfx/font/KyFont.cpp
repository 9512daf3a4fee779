/*
 * Reads and writes the baked form of a font, maps code points to glyphs and builds the distance
 * texture. Reading fills metrics, texels and image names, and passes the glyph list to setGlyphs,
 * which rebuilds the map that findGlyph searches. createTexture uploads the texels, so they and
 * the texture size must be set before it is called. The font owns one reference to its texture,
 * dropped on destruction or when a new texture replaces it.
 */
#include "KyFont.h"

#include "KyBinaryDataReader.h"
#include "KyBinaryDataWriter.h"
#include "KyGfx.h"
#include "KyImageUtil.h"
#include "KyTexture.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

KyFont::~KyFont() {
    if (m_texture) m_texture->removeRef();
}

bool KyFont::read(KyBinaryDataReader& reader) {
    KyArray<KyFontGlyph> glyphs;
    uint32_t width = 0, height = 0, images = 0;
    // The chain stops at the first failed read, and its field order has to match write.
    bool ok = reader.read(ascender) && reader.read(descender) && reader.read(maxRadius) && reader.readArray(glyphs) &&
              reader.read(width) && reader.read(height);
    // An empty texture may be wide with no rows (or the other way round): only
    // the texel count is bounded by what remains; each side must fit an int32_t.
    ok = ok && width <= uint32_t(INT32_MAX) && height <= uint32_t(INT32_MAX) &&
         uint64_t(width) * height <= uint64_t(reader.remaining());
    // Allocation waits until the texel count has been checked against the remaining bytes, so a
    // corrupt size cannot request a huge buffer.
    if (ok) {
        texels.resize(size_t(width) * height);
        // Each name takes at least its terminating NUL, so a count above the bytes left cannot be
        // genuine.
        ok = reader.readData(texels.data(), int32_t(texels.size())) && reader.read(images) &&
             images <= uint32_t(reader.remaining());
    }
    imageNames.clear();
    for (uint32_t i = 0; ok && i < images; ++i) {
        std::string name;
        ok = reader.readString(name);
        imageNames.push_back(name);
    }
    if (!ok) {
        texels.clear();
        imageNames.clear();
        setGlyphs(KyArray<KyFontGlyph>());
        textureWidth = textureHeight = 0;
        return false;
    }
    textureWidth = int32_t(width);
    textureHeight = int32_t(height);
    setGlyphs(glyphs);
    return true;
}

void KyFont::write(KyBinaryDataWriter& writer) const {
    writer.writeValue(ascender);
    writer.writeValue(descender);
    writer.writeValue(maxRadius);
    writer.writeValue(uint32_t(m_glyphs.size()));
    writer.writeData(m_glyphs.data(), int32_t(m_glyphs.size() * sizeof(KyFontGlyph)));
    writer.writeValue(uint32_t(textureWidth));
    writer.writeValue(uint32_t(textureHeight));
    writer.writeData(texels.data(), int32_t(texels.size()));
    writer.writeValue(uint32_t(imageNames.size()));
    for (const std::string& name : imageNames) writer.writeString(name.c_str());
}

// The map and m_fallback hold indices into m_glyphs, so all three are replaced together.
void KyFont::setGlyphs(const KyArray<KyFontGlyph>& glyphs) {
    m_glyphs = glyphs;
    m_codeMap.clear();
    m_fallback = kNoGlyph;
    for (int32_t i = 0; i < m_glyphs.size(); ++i) m_codeMap[m_glyphs[i].code] = i;
    // Looked up after the loop so that, with duplicate "?" glyphs, the fallback is the same one
    // the map kept.
    auto it = m_codeMap.find(kFallbackCode);
    if (it != m_codeMap.end()) m_fallback = it->second;
}

int32_t KyFont::findGlyph(uint32_t code) const {
    auto it = m_codeMap.find(code);
    return it != m_codeMap.end() ? it->second : m_fallback;
}

bool KyFont::createTexture() {
    KyGfx* gfx = KyGfx::instance();
    if (!gfx || textureWidth <= 0 || textureHeight <= 0) return false;
    KyTextureParams params;  // wrap addressing, linear filtering
    params.mipFilter = int32_t(KyGfxMipFilter::Linear);
    KyTexture* texture = gfx->createTexture(textureWidth, textureHeight, 0, KyGfxFormat::R8, params);
    if (!texture) return false;
    int32_t w = textureWidth, h = textureHeight;
    std::vector<uint8_t> level = texels, next;
    texture->setData(0, level.data(), uint32_t(level.size()));
    // Each side halves, rounding down but not below 1, until both are 1: 8 x 2 gives 4 x 1, 2 x 1
    // and 1 x 1 as levels 1 to 3.
    for (int32_t i = 1; w > 1 || h > 1; ++i) {
        const int32_t nw = std::max(w >> 1, 1), nh = std::max(h >> 1, 1);
        next.resize(size_t(nw) * nh);
        // w and h still describe the source level here; they change only after the swap.
        KyImageUtil::halveImage8(w, h, level.data(), next.data());
        level.swap(next);
        w = nw;
        h = nh;
        texture->setData(i, level.data(), uint32_t(level.size()));
    }
    // The old texture goes only once the new one is filled, so a failure above leaves it in place.
    if (m_texture) m_texture->removeRef();
    m_texture = texture;
    return true;
}
