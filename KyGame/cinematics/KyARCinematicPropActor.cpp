/*
 * Draws a static model as one layer of an AR cinematic. The timeline's draw event reaches the
 * handler registered in the constructor, which unpacks the arguments and calls drawAR; that
 * composes the world matrix, tests visibility and draws the instance. The matrix and argument
 * helpers are static because the skinned prop uses them too.
 */
#include "KyARCinematicPropActor.h"

#include "KyARCinematic.h"
#include "KyAssetNameProperty.h"
#include "KyBasicProperty.h"
#include "KyGfxDrawParams.h"
#include "KyMathUtil.h"
#include "KyParams.h"
#include "KyUICinematicGameDraw.h"

const KyTypeRecord KyARCinematicPropActor::kTypeRecord{"KyARCinematicPropActor", &KyTimelineTransformLayer::kTypeRecord};

KyARCinematicPropActor::KyARCinematicPropActor() {
    KyProperties& p = getProperties();
    p.add(new KyBasicProperty<bool, KyProperty::kBool>("Visible", visible));
    p.add(new KyAssetNameProperty("KyStaticModelAsset", "Model", model));
    p.add(new KyBasicProperty<KyColor, KyProperty::kColor>("Color", color));
    p.add(new KyBasicProperty<float, KyProperty::kFloat>("Rejection Scale Modifier", rejectionScaleModifier));
    getEventMap().registerHandler("OnARDraw", [this](const KyParams& in) {
        const KyGfxDrawParams* params = nullptr;
        float alpha = 0.0f;
        if (drawArguments(in, params, alpha)) drawAR(*params, alpha);
    });
}

void KyARCinematicPropActor::onLoad(const KyFastContainer&) {
    if (!model.empty()) m_instance.setModelAsset(model);
}

bool KyARCinematicPropActor::drawArguments(const KyParams& in, const KyGfxDrawParams*& params, float& alpha) {
    KyParams::KyAccessor a(in);
    params = static_cast<const KyGfxDrawParams*>(a.getPointer());
    alpha = a.getFloat();
    // `params` and `alpha` are written even when this returns false, so the result must be tested
    // before the pointer is used.
    return params != nullptr;
}

KyMatrix KyARCinematicPropActor::arWorldTransform(const KyTimelineTransformLayer& layer) {
    KyMatrix s;
    s.m[0][0] = layer.getScale().x;
    s.m[1][1] = layer.getScale().y;
    s.m[2][2] = layer.getScale().z;
    KyMatrix rt = KyMathUtil::eulerAnglesToMatrix(layer.getRotation());
    rt.setTranslation(layer.getPosition());
    const KyTimeline* timeline = layer.getTimeline();
    const bool ar = timeline && timeline->getTypeRecord()->isA(&KyARCinematic::kTypeRecord);
    // Factors apply from left to right. With scale 2, no rotation, position (10, 0, 0) and a root
    // that moves by (0, 5, 0), the point (1, 0, 0) becomes (2, 0, 0), then (12, 0, 0), then (12,
    // 5, 0). The type test is what makes the cast to KyARCinematic valid.
    return ar ? s * rt * static_cast<const KyARCinematic*>(timeline)->getRootTransform() : s * rt;
}

KyColor KyARCinematicPropActor::drawColor(float alpha) const { return KyUICinematicGameDraw::modulate(color, alpha); }

void KyARCinematicPropActor::drawAR(const KyGfxDrawParams& params, float alpha) {
    if (!visible) return;
    const KyMatrix m = getARWorldTransform();
    const KyAabb box = m_instance.getAabb();
    if (!KyGfxDrawParams::isVisible(params, box, m, 0.0f)) return;
    m_instance.color = drawColor(alpha);
    // The modifier goes into a copy because the pass's parameters are shared with the other
    // layers; the visibility test above still uses the unmodified ones.
    KyGfxDrawParams scaled = params;
    scaled.sizeCullFactor *= rejectionScaleModifier;
    const KyVector3 centre = m.transformPoint((box.min + box.max) * 0.5f);
    m_instance.draw(m, scaled, (centre - params.eye).length());
}
