#pragma once
// A level's sky: a static model centred on the viewer's eye (raised by
// "Height Offset", turned by the entity's rotation; its position is not
// used), drawn in the world pass of every normal and reflection view with
// the Skybox translucency so that it always surrounds the camera. Each of the
// eight viewports may show its own model: the event "OnSwapSkyBox" (an int
// viewport, then an asset) replaces that viewport's override.
//
// Every draw also queues the view's fog colour: the camera's blended "Fog
// Color A" when it looks along the fog direction (the entity's Y axis turned
// by "Fog Direction" about its Z axis), "Fog Color B" against it, and their
// even mix across it. Main thread except the part callback.
#include "KyAssetProperty.h"
#include "KyColor.h"
#include "KyEntity.h"
#include "KyMatrix.h"
#include "KyStaticModelAsset.h"

#include <string>

class Ky3dDrawComponent;
class Ky3dLayoutComponent;
class KyCamera;
class KyParams;
struct Ky3dLayoutDrawParams;
struct KyGfxDrawParams;

class KySkyBoxEntity : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;
    static constexpr int kViewportCount = 8;

    KySkyBoxEntity();
    ~KySkyBoxEntity() override;
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    void onPostLoad() override;
    void onPreRelease() override;

    // The draw component's callback.
    void draw(const KyGfxDrawParams& params);
    void drawLayout(const Ky3dLayoutDrawParams& params);
    void swapSkyBox(const KyParams& params);

    // The model a viewport shows: its override, else "Model Asset"'s.
    KyStaticModelAsset* getModelFor(int viewport) const;
    KyStaticModelAsset* getOverride(int viewport) const { return m_overrides[viewport]; }
    KyStaticModelAsset* getDefaultModel() const { return m_modelProperty->getAsset(); }
    // The world matrix the sky is drawn with for an eye.
    KyMatrix getSkyMatrix(const KyVector3& eye) const;
    // The fog colour for a camera looking along `forward`.
    KyColor getFogColor(const KyCamera& camera) const;
    Ky3dDrawComponent* getDrawComponent() const { return m_draw; }

    std::string modelAsset;
    float heightOffset = 0.0f;
    float fogDirection = 0.0f;  // radians (degrees in data)

private:
    void drawModel(const KyStaticModelAsset* model, const KyVector3& eye) const;
    void releaseOverrides();

    KyStaticModelAsset* m_overrides[kViewportCount] = {};
    KyAssetProperty<KyStaticModelAsset>* m_modelProperty;
    Ky3dDrawComponent* m_draw;
    Ky3dLayoutComponent* m_layout;
};
