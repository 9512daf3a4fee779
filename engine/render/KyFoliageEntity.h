#pragma once
// One upright textured quad placed in a level (a reed, a bush): it turns
// about the world's vertical axis to face the viewer, is lit by the scene's
// ambient and sun foliage colours plus light baked from nearby static
// lights, casts a light-facing quad into the shadow cascades, and is drawn
// in batches: each pass it only appends one record to its foliage bucket.
// The quad stands on the entity's position (hangs from it with "Pivot
// Top"), 2 x scale x wide and 2 x scale z tall.
//
// Baked data: nothing, or one u32 of the bytes red, green, blue, visibility
// (nothing for 0, 0, 0, 255). Script plugs "Show" and "Hide". Main thread.
#include "KyAssetProperty.h"
#include "KyColor.h"
#include "KyEntity.h"
#include "KyFoliageManager.h"
#include "KyFoliageShading.h"
#include "KyParams.h"
#include "KyTextureAsset.h"
#include "KyVector3.h"

#include <string>

class Ky3dDrawComponent;
class Ky3dLayoutComponent;
class KyScriptComponent;
struct Ky3dLayoutDrawParams;
struct KyGfxDrawParams;
struct KyGfxDrawShadowParams;

class KyFoliageEntity : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;

    KyFoliageEntity();
    ~KyFoliageEntity() override;
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    void onLoadFinished() override;
    void onBake(KyBinaryDataWriter& writer) override;
    // Four bytes, or nothing; a shorter blob leaves the light unbaked.
    void onLoadBaked(KyBinaryDataReader& reader) override;
    void onClearBaked() override;
    void onPostLoad() override;
    void onPreRelease() override;

    void draw(const KyGfxDrawParams& params);
    void drawShadow(const KyGfxDrawShadowParams& params);
    void drawLayout(const Ky3dLayoutDrawParams& params);
    KyColor calcColor() const;
    // The record for a viewer at `eye`; false beyond "Draw Distance".
    bool makeInstance(const KyVector3& eye, KyFoliageInstance& out) const;
    void transformModified();
    void textureModified();

    KyRetVal onShow(const KyParams& params);
    KyRetVal onHide(const KyParams& params);

    KyTextureAsset* getTextureAsset() const { return m_textureProperty->getAsset(); }
    KyFoliageManager::KyBucket* getBucket() const { return m_bucket; }
    KyFoliageManager::KyShadowBucket* getShadowBucket() const { return m_shadowBucket; }
    Ky3dDrawComponent* getDrawComponent() const { return m_draw; }
    Ky3dLayoutComponent* getLayoutComponent() const { return m_layout; }
    const KyFoliageShading::Light& getBakedLight() const { return m_baked; }
    const KyVector3& getSphereCentre() const { return m_sphereCentre; }
    float getSphereRadius() const { return m_sphereRadius; }

    std::string textureAsset;
    bool initiallyVisible = true;
    bool fogEnabled = false;
    bool manualColor = false;
    bool receiveShadows = true;
    bool directionalLighting = false;
    KyColor color{255, 255, 255, 255};
    float u0 = 0.0f, v0 = 0.0f, u1 = 1.0f, v1 = 1.0f;
    bool flipU = false;
    bool pivotTop = false;
    float drawDistance = 3.4028235e38f;

private:
    void releaseBuckets();

    KyAssetProperty<KyTextureAsset>* m_textureProperty;
    Ky3dLayoutComponent* m_layout;
    Ky3dDrawComponent* m_draw;
    KyScriptComponent* m_script;
    KyFoliageShading::Light m_baked;
    KyFoliageManager::KyBucket* m_bucket = nullptr;
    KyFoliageManager::KyShadowBucket* m_shadowBucket = nullptr;
    KyVector3 m_sphereCentre;
    float m_sphereRadius = 0.0f;
};
