/*
 * Carries a layer's local position, velocity and rotation into world space through the cinematic's
 * root transform. The root is fetched anew on each call, so a moved root shows in the next query.
 */
#include "KyCinematicActor.h"

#include "KyCinematic.h"
#include "KyMathUtil.h"

const KyTypeRecord KyCinematicActor::kTypeRecord{"KyCinematicActor", &KyTimelineTransformLayer::kTypeRecord};

KyCinematic* KyCinematicActor::getCinematic() const {
    KyTimeline* timeline = getTimeline();
    // The type test guards the static_cast, since a layer may sit in another kind of timeline or
    // in none.
    return timeline && timeline->getTypeRecord()->isA(&KyCinematic::kTypeRecord) ? static_cast<KyCinematic*>(timeline)
                                                                                  : nullptr;
}

KyMatrix KyCinematicActor::rootTransform() const {
    const KyCinematic* cinematic = getCinematic();
    return cinematic ? cinematic->getRootTransform() : KyMatrix();
}

KyVector3 KyCinematicActor::getWorldPosition() const { return rootTransform().transformPoint(getPosition()); }

KyVector3 KyCinematicActor::getWorldVelocity() const {
    return rootTransform().transformDirection(getLinearVelocity());
}

KyMatrix KyCinematicActor::getWorldTransform() const {
    KyMatrix m = KyMathUtil::eulerAnglesToMatrix(getRotation());
    m.setTranslation(getPosition());
    // With row vectors the left matrix applies first: a layer at (1, 0, 0) under a root that only
    // translates by (10, 0, 0) lands at (11, 0, 0).
    return m * rootTransform();
}

KyVector3 KyCinematicActor::getWorldRotation() const {
    return KyMathUtil::matrixToEulerAngles(KyMathUtil::eulerAnglesToMatrix(getRotation()) * rootTransform());
}

KyEntity* KyCinematicActor::getOwnerEntity() const {
    const KyCinematic* cinematic = getCinematic();
    return cinematic ? cinematic->getOwner() : nullptr;
}
