#pragma once
// "Prop" of an AR cinematic: a static model drawn on "OnARDraw" at the
// layer's transform (scale, rotation, position) composed with the AR
// cinematic's root, in "Color" with its alpha scaled by the overlay's, when
// the pass sees the model's bounds there. The model loads once the layer's
// data has loaded. Without a model nothing visible is drawn.
#include "KyColor.h"
#include "KyMatrix.h"
#include "KyStaticModelInstance.h"
#include "KyTimelineTransformLayer.h"

#include <string>

class KyParams;
struct KyGfxDrawParams;

class KyARCinematicPropActor : public KyTimelineTransformLayer {
public:
    static const KyTypeRecord kTypeRecord;
    static KyTimelineLayer* create() { return new KyARCinematicPropActor(); }
    KyARCinematicPropActor();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    void onLoad(const KyFastContainer& data) override;

    // S x R x T of the layer, then the AR cinematic's root (the identity in
    // any other timeline).
    KyMatrix getARWorldTransform() const { return arWorldTransform(*this); }
    static KyMatrix arWorldTransform(const KyTimelineTransformLayer& layer);
    // The draw parameters and alpha of an "OnARDraw"; false without a pointer.
    static bool drawArguments(const KyParams& in, const KyGfxDrawParams*& params, float& alpha);
    // The colour the instance draws with for overlay alpha `alpha`.
    KyColor drawColor(float alpha) const;
    void drawAR(const KyGfxDrawParams& params, float alpha);

    const KyStaticModelInstance& getInstance() const { return m_instance; }

    bool visible = true;
    std::string model;
    KyColor color{255, 255, 255, 255};
    float rejectionScaleModifier = 1.0f;

private:
    KyStaticModelInstance m_instance;
};
