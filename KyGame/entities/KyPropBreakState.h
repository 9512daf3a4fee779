#pragma once
// What a breakable prop knows of its coming break: whether one is pending,
// the velocity its pieces take, and who broke it. The contact callback
// marks it on the physics worker (markFromContact); explosions and the
// "Break" plug mark it on the main thread; the prop's decision tick first
// calls join, then acts on a pending break and clears it.
#include "KyVector3.h"
#include "KyWeakRef.h"

class KyEntity;
class KyParams;
class KyRigidBody;
class KyScriptComponent;

class KyPropBreakState {
public:
    // The prop's "OnBreak" output (one entity, the breaker) on `script`,
    // with `breakPlug` its "Break" input too, and its "OnExplosion" handler.
    void attach(KyEntity& prop, KyScriptComponent& script, bool breakPlug);
    // Nothing pending, no breaker.
    void clear();
    // "Break": a pending break without a breaker or velocity.
    void requestBreak();
    // Physics worker: later contacts pass through `own`; the pieces take the
    // partner's velocity and its owner is the breaker. `vibration` goes to
    // the breaking boat's pad at the next join.
    void markFromContact(KyRigidBody& own, const KyRigidBody& partner, float vibration = 0.0f);
    // "OnExplosion" at the prop's `position`: a break along the blast when
    // it reaches; nothing when one is pending already.
    void onExplosion(const KyParams& params, const KyVector3& position);
    // Main thread, after the step: the worker's breaker becomes a weak
    // reference and the pad vibration asked for plays.
    void join();

    bool isPending() const { return m_pending; }
    const KyVector3& getVelocity() const { return m_velocity; }
    KyEntity* getBreaker() const { return m_breaker.get(); }
    // The vibration the worker asked for, until the next join plays it.
    float getPendingVibration() const { return m_pendingVibration; }

private:
    bool m_pending = false;
    KyVector3 m_velocity;
    KyEntity* m_contactBreaker = nullptr;  // written on the physics worker
    float m_pendingVibration = 0.0f;
    KyWeakRef<KyEntity> m_breaker;
};
