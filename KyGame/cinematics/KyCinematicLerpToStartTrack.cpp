/*
 * Pulls a transform layer's pose towards the first local human boat's camera. On each advance the
 * base class updates the track's value and rate first, then the blend starts from the pose the
 * layer holds at that moment. So whatever placed the layer earlier decides the starting point.
 */
#include "KyCinematicLerpToStartTrack.h"

#include "KyBoatEntity.h"
#include "KyBoatManager.h"
#include "KyMathUtil.h"
#include "KyTimelineTransformLayer.h"

const KyTypeRecord KyCinematicLerpToStartTrack::kTypeRecord{"KyCinematicLerpToStartTrack",
                                                            &KyTimelineFloatTrack::kTypeRecord};

void KyCinematicLerpToStartTrack::onAdvance(float time) {
    KyTimelineFloatTrack::onAdvance(time);
    const KyBoatManager* boats = KyBoatManager::instance();
    if (!boats || boats->getLocalHumanBoats().empty()) return;
    KyTimelineLayer* layer = getLayer();
    if (!layer || !layer->isA<KyTimelineTransformLayer>()) return;
    const KyMatrix& target = boats->getLocalHumanBoats().front()->getCamera().getCameraTransform();
    apply(*static_cast<KyTimelineTransformLayer*>(layer), target, getValue(), getRate());
}

void KyCinematicLerpToStartTrack::apply(KyTimelineTransformLayer& layer, const KyMatrix& target, float v, float rate) {
    const KyVector3 p = target.getTranslation();
    const KyVector3 r = KyMathUtil::matrixToEulerAngles(target);
    const KyVector3 position = layer.getPosition() + (p - layer.getPosition()) * v;
    layer.setPosition(position);
    layer.setRotation(KyMathUtil::lerpEulerAngles(layer.getRotation(), r, v));
    // The velocity uses the distance left after the blend: from 0 towards 10 with v 0.25 and rate
    // 2, position is 2.5 and velocity 15.
    layer.setPositionAndVelocity(position, (p - position) * rate);
}
