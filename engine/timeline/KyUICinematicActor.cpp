/*
 * Combines a 2D layer's own position and scale with those of the UI cinematic it sits in. The
 * lookups go through getUICinematic and fall back to neutral values when it returns null. Nothing
 * is cached, so getDrawParams reflects the placement and alpha at the time of the call.
 */
#include "KyUICinematicActor.h"

#include "KyBasicProperty.h"
#include "KyUI.h"
#include "KyUICinematic.h"

namespace {
// getAnchor returns a reference, so its fallback must be an object that outlives the call.
const KyUIAnchor kKyUICinematicNoAnchor;
}  // namespace

const KyTypeRecord KyUICinematicActor::kTypeRecord{"KyUICinematicActor", &KyTimelineLayer::kTypeRecord};

KyUICinematicActor::KyUICinematicActor() {
    getProperties().add(new KyBasicProperty<KyVector2, KyProperty::kVector2>("Position", position));
    getProperties().add(new KyBasicProperty<KyVector2, KyProperty::kVector2>("Scale", scale));
}

KyUICinematic* KyUICinematicActor::getUICinematic() const {
    KyTimeline* timeline = getTimeline();
    // The type record test is what makes the static_cast below valid.
    return timeline && timeline->getTypeRecord()->isA(&KyUICinematic::kTypeRecord)
               ? static_cast<KyUICinematic*>(timeline)
               : nullptr;
}

const KyUIAnchor& KyUICinematicActor::getAnchor() const {
    const KyUICinematic* cinematic = getUICinematic();
    return cinematic ? cinematic->getAnchor() : kKyUICinematicNoAnchor;
}

KyEntity* KyUICinematicActor::getRootEntity() const {
    const KyUICinematic* cinematic = getUICinematic();
    return cinematic ? cinematic->getRootEntity() : nullptr;
}

KyUIDrawParams KyUICinematicActor::getDrawParams(float depthOffset) const {
    const KyUICinematic* cinematic = getUICinematic();
    const KyVector2 offset = cinematic ? cinematic->getOffset() : KyVector2(0.0f, 0.0f);
    const KyVector2 cinematicScale = cinematic ? cinematic->getScale() : KyVector2(1.0f, 1.0f);
    const float depth = cinematic ? cinematic->getDepth() : 0.0f;
    const KyUI* ui = KyUI::instance();
    KyUIDrawParams p;
    // The actor's position is added unscaled; the cinematic's scale enters only the scale fields.
    p.positionX = offset.x + position.x;
    p.positionY = offset.y + position.y;
    p.scaleX = cinematicScale.x * scale.x;
    p.scaleY = cinematicScale.y * scale.y;
    p.authoringWidth = ui ? ui->getAuthoringWidth() : 1280.0f;
    p.authoringHeight = ui ? ui->getAuthoringHeight() : 720.0f;
    // Without a KyUI instance the reciprocals are derived from the fallback size, so width and
    // height must be set first.
    p.invAuthoringWidth = ui ? ui->getInvAuthoringWidth() : 1.0f / p.authoringWidth;
    p.invAuthoringHeight = ui ? ui->getInvAuthoringHeight() : 1.0f / p.authoringHeight;
    // A depthOffset of 10 in a cinematic at depth 20 gives 30 x 0.005 + 0.5 = 0.65. Sums from -100
    // to 100 map to 0 to 1, and nothing is clamped here.
    p.depth = (depthOffset + depth) * 0.005f + 0.5f;
    p.alpha = cinematic ? cinematic->getAlpha() : 1.0f;
    return p;
}
