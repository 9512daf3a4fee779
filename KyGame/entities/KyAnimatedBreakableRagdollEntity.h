#pragma once
// An animated figure that goes limp when a body hits it faster than its
// "PropDB" threshold (along the contact normal), an explosion reaches it or
// a script fires "Break": it flies off as a ragdoll with a random kick and
// spin, stays opaque for "Fade Delay" seconds, fades out over "Fade Time"
// and is hidden. "Show" makes it an animated figure again.
//
// The contact callback runs on the physics worker and only records the
// break; "Decision" acts on it after the step is joined. The kick's random
// numbers come from the program's generator.
#include "KyAnimatedPropEntity.h"
#include "KyPropBreakState.h"
#include "KyPropTuning.h"
#include "KyRigidBodyContactCallback.h"
#include "KyVector3.h"

#include <string>

class Ky3dDrawRagdollComponent;
class KyDBEntryProperty;

class KyAnimatedBreakableRagdollEntity : public KyAnimatedPropEntity, public KyRigidBodyContactCallback {
public:
    static const KyTypeRecord kTypeRecord;
    static KyEntity* create(const char* typeName);
    static constexpr float kDegrees = 0.017453292519943295f;

    KyAnimatedBreakableRagdollEntity();
    ~KyAnimatedBreakableRagdollEntity() override;
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    void onLoadFinished() override;
    void onPostLoad() override;
    void onPreRelease() override;
    // Shown again, the figure is whole and opaque.
    void show() override;
    void hide() override;
    void tick(float dt) override;
    virtual void tickDecision(float dt);
    bool onContact(KyContactInfo& info) override;

    const KyPropTuning& getTuning() const { return m_tuning; }
    bool isBreakPending() const { return m_break.isPending(); }
    float getFadeTimer() const { return m_fadeTimer; }
    // The velocities the last break handed the ragdoll.
    const KyVector3& getKickVelocity() const { return m_kickVelocity; }
    const KyVector3& getKickSpin() const { return m_kickSpin; }
    Ky3dDrawRagdollComponent* getRagdollComponent() const { return m_ragdoll; }

    std::string typeName;
    std::string pfxName;
    std::string sfxName;
    float fadeDelay = 2.0f;
    float fadeTime = 1.0f;
    KyVector3 minLinVel{-5.0f, 5.0f, 0.0f};
    KyVector3 maxLinVel{5.0f, 5.0f, 0.0f};
    // Radians (degrees in data).
    KyVector3 minAngVel{-45.0f * kDegrees, -45.0f * kDegrees, 45.0f * kDegrees};
    KyVector3 maxAngVel{45.0f * kDegrees, 45.0f * kDegrees, 45.0f * kDegrees};

private:
    void breakNow();

    KyDBEntryProperty* m_typeProperty;
    KyPropTuning m_tuning;
    KyPropBreakState m_break;
    float m_fadeTimer = 0.0f;
    KyVector3 m_kickVelocity;
    KyVector3 m_kickSpin;
    Ky3dDrawRagdollComponent* m_ragdoll;
};
