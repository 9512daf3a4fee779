#pragma once
// A cube device texture. Baked data: the reduce-for-mobile flag byte, then
// the device cube texture record; the level skip follows KyTextureAsset's
// low texture detail setting.
#include "KyAsset.h"

class KyCubeTexture;
class KyJsonContainer;
struct KyAssetBakeParams;

class KyCubeTextureAsset final : public KyAsset {
public:
    static const KyTypeRecord kTypeRecord;
    static constexpr int kVersion = 25;

    ~KyCubeTextureAsset() override { unload(); }
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    bool load(KyBinaryDataReader& reader) override;
    void unload() override;
    // Bakes the source again and reloads the texture object in place, so every
    // holder of it sees the new content; a failed bake changes nothing, a
    // failed reload leaves the asset empty.
    void reload() override;
    bool substitute(const KyAsset* other) override;

    KyCubeTexture* getTexture() const { return m_texture; }
    bool getReduceForMobile() const { return m_reduceForMobile != 0; }

    static KyAsset* create() { return new KyCubeTextureAsset(); }
    static void schema(const KyJsonContainer& assetData, KyJsonContainer& schema);
    static bool bake(const KyJsonContainer& assetData, KyAssetBakeParams& params);

private:
    KyCubeTexture* m_texture = nullptr;
    uint8_t m_reduceForMobile = 0;
};
