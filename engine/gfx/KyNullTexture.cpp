/*
 * Holds texture levels as plain byte vectors, filled either from a parsed record or by direct
 * upload. Loading always builds a new object, and reloading reuses that path before exchanging
 * contents.
 */
#include "KyNullTexture.h"

#include "KyDxgiFormat.h"
#include "KyTextureRecord.h"

#include <algorithm>
#include <utility>

KyNullTexture::KyNullTexture(int32_t width, int32_t height, int32_t levelCount, int32_t dxgiFormat,
                             const KyTextureParams& params)
    : KyTexture(width, height, levelCount), m_dxgiFormat(dxgiFormat), m_params(params) {
    m_levels.resize(size_t(std::max(levelCount, 0)));
}

KyNullTexture* KyNullTexture::load(KyBinaryDataReader& reader, int32_t skipLevels) {
    KyTextureRecord record;
    if (!record.read2d(reader, skipLevels)) return nullptr;
    auto* texture = new KyNullTexture(record.width, record.height, record.levelCount, record.format, record.params);
    const KyTextureData& data = record.faces[0];
    for (int32_t level = 0; level < record.levelCount; ++level) {
        const uint8_t* bytes = data.getLevelData(level);
        texture->m_levels[size_t(level)].assign(bytes, bytes + data.getLevelSize(level));
    }
    return texture;
}

bool KyNullTexture::setData(int32_t level, const void* pixels, uint32_t bytes) {
    int32_t pixelBytes = KyDxgiFormat::setDataPixelBytes(m_dxgiFormat);
    if (!pixels || pixelBytes == 0 || level < 0 || level >= m_levelCount) return false;
    // Each side halves per level but stays at least 1: an 8 × 2 texture at level 2 is 2 × 1, so
    // 4-byte pixels need 8 bytes. Bytes beyond that are accepted and ignored.
    int64_t needed = int64_t(pixelBytes) * std::max(m_width >> level, 1) * std::max(m_height >> level, 1);
    if (int64_t(bytes) < needed) return false;
    const uint8_t* p = static_cast<const uint8_t*>(pixels);
    m_levels[size_t(level)].assign(p, p + needed);
    return true;
}

bool KyNullTexture::reload(KyBinaryDataReader& reader, int32_t skipLevels) {
    // Parsing into a separate object leaves this texture untouched when the record is damaged.
    // After the swaps, fresh holds the old contents and gives them up with its reference, while
    // pointers to this texture stay valid.
    KyNullTexture* fresh = load(reader, skipLevels);
    if (!fresh) return false;
    std::swap(m_width, fresh->m_width);
    std::swap(m_height, fresh->m_height);
    std::swap(m_levelCount, fresh->m_levelCount);
    std::swap(m_dxgiFormat, fresh->m_dxgiFormat);
    std::swap(m_params, fresh->m_params);
    std::swap(m_levels, fresh->m_levels);
    fresh->removeRef();
    return true;
}

const std::vector<uint8_t>& KyNullTexture::getLevel(int32_t level) const {
    // Static, so the reference returned for an out-of-range level outlives the call.
    static const std::vector<uint8_t> kNone;
    return level >= 0 && size_t(level) < m_levels.size() ? m_levels[size_t(level)] : kNone;
}
