#pragma once
// A switchable volume that dynamic props treat as a signal to hide
// themselves. Its rigid-body component's shape gives the volume; the body
// has no contact response, collides only with dynamic props and is in the
// world while enabled. Main thread only.
#include "KyEntity.h"

class Ky3dLayoutComponent;
class KyRigidBodyComponent;
class KyScriptComponent;

class KyRigidBodyDeactivationEntity : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;
    static constexpr uint16_t kGroup = 64;  // rigid-body deactivation volumes
    static constexpr uint16_t kMask = 2;    // dynamic props
    static KyEntity* create(const char* typeName);

    KyRigidBodyDeactivationEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    void onLoadFinished() override;
    void onPostLoad() override;
    void onPreRelease() override;

    // Each harmless when already so.
    void enable();
    void disable();
    KyRigidBodyComponent* getRigidBody() const { return m_rigidBody; }
    KyScriptComponent* getScript() const { return m_script; }

    bool initiallyEnabled = true;

private:
    void onTransformChanged();

    KyScriptComponent* m_script;
    Ky3dLayoutComponent* m_layout;
    KyRigidBodyComponent* m_rigidBody;
};
