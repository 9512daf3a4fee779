#pragma once
// A piece of scenery that stands still until a boat hits it hard enough, an
// explosion reaches it or a script fires "Break": then its model shatters
// into flying pieces, its effect and sound play, the boat that hit it loses
// speed and shakes its player's camera and pad, and "OnBreak" fires with the
// breaker. Tuned by its "PropDB" entry ("Type"). A prop breaks at most once
// per load.
//
// The contact callback runs on the physics worker: it only marks the break,
// slows the boat's body and records the breaker; the prop acts on that in
// "Decision", after the step is joined. The pieces move in "Build".
#include "KyPropEntity.h"
#include "KyPropBreakState.h"
#include "KyPropTuning.h"
#include "KyRigidBodyContactCallback.h"
#include "KyVector3.h"

#include <string>

class Ky3dDrawBreakableModelComponent;
class KyDBEntryProperty;

class KyBreakablePropEntity : public KyPropEntity, public KyRigidBodyContactCallback {
public:
    static const KyTypeRecord kTypeRecord;

    KyBreakablePropEntity();
    ~KyBreakablePropEntity() override;
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    void onLoadFinished() override;
    void onPostLoad() override;
    void onPreRelease() override;
    virtual void tickDecision(float dt);
    virtual void tickBuild(float dt);
    // Physics worker: the break decision for a new contact point; true while
    // the prop is whole.
    bool onContact(KyContactInfo& info) override;

    void loadPropData();
    const KyPropTuning& getTuning() const { return m_tuning; }
    bool isBreakPending() const { return m_break.isPending(); }
    Ky3dDrawBreakableModelComponent* getBreakable() const { return m_breakable; }

    std::string typeName;
    std::string pfxName;
    KyVector3 pfxOffset;
    std::string sfxName;

private:
    KyDBEntryProperty* m_typeProperty;
    KyPropTuning m_tuning;
    KyPropBreakState m_break;
    Ky3dDrawBreakableModelComponent* m_breakable;
};
