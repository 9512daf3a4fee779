#pragma once
// A water map: a device texture, one byte per image pixel (the red channel,
// bottom row of the picture first) and a pyramid of water masks built from
// the alpha channel, smallest level first, so that level d of a square
// power-of-two map is 2^d texels wide. Baked data (little-endian): the device
// texture record (KyTextureRecord), u32 width, u32 height, width × height
// value bytes, u32 level count, then per level u32 width, u32 height and a
// counted byte array. An empty map has no texture, no values and no levels,
// and counts as water everywhere. Main thread only.
#include "KyArray.h"
#include "KyAsset.h"

#include <memory>
#include <vector>

class KyJsonContainer;
class KyTexture;
class KyTgaImage;
class KyBinaryDataWriter;
struct KyAssetBakeParams;

class KyWaterMapAsset final : public KyAsset {
public:
    static const KyTypeRecord kTypeRecord;
    static constexpr int kVersion = 13;

    struct Level {
        uint32_t width = 0;
        uint32_t height = 0;
        KyArray<uint8_t> bytes;
    };

    ~KyWaterMapAsset() override { unload(); }
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    bool load(KyBinaryDataReader& reader) override;
    void unload() override;

    KyTexture* getTexture() const { return m_texture; }
    uint32_t getWidth() const { return m_width; }
    uint32_t getHeight() const { return m_height; }
    const KyArray<uint8_t>& getValues() const { return m_values; }
    int getLevelCount() const { return int(m_levels.size()); }
    const Level& getLevel(int i) const { return *m_levels[size_t(i)]; }
    // True at a level at or beyond the count, and for coordinates outside
    // the level's bytes; x past the width with x + y·width inside the bytes
    // reads the next row's texel.
    bool isWater(int level, int x, int y) const;

    static KyAsset* create() { return new KyWaterMapAsset(); }
    static void schema(const KyJsonContainer& assetData, KyJsonContainer& schema);
    static bool bake(const KyJsonContainer& assetData, KyAssetBakeParams& params);
    // The part of the baked data after the texture record, from a decoded
    // image: size, red bytes and (32-bit images only) the mask levels. False
    // for an image toRgba refuses.
    static bool writeMaskData(const KyTgaImage& image, KyBinaryDataWriter& writer);

private:
    KyTexture* m_texture = nullptr;
    uint32_t m_width = 0;
    uint32_t m_height = 0;
    KyArray<uint8_t> m_values;
    std::vector<std::unique_ptr<Level>> m_levels;
};
