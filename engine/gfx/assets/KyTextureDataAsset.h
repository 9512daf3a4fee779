#pragma once
// A texture kept on the CPU for game code that composes textures itself.
// Baked data: the reduce-for-mobile flag byte, then one KyTextureData. With
// the flag set and the low texture detail on, a load drops level 0 of a chain
// of two or more levels. Main thread only.
#include "KyAsset.h"
#include "KyTextureData.h"

class KyJsonContainer;
struct KyAssetBakeParams;

class KyTextureDataAsset final : public KyAsset {
public:
    static const KyTypeRecord kTypeRecord;
    static constexpr int kVersion = 4;

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    // False, with the data empty, when the bytes are short or damaged.
    bool load(KyBinaryDataReader& reader) override;
    void unload() override { m_data.clear(); }

    const KyTextureData& getTextureData() const { return m_data; }

    static KyAsset* create() { return new KyTextureDataAsset(); }
    static void schema(const KyJsonContainer& assetData, KyJsonContainer& schema);
    // "File" (TGA), "Create Mip Maps" (true), "Reduce for Mobile" (true). Rows
    // are flipped to top first for the desktop and console platforms; 8-bit
    // images keep one channel, 24-bit three, anything else four.
    static bool bake(const KyJsonContainer& assetData, KyAssetBakeParams& params);

private:
    KyTextureData m_data;
};
