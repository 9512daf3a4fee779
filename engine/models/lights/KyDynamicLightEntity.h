#pragma once
// Owns one dynamic light that follows the entity (position: the world
// translation, direction: the world Y axis) and is switched from script:
// "TurnOn" and "TurnOff" (both idempotent), and lit from post-load when
// "Initially On" is set. Moving the entity refreshes the light whether it is
// lit or not; releasing the project (or destroying the entity) leaves no
// light in the manager's tree. "Draw Distance" and "Reflecting" are read by
// the light manager at each gather and need no refresh.
#include "KyDynamicLight.h"
#include "KyEntity.h"
#include "KyMotionComponentIF.h"

class Ky3dLayoutComponent;
class KyMotionComponent;
class KyScriptComponent;
struct Ky3dLayoutDrawParams;

class KyDynamicLightEntity : public KyEntity, public KyMotionComponentIF {
public:
    static const KyTypeRecord kTypeRecord;

    KyDynamicLightEntity();
    ~KyDynamicLightEntity() override;
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    void onLoadFinished() override { refresh(); }
    void onPostLoad() override;
    void onPreRelease() override;

    // Copies the world placement into the light and updates it.
    void refresh();

    void onMotionUpdate() override;
    void onMotionActivate(KyEntity*) override {}
    void onMotionDeactivate(KyEntity*) override {}

    KyDynamicLight& getLight() { return m_light; }
    const KyDynamicLight& getLight() const { return m_light; }
    KyMotionComponent* getMotion() const { return m_motion; }

    bool initiallyOn = false;

private:
    KyRetVal onTurnOn(const KyParams& params);
    KyRetVal onTurnOff(const KyParams& params);
    void drawLayout(const Ky3dLayoutDrawParams& params);

    KyDynamicLight m_light;
    Ky3dLayoutComponent* m_layout;
    KyScriptComponent* m_script;
    KyMotionComponent* m_motion;
};
