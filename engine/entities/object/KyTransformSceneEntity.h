#pragma once
// A movable parent: motion entities move it and its child entities (from
// data) follow through the transform hierarchy. Velocities are ignored.
#include "KyEntity.h"
#include "KyMotionComponentIF.h"

class Ky3dLayoutComponent;
class KyMotionComponent;
class KyScriptComponent;

class KyTransformSceneEntity : public KyEntity, public KyMotionComponentIF {
public:
    static const KyTypeRecord kTypeRecord;
    static KyEntity* create();

    KyTransformSceneEntity();

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    void onMotionUpdate() override;
    void onMotionActivate(KyEntity*) override {}
    void onMotionDeactivate(KyEntity*) override {}

    KyMotionComponent* getMotion() const { return m_motion; }

private:
    KyScriptComponent* m_script;
    KyMotionComponent* m_motion;
    Ky3dLayoutComponent* m_layout;
};
