#pragma once
// A droplet source placed in a level (a waterfall, a spray curtain): while
// active, every camera within "Radius" of the entity gets "Drops Per Second"
// droplets on its lens. Script inputs "Activate" and "Deactivate"; the
// layout preview draws the radius while the entity is selected.
#include "KyEntity.h"
#include "KyLensWaterManager.h"

class Ky3dLayoutComponent;
struct Ky3dLayoutDrawParams;
class KyScriptComponent;

class KyLensWaterEmitterEntity : public KyEntity, public KyLensWaterManager::KyEmitterIF {
public:
    static const KyTypeRecord kTypeRecord;
    static KyEntity* create();

    KyLensWaterEmitterEntity();
    ~KyLensWaterEmitterEntity() override;

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    void onPostLoad() override;
    void onPreRelease() override;

    float getDropsPerSecond(const KyVector3& cameraPosition) const override;
    void activate();
    void deactivate();
    bool isActive() const { return m_active; }
    void drawLayout(const Ky3dLayoutDrawParams& params) const;

private:
    bool m_initiallyActive = true;
    float m_radius = 25.0f;
    float m_dropsPerSecond = 64.0f;
    bool m_active = false;
    Ky3dLayoutComponent* m_layout;
    KyScriptComponent* m_script;
};
