#pragma once
// Cube texture of the recording device: sizes, format and sampling of a
// parsed cube record.
#include "KyCubeTexture.h"

#include "KyGfx.h"

class KyNullCubeTexture : public KyCubeTexture {
public:
    // Null for a damaged record; `oneLevel` as on the OpenGL device.
    static KyNullCubeTexture* load(KyBinaryDataReader& reader, int32_t skipLevels, bool oneLevel);
    bool reload(KyBinaryDataReader& reader, int32_t skipLevels) override;

    int32_t getFormat() const { return m_dxgiFormat; }
    const KyTextureParams& getParams() const { return m_params; }

private:
    KyNullCubeTexture(int32_t edge, int32_t levels, int32_t format, const KyTextureParams& params, bool oneLevel)
        : KyCubeTexture(edge, levels), m_dxgiFormat(format), m_params(params), m_oneLevel(oneLevel) {}

    int32_t m_dxgiFormat;
    KyTextureParams m_params;
    bool m_oneLevel;
};
