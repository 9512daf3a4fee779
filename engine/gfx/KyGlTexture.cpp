/*
 * Creates 2D textures with their samplers, fills them from memory or from a texture record, and
 * can replace a texture's contents in place. load parses a record, constructs the texture and
 * uploads its levels; reload builds a second texture that way and swaps it in. setData checks its
 * input and then shares the upload step with load. A texture without GL storage has name 0, which
 * upload and setData test for.
 */
#include "KyGlTexture.h"

#include "KyLog.h"

#include "KyBinaryDataReader.h"
#include "KyDxgiFormat.h"
#include "KyGlTextureFormat.h"
#include "KySys.h"
#include "KyTextureRecord.h"

#include <epoxy/gl.h>

#include <cfloat>
#include <cstdio>
#include <utility>

// Translates engine sampling parameters into a new sampler object, which the caller must delete.
unsigned KyGlTexture::createSampler(const KyTextureParams& params, bool cube, int32_t levelCount) {
    GLuint sampler = 0;
    glCreateSamplers(1, &sampler);
    bool magLinear = params.magFilter == int32_t(KyGfxTextureFilter::Linear);
    bool minLinear = params.minFilter == int32_t(KyGfxTextureFilter::Linear);
    bool mipLinear = params.mipFilter == int32_t(KyGfxMipFilter::Linear);
    // A 2D texture with mip filter None is not clamped: with 5 levels and linear minification it
    // gets GL_LINEAR_MIPMAP_NEAREST. A cube with the same settings gets GL_LINEAR and a maximum
    // LOD of 0.
    bool levelZeroOnly = cube && params.mipFilter == int32_t(KyGfxMipFilter::None);
    // Where only level 0 can be sampled (a single level, or a cube clamped
    // to it) a mipmapped filter picks that level whatever the LOD, so the
    // plain filter samples the same texels; a software rasteriser then
    // skips the level selection it would still do per pixel.
    GLint minFilter = minLinear ? GL_LINEAR : GL_NEAREST;
    if (levelCount > 1 && !levelZeroOnly)
        minFilter = minLinear ? (mipLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST)
                              : (mipLinear ? GL_NEAREST_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST);
    glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, magLinear ? GL_LINEAR : GL_NEAREST);
    glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, minFilter);
    // Any address value other than Clamp becomes repeat.
    auto address = [](int32_t a) { return a == int32_t(KyGfxTextureAddress::Clamp) ? GL_CLAMP_TO_EDGE : GL_REPEAT; };
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, address(params.addressU));
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, address(params.addressV));
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_R, GL_REPEAT);
    glSamplerParameterf(sampler, GL_TEXTURE_LOD_BIAS, 0.0f);
    glSamplerParameterf(sampler, GL_TEXTURE_MIN_LOD, 0.0f);
    glSamplerParameterf(sampler, GL_TEXTURE_MAX_LOD, levelZeroOnly ? 0.0f : FLT_MAX);
    const float border[4] = {0, 0, 0, 0};
    // Neither wrap mode used above samples the border; setting it just fixes the state.
    glSamplerParameterfv(sampler, GL_TEXTURE_BORDER_COLOR, border);
    return sampler;
}

// Clamping keeps linear filtering at one edge from blending in texels of the opposite edge. A
// render target has a single level, so no mip filter is wanted.
KyTextureParams KyGlTexture::renderTargetSampling() {
    KyTextureParams p;
    p.addressU = p.addressV = int32_t(KyGfxTextureAddress::Clamp);
    p.magFilter = p.minFilter = int32_t(KyGfxTextureFilter::Linear);
    p.mipFilter = int32_t(KyGfxMipFilter::None);
    return p;
}

KyGlTexture::KyGlTexture(int32_t width, int32_t height, int32_t levelCount, int32_t dxgiFormat,
                         const KyTextureParams& params)
    : KyTexture(width, height, levelCount), m_dxgiFormat(dxgiFormat), m_params(params) {
    m_glFormat = KyGlTextureFormat::find(dxgiFormat);
    // Made before the checks below, so a sampler exists even when the format or size is refused
    // and m_texture stays 0.
    m_sampler = createSampler(params, false, levelCount);
    if (!m_glFormat || width < 1 || height < 1 || levelCount < 1) return;
    glCreateTextures(GL_TEXTURE_2D, 1, &m_texture);
    // This storage is immutable: uploads may change texels but not size, format or level count,
    // which is why reload needs a new texture object.
    glTextureStorage2D(m_texture, levelCount, m_glFormat->internalFormat, width, height);
}

