#pragma once
// A particle-effect definition file: its node tree becomes an effect group of
// KyPfx under the asset's name while the asset is loaded. Baked layout: one
// fast container of the JSON file; load takes every byte left in the reader.
// Without KyPfx the asset loads and holds nothing.
#include "KyAsset.h"

class KyJsonContainer;
struct KyAssetBakeParams;

class KyPfxAsset final : public KyAsset {
public:
    static const KyTypeRecord kTypeRecord;
    static constexpr int kVersion = 9;

    ~KyPfxAsset() override { unload(); }
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    // False when the data is damaged or a group of this name is loaded
    // already (that group stays as it was).
    bool load(KyBinaryDataReader& reader) override;
    // Waits for the render thread's frame first, whose draws may still read
    // the definitions, then removes the group this asset added.
    void unload() override;

    bool isRegistered() const { return m_registered; }

    static KyAsset* create() { return new KyPfxAsset(); }
    static void schema(const KyJsonContainer& assetData, KyJsonContainer& schema);
    static bool bake(const KyJsonContainer& assetData, KyAssetBakeParams& params);

private:
    bool m_registered = false;
};
