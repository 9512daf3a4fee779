#pragma once
// A movable point with no visual of its own: motion entities move it, and
// entities attached to its offset-attach component travel with it (they
// receive its velocities too).
#include "KyEntity.h"
#include "KyMotionComponentIF.h"

class Ky3dLayoutComponent;
class KyMotionComponent;
class KyOffsetAttachComponent;
class KyScriptComponent;

class KyTransformEntity : public KyEntity, public KyMotionComponentIF {
public:
    static const KyTypeRecord kTypeRecord;
    static KyEntity* create();

    KyTransformEntity();

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    void onMotionUpdate() override;
    void onMotionActivate(KyEntity*) override {}
    void onMotionDeactivate(KyEntity*) override {}

    KyMotionComponent* getMotion() const { return m_motion; }
    KyOffsetAttachComponent* getAttach() const { return m_attach; }

private:
    KyScriptComponent* m_script;
    KyMotionComponent* m_motion;
    KyOffsetAttachComponent* m_attach;
    Ky3dLayoutComponent* m_layout;
};
