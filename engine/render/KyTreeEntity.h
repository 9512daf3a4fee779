#pragma once
// A tree: a trunk model drawn through its static-model component and a crown
// of KyLeafEntity children, each drawn as a camera-facing quad in the leaf
// bucket of the foliage manager. At or beyond the impostor distance, in the
// water-reflection pass, and (with "Impostor Low Dist" 0) at the lowest
// scene complexity the whole tree is one upright billboard, the impostor, in
// a second bucket. Shadows follow the same split: trunk and light-facing
// leaf quads, or one impostor quad.
//
// The scene complexity ("Gfx/SceneComplexity") is read at load: it picks the
// impostor distance, and a distance of 2^-23 or less does not load the
// leaves at all. The tree's scale is (x, x, z): its Y scale is ignored.
//
// Baked data: nothing, or the average light (four floats) and then the
// per-leaf lights (u32 count, one u32 of bytes r, g, b, visibility per leaf
// in child order). Main thread.
#include "KyAabb.h"
#include "KyAssetProperty.h"
#include "KyArray.h"
#include "KyColor.h"
#include "KyFoliageManager.h"
#include "KyFoliageShading.h"
#include "KyGroupEntity.h"
#include "KyTextureAsset.h"
#include "KyVector2.h"

#include <string>

class Ky3dDrawStaticModelComponent;
class KyLeafEntity;
struct Ky3dLayoutDrawParams;
struct KyGfxDrawParams;
struct KyGfxDrawShadowParams;

class KyTreeEntity : public KyGroupEntity {
public:
    static const KyTypeRecord kTypeRecord;
    // Baked per-leaf arrays longer than this are refused.
    static constexpr uint32_t kMaxBakedLeaves = 65536;

    KyTreeEntity();
    ~KyTreeEntity() override;
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    void load(const KyFastContainer& data) override;
    void onLoadFinished() override;
    void onBake(KyBinaryDataWriter& writer) override;
    // A blob that is short or holds more than kMaxBakedLeaves entries leaves
    // the tree unbaked.
    void onLoadBaked(KyBinaryDataReader& reader) override;
    void onClearBaked() override;
    void onPostLoad() override;
    void onPreRelease() override;

    void draw(const KyGfxDrawParams& params);
    void drawShadow(const KyGfxDrawShadowParams& params);
    void drawLayout(const Ky3dLayoutDrawParams& params);
    void transformModified();
    // Each of red, green, blue: tint x min(1, A/255 + D/255 x facing x
    // visibility + baked) + 0.5, truncated; the tint's alpha.
    KyColor calcLeafColor(const KyFoliageShading::Light& light, const KyColor& tint, const KyVector3& normal) const;

    // The impostor distance the scene complexity selects.
    float selectImpostorDistance() const;
    Ky3dDrawStaticModelComponent* getModel() const { return m_model; }
    KyTextureAsset* getLeafTexture() const { return m_leafProperty->getAsset(); }
    KyTextureAsset* getImpostorTexture() const { return m_impostorProperty->getAsset(); }
    KyFoliageManager::KyBucket* getLeafBucket() const { return m_leafBucket; }
    KyFoliageManager::KyBucket* getImpostorBucket() const { return m_impostorBucket; }
    KyFoliageManager::KyShadowBucket* getLeafShadowBucket() const { return m_leafShadowBucket; }
    KyFoliageManager::KyShadowBucket* getImpostorShadowBucket() const { return m_impostorShadowBucket; }
    const KyFoliageShading::Light& getAverageLight() const { return m_average; }
    float getImpostorDistanceSquared() const { return m_impostorDistanceSquared; }
    const KyMatrix& getTreeMatrix() const { return m_treeMatrix; }
    const KyAabb& getLocalBounds() const { return m_localBounds; }
    int getLeafCount() const;

    std::string leafTexture;
    std::string impostorTexture;
    bool fogEnabled = false;
    bool directionalLighting = false;
    float drawDist = 500.0f;
    float impostorLowDist = 0.0f;
    float impostorHighDist = 150.0f;
    float impostorUltraDist = 300.0f;
    KyVector2 impostorUV0{0.0f, 0.0f};
    KyVector2 impostorUV1{1.0f, 1.0f};
    bool impostorFlipU = false;
    float impostorScaleX = 1.0f;
    float impostorScaleY = 1.0f;
    KyColor impostorTint{255, 255, 255, 255};

private:
    // How the colour pass or the layout view sees the tree.
    struct View {
        KyVector3 eye;
        KyVector3 right;  // leaves' horizontal right axis
        KyVector3 up;     // leaves' up axis
        float impostorDistanceSquared;
        bool reflection;
    };
    // Calls `emit` (texture, instance) with each quad the view shows after
    // drawing the trunk through `drawTrunk`; false when nothing is drawn.
    template <typename Emit, typename Trunk>
    void collectQuads(const View& view, bool impostorAvailable, bool leavesAvailable, Emit&& emit, Trunk&& drawTrunk);
    KyFoliageInstance impostorInstance(const KyVector3& eye) const;
    void releaseBuckets();

    Ky3dDrawStaticModelComponent* m_model;
    KyAssetProperty<KyTextureAsset>* m_leafProperty;
    KyAssetProperty<KyTextureAsset>* m_impostorProperty;
    KyAabb m_localBounds;
    KyVector3 m_sphereCentre;
    float m_sphereRadius = 0.0f;
    KyFoliageShading::Light m_average;
    float m_impostorDistanceSquared = 0.0f;
    KyMatrix m_treeMatrix;
    KyFoliageManager::KyBucket* m_leafBucket = nullptr;
    KyFoliageManager::KyShadowBucket* m_leafShadowBucket = nullptr;
    KyFoliageManager::KyBucket* m_impostorBucket = nullptr;
    KyFoliageManager::KyShadowBucket* m_impostorShadowBucket = nullptr;
    KyArray<uint32_t> m_bakedLeaves;  // until loading finishes
};
