#pragma once
// Sets the light manager's default directional light (the sun) when its
// "Trigger" plug fires: position from the entity's world position,
// direction its -Z axis, and the four colours. A motion driving the entity
// moves only the sun's position and direction, not the entity or the
// colours. The entity applied last wins.
#include "KyColor.h"
#include "KyEntity.h"
#include "KyMotionComponentIF.h"

class Ky3dLayoutComponent;
class KyMotionComponent;
class KyScriptComponent;
struct Ky3dLayoutDrawParams;

class KyDirectionalLightEntity : public KyEntity, public KyMotionComponentIF {
public:
    static const KyTypeRecord kTypeRecord;

    KyDirectionalLightEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    void apply();

    void onMotionUpdate() override;
    void onMotionActivate(KyEntity*) override {}
    void onMotionDeactivate(KyEntity*) override {}

    bool defaultLight = true;
    KyColor frontColor{204, 204, 204, 255};
    KyColor backColor{64, 64, 64, 255};
    KyColor specularColor{255, 255, 255, 255};
    KyColor foliageColor{192, 192, 192, 255};

    KyMotionComponent* getMotion() const { return m_motion; }

private:
    KyRetVal onTrigger(const KyParams& params);
    void drawLayout(const Ky3dLayoutDrawParams& params);

    KyScriptComponent* m_script;
    Ky3dLayoutComponent* m_layout;
    KyMotionComponent* m_motion;
};
