#pragma once
// 2D texture of the OpenGL device: immutable storage of its level count, one
// sampler object built from its KyTextureParams (bound beside the texture),
// and the DXGI code of its data. Create, upload and destroy it on the thread
// that owns the device.
#include "KyTexture.h"

#include "KyGfx.h"

class KyGlTextureFormat;

class KyGlTexture : public KyTexture {
public:
    // An empty texture; a format without a GL format here leaves the device
    // texture 0, so that it binds as nothing.
    KyGlTexture(int32_t width, int32_t height, int32_t levelCount, int32_t dxgiFormat,
                const KyTextureParams& params);
    ~KyGlTexture() override;

    // From a baked record (KyTextureRecord), every level uploaded. Null, with
    // a logged reason, when the record is damaged or its format has no GL
    // format on this context.
    static KyGlTexture* load(KyBinaryDataReader& reader, int32_t skipLevels);

    bool setData(int32_t level, const void* pixels, uint32_t bytes) override;
    bool reload(KyBinaryDataReader& reader, int32_t skipLevels) override;

    unsigned getGlTexture() const { return m_texture; }
    unsigned getGlSampler() const { return m_sampler; }
    int32_t getFormat() const { return m_dxgiFormat; }
    const KyTextureParams& getParams() const { return m_params; }

    // Sampler of `params` for a texture of `levelCount` levels, as the device
    // encodes filters: mag and min linear or point, mips linear or nearest
    // (mip filter none samples mips as nearest, so 2D textures keep every
    // level reachable); wrap or clamp in U and V, wrap in W. The largest LOD
    // is unlimited, except for cube textures with mip filter none, which see
    // level 0 only. Where level 0 is all a texture can show (one level, or
    // such a cube) the min filter is the plain one: the same texels without
    // a level chosen per pixel.
    static unsigned createSampler(const KyTextureParams& params, bool cube, int32_t levelCount);
    // What render-target textures sample with: clamp, clamp, linear, linear, no mips.
    static KyTextureParams renderTargetSampling();

private:
    void upload(int32_t level, const void* data, int64_t bytes);

    const KyGlTextureFormat* m_glFormat = nullptr;
    int32_t m_dxgiFormat;
    KyTextureParams m_params;
    unsigned m_texture = 0;
    unsigned m_sampler = 0;
};
