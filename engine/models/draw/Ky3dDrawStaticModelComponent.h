#pragma once
// Shows a static model for an entity (short name "StaticModel"): props,
// scenery, buoys. A 3D draw component (reflect false, shadow true by
// default) with a second model for the water-reflection pass, a draw
// distance, a blend between a lit and an ambient colour driven by the
// owner's shadowValue, and the parts' rejection scale.
//
// Distance d, for every draw: from the pass's eye to the centre of the
// component's world bounds; nothing is drawn at or beyond "Draw Distance".
// The models load at the load-finished operation (reload); a later change of
// either asset name takes effect at the next reload. Each model is drawn by
// its own static model instance (bands, per-part commands and their
// callbacks: KyStaticModelInstance). Main thread.
#include "Ky3dDrawComponent.h"
#include "KyColor.h"
#include "KyMatrix.h"
#include "KyStaticModelInstance.h"

#include <cfloat>
#include <string>

class KyGfxStaticScene;
class KyStaticModelAsset;
struct Ky3dLayoutDrawParams;

class Ky3dDrawStaticModelComponent : public Ky3dDrawComponent {
public:
    static const KyTypeRecord kTypeRecord;

    // With `withoutDrawFunctions` the owner draws the model from its own
    // callbacks (draw, drawShadow).
    explicit Ky3dDrawStaticModelComponent(KyEntity* owner, bool withoutDrawFunctions = false);
    ~Ky3dDrawStaticModelComponent() override;

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    const char* getShortName() const override { return "StaticModel"; }
    void onLoadFinished() override { reload(); }

    // Loads both models, refreshes the bounds; with the setting
    // "HighQualityScreenShots" (false when the configuration lacks it) drops
    // the draw distance and always draws the nearest level of detail.
    void reload();
    void updateTransform(const KyMatrix& world);
    void draw(const KyGfxDrawParams& params);
    void drawShadow(const KyGfxDrawShadowParams& params);
    void drawLayout(const Ky3dLayoutDrawParams& params);

    // Each channel: Color x s + Ambient Color x (1 - s), rounded.
    static KyColor blendColor(const KyColor& lit, const KyColor& ambient, float s);

    const KyMatrix& getTransform() const { return m_transform; }
    const KyAabb& getModelBounds() const { return m_modelBounds; }
    KyStaticModelAsset* getModel() const { return m_instance.asset; }
    KyStaticModelAsset* getReflectionModel() const { return m_reflectionInstance.asset; }
    KyStaticModelInstance& getInstance() { return m_instance; }
    KyStaticModelInstance& getReflectionInstance() { return m_reflectionInstance; }

    std::string modelAsset;
    std::string reflectionModelAsset;
    KyColor color{255, 255, 255, 255};
    KyColor ambientColor{160, 160, 160, 255};
    float drawDistance = FLT_MAX;
    float rejectionScaleModifier = 1.0f;
    bool castBakedShadow = true;
    float shadowValue = 1.0f;  // 1 fully lit, 0 fully shadowed
    // Height of the water over the model and its reflection model (the depth
    // fog's); -1e9 when no water lies over or under it.
    float waterZ = -1e9f;
    float reflectionWaterZ = -1e9f;

private:
    float distanceFromEye(const KyVector3& eye) const;
    void releaseModels();

    KyStaticModelInstance m_instance;
    KyStaticModelInstance m_reflectionInstance;
    KyMatrix m_transform;
    KyAabb m_modelBounds;
};
