/*
 * Bakes a picture into a device texture, its red values and a pyramid of water masks, reads that
 * data back, and answers whether a texel is water. Baking converts the source first, then decodes
 * the picture at the path that step supplied and hands it to writeMaskData, whose order of writes
 * load repeats. isWater looks only at the mask levels. The asset holds one reference on its
 * texture, which unload gives back.
 */
#include "KyWaterMapAsset.h"

#include "KyAssetBakeParams.h"
#include "KyBinaryDataReader.h"
#include "KyBinaryDataWriter.h"
#include "KyGfx.h"
#include "KyJsonContainer.h"
#include "KyLightMapAsset.h"
#include "KyTexture.h"
#include "KyTextureAsset.h"
#include "KyTgaImage.h"

#include <string>

const KyTypeRecord KyWaterMapAsset::kTypeRecord{"KyWaterMapAsset", &KyAsset::kTypeRecord};

void KyWaterMapAsset::schema(const KyJsonContainer&, KyJsonContainer& schema) {
    KyLightMapAsset::writeSchema(schema, "WaterMaps");
}

bool KyWaterMapAsset::writeMaskData(const KyTgaImage& image, KyBinaryDataWriter& writer) {
    KyArray<uint8_t> rgba;
    // Refusal comes before the first write, so a false return adds nothing to the writer.
    if (!image.toRgba(rgba)) return false;
    const int32_t w = image.getWidth(), h = image.getHeight();
    const size_t count = size_t(w) * size_t(h);
    writer.writeValue(w);
    writer.writeValue(h);
    KyArray<uint8_t> red;
    red.resize(int32_t(count));
    // Pixels are four bytes wide with red first: pixel 5 has its red at byte 20 and its alpha,
    // used below, at byte 23.
    for (size_t i = 0; i < count; ++i) red[int32_t(i)] = rgba[int32_t(i * 4)];
    writer.writeData(red.data(), int32_t(count));

    std::vector<Level> masks;
    // For other depths the level count is written as 0, and isWater then answers true everywhere.
    if (image.getBitsPerPixel() == 32) {
        Level current;
        current.width = uint32_t(w);
        current.height = uint32_t(h);
        current.bytes.resize(int32_t(count));
        for (size_t i = 0; i < count; ++i) current.bytes[int32_t(i)] = rgba[int32_t(i * 4 + 3)] >= 128 ? 255 : 0;
        // Each level halves the one above (rounding down) and marks a texel
        // wet when any of its four sources is; the full-size mask is not kept.
        while (current.width > 1 && current.height > 1) {
            Level next;
            next.width = current.width / 2;
            next.height = current.height / 2;
            next.bytes.resize(int32_t(next.width * next.height));
            for (uint32_t y = 0; y < next.height; ++y)
                for (uint32_t x = 0; x < next.width; ++x) {
                    const auto at = [&](uint32_t sx, uint32_t sy) {
                        return current.bytes[int32_t(sx + sy * current.width)];
                    };
                    // With an odd size the last row or column has no say: a level 5 wide gives one
                    // 2 wide, fed by columns 0 to 3.
                    const bool wet = at(2 * x, 2 * y) || at(2 * x + 1, 2 * y) || at(2 * x, 2 * y + 1) ||
                                     at(2 * x + 1, 2 * y + 1);
                    next.bytes[int32_t(x + y * next.width)] = wet ? 255 : 0;
                }
            // This copy has to be taken before the move below hands the bytes over to current.
            masks.push_back(next);
            current = std::move(next);
        }
    }
    writer.writeValue(int32_t(masks.size()));
    // masks runs from large to small, so it is walked backwards: an 8 × 4 image builds 4 × 2, then
    // 2 × 1, and stores the 2 × 1 level first.
    for (auto it = masks.rbegin(); it != masks.rend(); ++it) {
        writer.writeValue(int32_t(it->width));
        writer.writeValue(int32_t(it->height));
        writer.writeArray(it->bytes);
    }
    return true;
}

bool KyWaterMapAsset::bake(const KyJsonContainer& assetData, KyAssetBakeParams& params) {
    std::string path;
    if (!KyLightMapAsset::convertSource(assetData, params, path)) return false;
    KyTgaImage image;
    if (image.loadFile(path) != KyTgaImage::kLoaded) return false;
    // Our converter keeps the full size, so only the values and masks follow
    // the mobile halving; an image halve refuses stays as it is.
    if (KyLightMapAsset::isMobileBake(assetData, params)) image.halve(1);
    return writeMaskData(image, params.writer);
}

bool KyWaterMapAsset::load(KyBinaryDataReader& reader) {
    // Dropping the old contents first keeps a second load from losing a texture reference or
    // appending to the old levels.
    unload();
    KyGfx* gfx = KyGfx::instance();
    if (!gfx) return false;
    m_texture = gfx->loadTexture(reader, KyTextureAsset::getLowTextureDetail() ? 1 : 0);
    if (!m_texture) return false;
    uint32_t w = 0, h = 0;
    if (!reader.read(w) || !reader.read(h)) return false;
    // The product is taken in 64 bits, since 65536 × 65536 would wrap to 0 in 32, and is held
    // against the bytes left before the array is resized.
    const uint64_t count = uint64_t(w) * h;
    if (count > uint64_t(reader.remaining())) return false;
    m_values.resize(int32_t(count));
    if (!reader.readData(m_values.data(), int32_t(count))) return false;
    m_width = w;
    m_height = h;
    uint32_t levels = 0;
    if (!reader.read(levels)) return false;
    for (uint32_t i = 0; i < levels; ++i) {
        auto level = std::make_unique<Level>();
        // Failing here leaves the texture, the values and the earlier levels in place until the
        // next load or unload.
        if (!reader.read(level->width) || !reader.read(level->height) || !reader.readArray(level->bytes))
            return false;
        m_levels.push_back(std::move(level));
    }
    return true;
}

void KyWaterMapAsset::unload() {
    m_width = 0;
    m_height = 0;
    m_values.resize(0);
    m_levels.clear();
    if (!m_texture) return;
    m_texture->removeRef();
    // With the pointer cleared, unload can run again, as it does from the destructor, without
    // releasing the reference twice.
    m_texture = nullptr;
}

bool KyWaterMapAsset::isWater(int level, int x, int y) const {
    if (level < 0 || level >= getLevelCount()) return true;
    const Level& l = *m_levels[size_t(level)];
    // On a level 4 wide, (1, 2) gives 1 + 2 × 4 = 9; 64 bits keep a large y from overflowing.
    const int64_t index = int64_t(x) + int64_t(y) * int64_t(l.width);
    if (x < 0 || y < 0 || index >= int64_t(l.bytes.size())) return true;
    return l.bytes[int32_t(index)] != 0;
}
