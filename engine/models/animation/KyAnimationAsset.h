#pragma once
// The asset type "KyAnimationAsset": one clip, baked from a JSON document
// with a "KyAnimation" member (asset data "File" and "Additive") and loaded
// from the baked clip.
#include "KyAsset.h"

class KyAnimation;
class KyJsonContainer;
struct KyAssetBakeParams;

class KyAnimationAsset final : public KyAsset {
public:
    static const KyTypeRecord kTypeRecord;
    static constexpr int kVersion = 2;

    ~KyAnimationAsset() override;
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    bool load(KyBinaryDataReader& reader) override;
    void unload() override;

    // Null while the asset is empty.
    KyAnimation* getAnimation() const { return m_animation; }

    static KyAsset* create() { return new KyAnimationAsset(); }
    static bool bake(const KyJsonContainer& assetData, KyAssetBakeParams& params);
    static void schema(const KyJsonContainer& assetData, KyJsonContainer& schema);

private:
    KyAnimation* m_animation = nullptr;
};
