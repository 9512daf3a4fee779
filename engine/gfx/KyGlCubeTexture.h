#pragma once
// Cube texture of the OpenGL device: one cube-map texture of six faces in the
// order +X, −X, +Y, −Y, +Z, −Z, and its sampler.
#include "KyCubeTexture.h"

#include "KyGfx.h"

class KyGlCubeTexture : public KyCubeTexture {
public:
    ~KyGlCubeTexture() override;

    // From a baked cube record; with `oneLevel` (devices below feature level
    // 10.0) only level 0 is created and uploaded. Null, with a logged reason,
    // for a damaged record or a format without a GL format here.
    static KyGlCubeTexture* load(KyBinaryDataReader& reader, int32_t skipLevels, bool oneLevel);

    bool reload(KyBinaryDataReader& reader, int32_t skipLevels) override;

    unsigned getGlTexture() const { return m_texture; }
    unsigned getGlSampler() const { return m_sampler; }
    int32_t getFormat() const { return m_dxgiFormat; }

private:
    KyGlCubeTexture(int32_t edge, int32_t levels, int32_t dxgiFormat, bool oneLevel)
        : KyCubeTexture(edge, levels), m_dxgiFormat(dxgiFormat), m_oneLevel(oneLevel) {}

    int32_t m_dxgiFormat;
    bool m_oneLevel;
    unsigned m_texture = 0;
    unsigned m_sampler = 0;
};
