#pragma once
// The baked device texture records, read the same way by every device:
//   2D:   KyTextureParams (5 × u32), width, height, level count, DXGI format,
//         then one KyTextureData;
//   cube: KyTextureParams, edge, level count, DXGI format, then six
//         KyTextureData (+X, −X, +Y, −Y, +Z, −Z).
// Levels are skipped only when the record has at least 5. Headers are
// checked against the data that follows: sizes 1…16384, a level count within
// the full chain, a known format, and texture data whose size and levels
// match the header and hold at least what each level of the format needs.
#include "KyGfx.h"
#include "KyTextureData.h"

#include <cstdint>

class KyBinaryDataReader;

class KyTextureRecord {
public:
    static constexpr int32_t kMaxSize = 16384;
    static constexpr int32_t kSkipMinimumLevels = 5;
    static constexpr int32_t kCubeFaces = 6;

    KyTextureParams params;
    int32_t width = 0;      // after the skip (edge length for cube records)
    int32_t height = 0;
    int32_t levelCount = 0;
    int32_t format = 0;     // DXGI code
    int32_t skipLevels = 0; // the skip actually applied
    KyTextureData faces[kCubeFaces];  // one for 2D records

    // Levels of a texture made empty: 1 with mip filter none, else the full chain.
    static int32_t levelsFor(int32_t width, int32_t height, const KyTextureParams& params);

    // False on a short stream or any mismatch above; the reader is then
    // somewhere inside the record.
    bool read2d(KyBinaryDataReader& reader, int32_t skip);
    bool readCube(KyBinaryDataReader& reader, int32_t skip);

private:
    bool readParams(KyBinaryDataReader& reader);
    bool readFace(KyBinaryDataReader& reader, int32_t face);
    void applySkip(int32_t skip);
};
