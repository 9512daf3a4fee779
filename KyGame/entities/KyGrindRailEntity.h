#pragma once
// A box volume that locks fast boats onto a rail line. The entity's scale
// gives the box's half extents. Each physics sub-step every rigid body whose
// centre lies in the box and which moves along the rail (either way) faster
// than 22.352 m/s (50 mph) is told it is on the rail, is pulled sideways
// toward the rail's line by a damped spring (never along the rail nor
// vertically) and is turned toward the rail's direction.
#include "KyDynamicsStepCallback.h"
#include "KyEntity.h"
#include "KyGhostVolume.h"

class Ky3dLayoutComponent;
class KyScriptComponent;
class btRigidBody;

class KyGrindRailEntity : public KyEntity, public KyDynamicsStepCallback {
public:
    static const KyTypeRecord kTypeRecord;
    static constexpr uint16_t kGroup = 128;  // grind-rail volumes
    static constexpr uint16_t kMask = 16;    // boats
    static constexpr float kMinSpeed = 22.352f;
    static KyEntity* create(const char* typeName);

    KyGrindRailEntity();
    ~KyGrindRailEntity() override;
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    void onPostLoad() override;
    void onPreRelease() override;

    // Nothing when already so.
    void activate();
    void deactivate();
    bool isActive() const { return m_volume.isInWorld(); }

    // Physics thread, once per fixed sub-step while active.
    void onDynamicsStep(float fixedStep) override;
    // The rail's forces on one body; false when it is not held.
    bool holdBody(btRigidBody& body);
    const KyGhostVolume& getVolume() const { return m_volume; }
    KyScriptComponent* getScript() const { return m_script; }

    bool initiallyActive = true;
    float linearSpringCoeff = 10.0f;
    float linearDampingCoeff = 8.0f;
    float angularSpringCoeff = 200.0f;
    float angularDampingCoeff = 0.0f;

private:
    void onTransformChanged();

    Ky3dLayoutComponent* m_layout;
    KyScriptComponent* m_script;
    KyGhostVolume m_volume;
};
