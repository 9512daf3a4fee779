#pragma once
// A floating or loose prop moved by the physics simulation: it bobs on the
// waves as one sphere ("Fluids Radius"), can be tethered to where it was
// shown ("Linear Anchor", "Angular Anchor"), splashes when it enters the
// water fast, and reacts to boats that hit it hard ("Sfx Name", a camera
// shake). A rigid-body deactivation volume or a fall below the world hides
// it. Tuned by its "PropDB" entry ("Type").
//
// The water and anchor forces run per physics sub-step and the contact
// callback on the physics worker; they only push the body and set the
// prop's flags, which "Decision" acts on after the step is joined.
#include "KyDynamicPropEntity.h"
#include "KyBuoyForces.h"
#include "KyDynamicsStepCallback.h"
#include "KyPropTuning.h"
#include "KyRigidBodyContactCallback.h"
#include "KyWeakRef.h"

#include <string>

class KyDBEntryProperty;

class KyDynamicGamePropEntity : public KyDynamicPropEntity,
                                public KyDynamicsStepCallback,
                                public KyRigidBodyContactCallback {
public:
    static const KyTypeRecord kTypeRecord;
    static KyEntity* create(const char* typeName);
    // A body of this collision group is a rigid-body deactivation volume.
    static constexpr uint16_t kDeactivationGroup = 64;
    static constexpr float kHitInterval = 1.0f;  // seconds between counted hits
    static constexpr float kLowestZ = -1000.0f;  // below this the prop left the world

    KyDynamicGamePropEntity();
    ~KyDynamicGamePropEntity() override;
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    void onLoadFinished() override;
    void onPostLoad() override;
    void onPreRelease() override;
    void show() override;
    void hide() override;
    virtual void tickDecision(float dt);

    // Physics worker.
    void onDynamicsStep(float fixedStep) override;
    bool onContact(KyContactInfo& info) override;

    void loadPropData();
    bool hasStepCallback() const { return m_stepCallback; }
    bool isSplashPending() const { return m_splashPending; }
    bool isHitPending() const { return m_hitPending; }
    const KyPropTuning& getTuning() const { return m_tuning; }

    std::string typeName;
    KyBuoyForces buoy;
    bool hardHit = false;
    std::string sfxName;
    std::string splashPfxName;
    float splashSpeed = 20.0f;  // miles per hour
    bool collisionLighting = false;

private:
    KyDBEntryProperty* m_typeProperty;
    KyPropTuning m_tuning;
    bool m_stepCallback = false;
    // Written on the physics worker, read in "Decision".
    bool m_hitPending = false;
    KyEntity* m_contactBreaker = nullptr;
    float m_hitTimer = 0.0f;
    bool m_inWater = true;
    bool m_splashPending = false;
    bool m_hideRequested = false;
};
