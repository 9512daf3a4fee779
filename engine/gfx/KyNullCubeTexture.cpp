/*
 * Builds a cube texture object from a parsed record, keeping its description but no pixels.
 */
#include "KyNullCubeTexture.h"

#include "KyTextureRecord.h"

#include <utility>

KyNullCubeTexture* KyNullCubeTexture::load(KyBinaryDataReader& reader, int32_t skipLevels, bool oneLevel) {
    KyTextureRecord record;
    if (!record.readCube(reader, skipLevels)) return nullptr;
    return new KyNullCubeTexture(record.width, oneLevel ? 1 : record.levelCount, record.format, record.params,
                                 oneLevel);
}

bool KyNullCubeTexture::reload(KyBinaryDataReader& reader, int32_t skipLevels) {
    // Parsing into a second object first leaves this one untouched on failure; after the swaps,
    // that object carries the old values away.
    KyNullCubeTexture* fresh = load(reader, skipLevels, m_oneLevel);
    if (!fresh) return false;
    std::swap(m_edgeLength, fresh->m_edgeLength);
    std::swap(m_levelCount, fresh->m_levelCount);
    std::swap(m_dxgiFormat, fresh->m_dxgiFormat);
    std::swap(m_params, fresh->m_params);
    fresh->removeRef();
    return true;
}
