#pragma once
// "Prop Painted": a static model painted with a skin's three colours and a
// decal carrying "Decal Number" (banners, flags, buoys with a racer's
// number), shown from start to stop. A skin the "Skins" sheet does not
// hold leaves the model unpainted. Main thread only.
#include "KyCinematicActor.h"
#include "KyModelPatch.h"

#include <memory>
#include <string>

class Ky3dDrawComponent;
class KyStaticModelInstance;
struct KyGfxDrawParams;
struct KyGfxDrawShadowParams;

class KyCinematicPaintedPropActor : public KyCinematicActor {
public:
    static const KyTypeRecord kTypeRecord;
    static KyTimelineLayer* create() { return new KyCinematicPaintedPropActor(); }

    KyCinematicPaintedPropActor();
    ~KyCinematicPaintedPropActor() override;
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    void onLoad(const KyFastContainer& data) override;
    void onStart() override;
    void onAdvance(float time) override;
    void onStop() override;

    void rebuildModel();
    void draw(const KyGfxDrawParams& params);
    void drawShadow(const KyGfxDrawShadowParams& params);

    KyStaticModelInstance& getModel() const { return *m_model; }
    KyModelPatch& getPatch() { return m_patch; }
    Ky3dDrawComponent& getDrawComponent() const { return *m_draw; }
    const KyMatrix& getModelTransform() const { return m_modelTransform; }

    std::string model;
    std::string skin = "Skin1";
    int32_t decalNumber = 99;

private:
    std::unique_ptr<KyStaticModelInstance> m_model;
    KyModelPatch m_patch;
    std::unique_ptr<Ky3dDrawComponent> m_draw;
    KyMatrix m_modelTransform;
};