KyGlTexture::~KyGlTexture() {
    if (m_texture) glDeleteTextures(1, &m_texture);
    if (m_sampler) glDeleteSamplers(1, &m_sampler);
}

// Writes one whole level. The byte count is used for compressed formats only; for others GL works
// out the size from w, h and the format, so data must hold that much.
void KyGlTexture::upload(int32_t level, const void* data, int64_t bytes) {
    if (!m_texture || !m_glFormat) return;
    // Each level halves the size but never goes below 1: a 256 x 4 texture has a level 3 of 32 x
    // 1, since 4 >> 3 is 0.
    int32_t w = std::max(m_width >> level, 1), h = std::max(m_height >> level, 1);
    // Rows are tightly packed. With GL's default alignment of 4, a row whose byte length is not a
    // multiple of 4 would be read with padding. The setting is context-wide, so it is made before
    // each upload.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    if (m_glFormat->isCompressed()) {
        // GL requires the format given here to match the texture's compressed internal format.
        glCompressedTextureSubImage2D(m_texture, level, 0, 0, w, h, m_glFormat->internalFormat, GLsizei(bytes), data);
    } else {
        glTextureSubImage2D(m_texture, level, 0, 0, w, h, m_glFormat->format, m_glFormat->type, data);
    }
}

// Replaces a whole level or nothing: bad input returns false before any GL call. Formats with a
// pixel size of 0 cannot be set this way.
bool KyGlTexture::setData(int32_t level, const void* pixels, uint32_t bytes) {
    int32_t pixelBytes = KyDxgiFormat::setDataPixelBytes(m_dxgiFormat);
    if (!m_texture || !pixels || pixelBytes == 0 || level < 0 || level >= m_levelCount) return false;
    // Level 3 of a 256 x 4 texture at 4 bytes per pixel needs 4 * 32 * 1 = 128 bytes. A longer
    // input is accepted and its tail ignored. The 64-bit type comes first so that the product is
    // not computed in 32 bits.
    int64_t needed = int64_t(pixelBytes) * std::max(m_width >> level, 1) * std::max(m_height >> level, 1);
    if (int64_t(bytes) < needed) return false;
    upload(level, pixels, needed);
    return true;
}

// Returns a new texture whose reference belongs to the caller, or null after logging why the
// record was refused.
KyGlTexture* KyGlTexture::load(KyBinaryDataReader& reader, int32_t skipLevels) {
    KyTextureRecord record;
    if (!record.read2d(reader, skipLevels)) {
        kyLog("Gfx: texture record refused: damaged or inconsistent header\n");
        return nullptr;
    }
    // Checked before construction, which would otherwise yield a texture without storage and no
    // error.
    if (!KyGlTextureFormat::find(record.format)) {
        kyLog("Gfx: texture format %d has no OpenGL format here\n", record.format);
        return nullptr;
    }
    auto* texture = new KyGlTexture(record.width, record.height, record.levelCount, record.format, record.params);
    const KyTextureData& data = record.faces[0];
    // Level sizes come from the record's data, and the byte count is worked out for the record's
    // format, as compressed uploads need it.
    for (int32_t level = 0; level < record.levelCount; ++level)
        texture->upload(level, data.getLevelData(level),
                        KyDxgiFormat::levelBytes(record.format, data.getLevelWidth(level), data.getLevelHeight(level)));
    return texture;
}

// Keeps this object's address, so existing pointers to the texture stay valid, but its GL names
// change and must be fetched again. The new texture is complete before anything is swapped, so a
// failed load leaves the old one as it was.
bool KyGlTexture::reload(KyBinaryDataReader& reader, int32_t skipLevels) {
    KyGlTexture* fresh = load(reader, skipLevels);
    if (!fresh) return false;
    // Size, format and GL names must move together: upload derives level sizes and formats from
    // these fields, and a mix of old and new would not fit the storage.
    std::swap(m_width, fresh->m_width);
    std::swap(m_height, fresh->m_height);
    std::swap(m_levelCount, fresh->m_levelCount);
    std::swap(m_glFormat, fresh->m_glFormat);
    std::swap(m_dxgiFormat, fresh->m_dxgiFormat);
    std::swap(m_params, fresh->m_params);
    std::swap(m_texture, fresh->m_texture);
    std::swap(m_sampler, fresh->m_sampler);
    // The temporary now holds the old objects and frees them.
    fresh->removeRef();
    return true;
}
