#pragma once
// The asset type "KyStaticModelAsset": up to four baked scenes (main, LOD 1,
// LOD 2, Ultra) and the three distances at which instances switch. Baked:
// three f32 distances, LOD 2 presence byte + scene, LOD 1 byte + scene, the
// main scene, Ultra byte + scene (Ultra only when the target is not a
// "Mobile Sku"). Each source material name maps to the asset data's member
// of that name, or "Default" when no such material exists.
//
// Load reuses the scene objects it already holds (cleared, then loaded), so
// instances holding them stay valid across reloads; a scene that fails to
// load unloads the whole asset.
#include "KyAsset.h"

#include <string>

class KyGfxStaticScene;
class KyJsonContainer;
struct KyAssetBakeParams;

class KyStaticModelAsset final : public KyAsset {
public:
    static const KyTypeRecord kTypeRecord;
    static constexpr int kVersion = 32;

    ~KyStaticModelAsset() override { unload(); }
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    bool load(KyBinaryDataReader& reader) override;
    void unload() override;

    static KyAsset* create() { return new KyStaticModelAsset(); }
    static bool bake(const KyJsonContainer& assetData, KyAssetBakeParams& params);
    static bool bakeScene(const KyJsonContainer& assetData, KyAssetBakeParams& params, const std::string& document);
    static void schema(const KyJsonContainer& assetData, KyJsonContainer& schema);

    KyGfxStaticScene* getMainScene() const { return m_mainScene; }
    KyGfxStaticScene* getLod1Scene() const { return m_lod1Scene; }
    KyGfxStaticScene* getLod2Scene() const { return m_lod2Scene; }
    KyGfxStaticScene* getUltraScene() const { return m_ultraScene; }
    float getLod1StartDistance() const { return m_lod1StartDistance; }
    float getLod2StartDistance() const { return m_lod2StartDistance; }
    float getLod3StartDistance() const { return m_lod3StartDistance; }

private:
    KyGfxStaticScene* m_mainScene = nullptr;
    KyGfxStaticScene* m_lod1Scene = nullptr;
    KyGfxStaticScene* m_lod2Scene = nullptr;
    KyGfxStaticScene* m_ultraScene = nullptr;
    float m_lod1StartDistance = 0.0f;
    float m_lod2StartDistance = 0.0f;
    float m_lod3StartDistance = 0.0f;
};
