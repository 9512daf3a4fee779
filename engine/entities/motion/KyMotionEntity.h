#pragma once
// Base of the entities that move another entity (the target, named by the
// reference "Entity") through its motion component. While active it
// computes, once per frame in the tick phase "Motion", a world transform and
// linear and angular velocities for the target, writes them into the
// target's motion component and asks the target to apply them. A target
// takes one motion at a time: activating on a target that another motion
// holds does nothing. A "One Shot" motion starts once per life of the
// entity (until a reset).
#include "KyEntity.h"
#include "KyMatrix.h"
#include "KyVector3.h"
#include "KyWeakRef.h"

class KyMotionComponent;
class KyScriptComponent;
class KyScriptRef;

class KyMotionEntity : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;

    explicit KyMotionEntity(uint32_t flags);
    // Leaves the tick table and, when the target still exists, releases it.
    ~KyMotionEntity() override;

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    // Registers the tick, resolves the target, starts when "Initially Active".
    void onPostLoad() override;
    // Stops the motion, then removes the tick.
    void onPreRelease() override;
    void onReset() override { m_fired = false; }

    // After a successful activation, before "OnActivated" fires.
    virtual void onActivate() = 0;
    // At deactivation, before "OnDeactivated" fires.
    virtual void onDeactivate() = 0;
    // Once per frame while active; dt in seconds.
    virtual void onUpdate(float dt) = 0;

    void activate();
    // Fires "OnDeactivated" and only then releases the target.
    void deactivate();
    void tick(float dt);

    bool isActive() const { return m_active; }
    KyMotionComponent* getTarget() const { return m_target; }
    KyScriptComponent* getScript() const { return m_script; }

    // (Euler angles of `ahead` - Euler angles of `now`) per millisecond, each
    // difference wrapped into [-pi, pi] so that an angle crossing +-pi does
    // not read as a whole turn.
    static KyVector3 angularVelocity(const KyMatrix& now, const KyMatrix& ahead);

protected:
    // The target motion component's owner; null without a target.
    KyEntity* getTargetEntity() const;
    // Writes the transform and velocities and calls the target's update.
    void applyToTarget(const KyMatrix& transform, const KyVector3& linearVelocity,
                       const KyVector3& angularVelocity);

    KyScriptComponent* m_script;
    KyScriptRef* m_entityRef;

private:
    bool m_initiallyActive = false;
    bool m_oneShot = false;
    // Drops the target once its entity has been destroyed, which also ends
    // the motion without firing anything; the live target or null.
    KyMotionComponent* liveTarget();

    KyMotionComponent* m_target = nullptr;
    // The target's owner, watched so a destroyed target is never written.
    KyWeakRef<KyEntity> m_targetOwner;
    bool m_active = false;
    bool m_fired = false;
};
