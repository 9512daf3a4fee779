#pragma once
// A loose prop on a simulated body that shatters when a boat rams it faster
// than its "PropDB" threshold, when an explosion reaches it or when a body
// that breaks props on touch meets it; the boat loses speed and shakes its
// player's camera and pad, the effect and sound play and "OnBreak" fires.
// Other bodies never break it by speed. A deactivation volume or a fall
// below the world hides it. It shatters at most once.
//
// The contact callback runs on the physics worker and only marks the break,
// slows the boat's body and records the breaker; "Decision" acts on it.
#include "KyDynamicPropEntity.h"
#include "KyPropBreakState.h"
#include "KyPropTuning.h"
#include "KyRigidBodyContactCallback.h"

#include <string>

class Ky3dDrawBreakableModelComponent;
class KyDBEntryProperty;

class KyDynamicBreakableGamePropEntity : public KyDynamicPropEntity, public KyRigidBodyContactCallback {
public:
    static const KyTypeRecord kTypeRecord;
    static KyEntity* create(const char* typeName);

    KyDynamicBreakableGamePropEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    void onLoadFinished() override;
    void onPostLoad() override;
    void tickBuild(float dt) override;
    virtual void tickDecision(float dt);
    bool onContact(KyContactInfo& info) override;

    void loadPropData();
    const KyPropTuning& getTuning() const { return m_tuning; }
    bool isBreakPending() const { return m_break.isPending(); }
    Ky3dDrawBreakableModelComponent* getBreakable() const { return m_breakable; }

    std::string typeName;
    std::string pfxName;
    std::string sfxName;
    bool collisionLighting = false;

private:
    KyDBEntryProperty* m_typeProperty;
    KyPropTuning m_tuning;
    KyPropBreakState m_break;
    bool m_hideRequested = false;  // written on the physics worker
    Ky3dDrawBreakableModelComponent* m_breakable;
};
