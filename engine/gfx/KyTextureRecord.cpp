/*
 * Parses baked 2D and cube texture records into sizes, a format and per-face level data. Both
 * readers validate the header, reduce it by the requested level skip and then read the faces,
 * which must agree with the reduced header. The skip therefore has to be applied before the first
 * face is read.
 */
#include "KyTextureRecord.h"

#include "KyBinaryDataReader.h"
#include "KyDxgiFormat.h"

#include <algorithm>

int32_t KyTextureRecord::levelsFor(int32_t width, int32_t height, const KyTextureParams& params) {
    if (params.mipFilter == int32_t(KyGfxMipFilter::None)) return 1;
    // Keeps at least one level whatever the chain calculation gives.
    return std::max(KyTextureData::fullChainLevels(width, height), 1);
}

bool KyTextureRecord::readParams(KyBinaryDataReader& reader) {
    int32_t* fields[5] = {&params.addressU, &params.addressV, &params.magFilter, &params.minFilter,
                          &params.mipFilter};
    for (int32_t* field : fields)
        if (!reader.read(*field)) return false;
    return true;
}

void KyTextureRecord::applySkip(int32_t skip) {
    // At least one level survives. A 1024 × 256 record with 11 levels and skip 2 becomes 256 × 64
    // with 9 levels; skip 20 is cut to 10 and leaves one 1 × 1 level. With 4 levels, or a negative
    // skip, nothing is dropped.
    skipLevels = skip > 0 && levelCount >= kSkipMinimumLevels ? std::min(skip, levelCount - 1) : 0;
    if (skipLevels > 0) {
        width = std::max(width >> skipLevels, 1);
        height = std::max(height >> skipLevels, 1);
        levelCount -= skipLevels;
    }
}

bool KyTextureRecord::readFace(KyBinaryDataReader& reader, int32_t face) {
    KyTextureData& data = faces[face];
    // Passes the skip actually applied, not the one requested, so the data loses as many levels as
    // the header did.
    if (!data.read(reader, skipLevels)) return false;
    if (data.getLevelCount() != levelCount || data.getLevelWidth(0) != width || data.getLevelHeight(0) != height)
        return false;
    for (int32_t level = 0; level < levelCount; ++level) {
        int64_t needed = KyDxgiFormat::levelBytes(format, data.getLevelWidth(level), data.getLevelHeight(level));
        // A level larger than needed is accepted; a format and size that yield no positive byte
        // count are refused.
        if (needed <= 0 || data.getLevelSize(level) < needed) return false;
    }
    return true;
}

bool KyTextureRecord::read2d(KyBinaryDataReader& reader, int32_t skip) {
    uint32_t w = 0, h = 0, levels = 0, code = 0;
    if (!readParams(reader) || !reader.read(w) || !reader.read(h) || !reader.read(levels) || !reader.read(code))
        return false;
    // The size limits come first in the chain, so the casts and the full-chain calculation see
    // values from 1 to 16384 only.
    if (w < 1 || h < 1 || w > uint32_t(kMaxSize) || h > uint32_t(kMaxSize) || levels < 1 ||
        levels > uint32_t(KyTextureData::fullChainLevels(int32_t(w), int32_t(h))) || !KyDxgiFormat::find(int32_t(code)))
        return false;
    width = int32_t(w);
    height = int32_t(h);
    levelCount = int32_t(levels);
    format = int32_t(code);
    applySkip(skip);
    return readFace(reader, 0);
}

bool KyTextureRecord::readCube(KyBinaryDataReader& reader, int32_t skip) {
    uint32_t edge = 0, levels = 0, code = 0;
    if (!readParams(reader) || !reader.read(edge) || !reader.read(levels)) return false;
    if (edge < 1 || edge > uint32_t(kMaxSize) || levels < 1 ||
        levels > uint32_t(KyTextureData::fullChainLevels(int32_t(edge), int32_t(edge))))
        return false;
    width = height = int32_t(edge);
    levelCount = int32_t(levels);
    applySkip(skip);
    // The format code follows the level count in the stream, as in 2D records. It must be known
    // before the faces, whose level sizes are checked against it.
    if (!reader.read(code) || !KyDxgiFormat::find(int32_t(code))) return false;
    format = int32_t(code);
    for (int32_t face = 0; face < kCubeFaces; ++face)
        if (!readFace(reader, face)) return false;
    return true;
}
