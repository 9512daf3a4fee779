// libs: ky_gfx
// Baked texture data and the device texture records (2D and cube) around it:
// any bytes must read or be refused, with every level of what reads lying
// inside its data block; the first input byte picks the levels to skip.
#include "KyBinaryDataReader.h"
#include "KyBinaryDataWriter.h"
#include "KyTextureData.h"
#include "KyTextureRecord.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void checkLevels(const KyTextureData& texture) {
    int64_t total = 0;
    for (int32_t level = 0; level < texture.getLevelCount(); ++level) {
        const int32_t bytes = texture.getLevelSize(level);
        if (bytes < 0 || texture.getLevelWidth(level) < 1 || texture.getLevelHeight(level) < 1) std::abort();
        total += bytes;
    }
    if (total != texture.getData().size()) std::abort();
    volatile uint8_t sink = 0;
    for (int32_t level = 0; level < texture.getLevelCount(); ++level) {
        const uint8_t* p = texture.getLevelData(level);
        const int32_t bytes = texture.getLevelSize(level);
        if (bytes > 0) sink = sink + p[0] + p[bytes - 1];
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > (1u << 22)) return 0;
    const int32_t skip = data[0] % 8;
    ++data;
    --size;

    KyBinaryDataReader reader(data, int32_t(size));
    KyTextureData texture;
    if (texture.read(reader, skip)) {
        checkLevels(texture);
        KyArray<uint8_t> bytes;
        KyBinaryDataWriter writer(&bytes);
        texture.write(writer);
        KyBinaryDataReader again(bytes.data(), bytes.size());
        KyTextureData back;
        if (!back.read(again, 0) || back.getData().size() != texture.getData().size()) std::abort();
    }

    KyBinaryDataReader flat(data, int32_t(size));
    KyTextureRecord record;
    if (record.read2d(flat, skip)) checkLevels(record.faces[0]);
    KyBinaryDataReader cube(data, int32_t(size));
    KyTextureRecord cubeRecord;
    if (cubeRecord.readCube(cube, skip))
        for (const KyTextureData& face : cubeRecord.faces) checkLevels(face);
    return 0;
}
