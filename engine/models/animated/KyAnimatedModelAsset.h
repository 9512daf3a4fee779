#pragma once
// The asset type "KyAnimatedModelAsset": a skeleton and up to three skinned
// scenes (main, LOD 1 for distance, Ultra for high complexity) with the two
// distances at which instances switch. Baked (little-endian):
//
//   f32 LOD 1 start, f32 LOD 2 start, baked skeleton, u8 LOD 1 present
//   (+ scene), main scene, u8 Ultra present (+ scene; never on a
//   "Mobile Sku")
//
// Every level must be rigged to the main skeleton (same bone count), which
// has at most kMaxBones bones: the pose blend and the skinning constant hold
// no more. A source material name maps to the asset data's member of that
// name, or "DefaultAnimated" when no such material has a file.
//
// Load reuses the scene and skeleton objects it holds (cleared, then
// loaded), so instances holding them stay valid across reloads; any part
// that fails to load unloads the whole asset.
#include "KyAsset.h"

#include <string>

class KyGfxAnimatedScene;
class KyJsonContainer;
class KySkeleton;
struct KyAssetBakeParams;

class KyAnimatedModelAsset final : public KyAsset {
public:
    static const KyTypeRecord kTypeRecord;
    static constexpr int kVersion = 32;
    static constexpr int kMaxBones = 48;

    ~KyAnimatedModelAsset() override { unload(); }
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    bool load(KyBinaryDataReader& reader) override;
    void unload() override;

    static KyAsset* create() { return new KyAnimatedModelAsset(); }
    static bool bake(const KyJsonContainer& assetData, KyAssetBakeParams& params);
    static void schema(const KyJsonContainer& assetData, KyJsonContainer& schema);

    KyGfxAnimatedScene* getMainScene() const { return m_mainScene; }
    KyGfxAnimatedScene* getLod1Scene() const { return m_lod1Scene; }
    KyGfxAnimatedScene* getUltraScene() const { return m_ultraScene; }
    KySkeleton* getSkeleton() const { return m_skeleton; }
    float getLod1StartDistance() const { return m_lod1StartDistance; }
    float getLod2StartDistance() const { return m_lod2StartDistance; }

private:
    // One level's scene from document `file`, checked against the main
    // skeleton's bone count.
    static bool bakeScene(const KyJsonContainer& assetData, KyAssetBakeParams& params, const std::string& file,
                          int32_t boneCount);

    KyGfxAnimatedScene* m_mainScene = nullptr;
    KyGfxAnimatedScene* m_lod1Scene = nullptr;
    KyGfxAnimatedScene* m_ultraScene = nullptr;
    KySkeleton* m_skeleton = nullptr;
    float m_lod1StartDistance = 0.0f;
    float m_lod2StartDistance = 0.0f;
};
