#pragma once
// Our texture converter: turns a TGA or JPEG source (by extension: ".jpg"
// and ".jpeg" are JPEG, anything else TGA) into the device texture record
// KyTextureRecord reads. Every texture becomes RGBA8 (DXGI 28, data format
// RGBA) with row 0 the top of the picture, with a full mip chain unless the
// mip filter is none. A cube source is a horizontal strip of six square faces
// in the device's order +X, −X, +Y, −Y, +Z, −Z (width = 6 × height).
//
// False, with nothing appended, for an unreadable or unsupported source, a
// size outside 1…16384, or a cube strip of the wrong shape.
#include "KyArray.h"
#include "KyGfx.h"

#include <string>

class KyBinaryDataWriter;

class KyTextureConverter {
public:
    static bool convert2d(const std::string& path, const KyTextureParams& params, KyBinaryDataWriter& output);
    static bool convertCube(const std::string& path, const KyTextureParams& params, KyBinaryDataWriter& output);
    // The source as RGBA bytes, top row first.
    static bool loadRgba(const std::string& path, KyArray<uint8_t>& rgba, int32_t& width, int32_t& height);
};
