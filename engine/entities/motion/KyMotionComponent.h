#pragma once
// The link between an entity that can be moved and the one motion (a motion
// entity or an attach parent) driving it: at most one holder at a time. The
// holder writes the world transform and velocities each frame and calls the
// target's onMotionUpdate.
#include "KyComponent.h"
#include "KyMatrix.h"
#include "KyVector3.h"

class KyMotionComponentIF;

class KyMotionComponent : public KyComponent {
public:
    static const KyTypeRecord kTypeRecord;

    KyMotionComponent(KyEntity* owner, KyMotionComponentIF* target) : KyComponent(owner), m_target(target) {}

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    const char* getShortName() const override { return "Motion"; }

    // False, changing nothing, while another motion is active, or when
    // `motion` is this owner or is carried by it, directly or through other
    // holders (the owner would carry itself; logged).
    bool activate(KyEntity* motion);
    // Clears the holder, tells the target, then resets the transform to
    // identity and both velocities to zero.
    void deactivate(KyEntity* motion);

    KyMotionComponentIF* getTarget() const { return m_target; }
    KyEntity* getActiveMotion() const { return m_activeMotion; }

    KyMatrix transform;
    KyVector3 linearVelocity;
    KyVector3 angularVelocity;

private:
    KyMotionComponentIF* m_target;
    KyEntity* m_activeMotion = nullptr;
};
