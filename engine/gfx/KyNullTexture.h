#pragma once
// 2D texture of the recording device: the sizes, format and sampling of a real
// one, and a copy of every uploaded level so tests can read them back.
#include "KyTexture.h"

#include "KyGfx.h"

#include <vector>

class KyNullTexture : public KyTexture {
public:
    KyNullTexture(int32_t width, int32_t height, int32_t levelCount, int32_t dxgiFormat,
                  const KyTextureParams& params);

    // Parses a baked record as the OpenGL device does (KyTextureRecord); null
    // for a damaged one. Any format code of the record table is accepted.
    static KyNullTexture* load(KyBinaryDataReader& reader, int32_t skipLevels);

    bool setData(int32_t level, const void* pixels, uint32_t bytes) override;
    bool reload(KyBinaryDataReader& reader, int32_t skipLevels) override;

    int32_t getFormat() const { return m_dxgiFormat; }
    const KyTextureParams& getParams() const { return m_params; }
    // The bytes last uploaded to a level (empty before any upload).
    const std::vector<uint8_t>& getLevel(int32_t level) const;

private:
    int32_t m_dxgiFormat;
    KyTextureParams m_params;
    std::vector<std::vector<uint8_t>> m_levels;
};
