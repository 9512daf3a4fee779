#pragma once
// A 2D device texture: made empty by KyGfx::createTexture or from a baked
// record by KyGfx::loadTexture.
#include "KyBaseTexture.h"

#include <cstdint>

class KyBinaryDataReader;

class KyTexture : public KyBaseTexture {
public:
    int32_t getWidth() const { return m_width; }
    int32_t getHeight() const { return m_height; }
    int32_t getLevelCount() const { return m_levelCount; }

    // Uploads level `level` of a texture made by createTexture: tightly packed
    // rows of the device format's pixel size (4 for RGBA8, 2 for RG8 signed
    // and B5G6R5, 1 for R8, 8 for RGBA16 signed). False, with nothing
    // uploaded, for other formats, a level outside the chain or fewer
    // `bytes` than the level holds.
    virtual bool setData(int32_t level, const void* pixels, uint32_t bytes) = 0;
    // Replaces the contents with a texture loaded from `reader` as loadTexture
    // does, keeping this object (and every reference to it). False, with the
    // old contents kept, when the reader yields no texture.
    virtual bool reload(KyBinaryDataReader& reader, int32_t skipLevels) {
        (void)reader;
        (void)skipLevels;
        return false;
    }

protected:
    KyTexture(int32_t width, int32_t height, int32_t levelCount)
        : m_width(width), m_height(height), m_levelCount(levelCount) {}

    int32_t m_width;
    int32_t m_height;
    int32_t m_levelCount;
};
