#pragma once
// Builds baked texture records (sampling values, sizes, DXGI format, then
// texture data) for the device tests, independently of any bake.
#include "KyBinaryDataWriter.h"
#include "KyGfx.h"
#include "KyTextureData.h"

#include <vector>

namespace kytest {

inline void writeParams(KyBinaryDataWriter& w, const KyTextureParams& p) {
    for (int32_t v : {p.addressU, p.addressV, p.magFilter, p.minFilter, p.mipFilter}) w.writeValue(uint32_t(v));
}

// A 2D record of `levels` levels of `format` (KyTextureData code) whose level
// i bytes are all `fill + i`; the texture data header matches the record.
inline KyArray<uint8_t> record2d(const KyTextureParams& params, int w, int h, int levels, int dxgi,
                                 int format = KyTextureData::FORMAT_RGBA, uint8_t fill = 1) {
    KyArray<uint8_t> out;
    KyBinaryDataWriter wr(&out);
    writeParams(wr, params);
    for (int v : {w, h, levels, dxgi}) wr.writeValue(uint32_t(v));
    for (int v : {format, w, h, 4, 4, levels}) wr.writeValue(uint32_t(v));
    std::vector<uint8_t> data;
    for (int i = 0; i < levels; ++i) {
        int lw = w >> i > 0 ? w >> i : 1, lh = h >> i > 0 ? h >> i : 1;
        data.insert(data.end(), size_t(KyTextureData::levelSizeOf(format, lw, lh, 4, 4)), uint8_t(fill + i));
    }
    wr.writeValue(uint32_t(data.size()));
    wr.writeData(data.data(), int32_t(data.size()));
    return out;
}

// A 2D record around existing texture data.
inline KyArray<uint8_t> record2d(const KyTextureParams& params, const KyTextureData& data, int dxgi) {
    KyArray<uint8_t> out;
    KyBinaryDataWriter wr(&out);
    writeParams(wr, params);
    for (int v : {data.getWidth(), data.getHeight(), data.getLevelCount(), dxgi}) wr.writeValue(uint32_t(v));
    data.write(wr);
    return out;
}

// A cube record: six faces of one level each, face f filled with `colors[f]`.
inline KyArray<uint8_t> recordCube(const KyTextureParams& params, int edge, int levels, const uint32_t colors[6]) {
    KyArray<uint8_t> out;
    KyBinaryDataWriter wr(&out);
    writeParams(wr, params);
    for (int v : {edge, levels, 28}) wr.writeValue(uint32_t(v));
    for (int f = 0; f < 6; ++f) {
        std::vector<uint8_t> px(size_t(edge) * edge * 4);
        for (size_t i = 0; i < px.size(); i += 4)
            for (int k = 0; k < 4; ++k) px[i + size_t(k)] = uint8_t(colors[f] >> (8 * k));
        KyTextureData face;
        face.create(px.data(), edge, edge, KyTextureData::FORMAT_RGBA, levels > 1, {});
        face.write(wr);
    }
    return out;
}

}  // namespace kytest
