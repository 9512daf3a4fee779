#pragma once
// A cube device texture from a baked record (KyGfx::loadCubeTexture): six
// square faces in the order +X, −X, +Y, −Y, +Z, −Z.
#include "KyBaseTexture.h"

#include <cstdint>

class KyBinaryDataReader;

class KyCubeTexture : public KyBaseTexture {
public:
    int32_t getEdgeLength() const { return m_edgeLength; }
    int32_t getLevelCount() const { return m_levelCount; }

    // As KyTexture::reload, for cube records.
    virtual bool reload(KyBinaryDataReader& reader, int32_t skipLevels) {
        (void)reader;
        (void)skipLevels;
        return false;
    }

protected:
    KyCubeTexture(int32_t edgeLength, int32_t levelCount) : m_edgeLength(edgeLength), m_levelCount(levelCount) {}

    int32_t m_edgeLength;
    int32_t m_levelCount;
};
