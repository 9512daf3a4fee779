#pragma once
// Fires pooled effects from a level: every "Start" hands a new effect of
// "Effect Name" to KyPfxManager at the entity's transform, where it lives
// and dies on its own. Only the latest one stays reachable: "Stop" (soft),
// "Kill" (hard) and motion reach it while its handle resolves, and nothing
// else. Main thread only.
#include "KyColor.h"
#include "KyEntity.h"
#include "KyMotionComponentIF.h"

#include <cstdint>
#include <string>

class Ky3dLayoutComponent;
class KyMotionComponent;
class KyPfxSystemInstance;
class KyScriptComponent;

class KyOneShotPfxEntity : public KyEntity, public KyMotionComponentIF {
public:
    static const KyTypeRecord kTypeRecord;

    KyOneShotPfxEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    void onMotionUpdate() override;
    void onMotionActivate(KyEntity*) override {}
    void onMotionDeactivate(KyEntity*) override {}

    // The handle of the latest effect fired; 0 when none was or it failed.
    uint32_t getHandle() const { return m_handle; }
    // The latest effect's instance while its handle resolves.
    KyPfxSystemInstance* getSystemInstance() const;
    KyScriptComponent& getScript() const { return *m_script; }

    std::string effectName;
    float pfxScale = 1.0f;
    KyColor pfxColor{255, 255, 255, 255};
    bool enableReflection = false;
    bool enableShadow = false;

private:
    KyRetVal onStart(const KyParams& params);
    KyRetVal onStop(const KyParams& params);
    KyRetVal onKill(const KyParams& params);

    KyScriptComponent* m_script;
    KyMotionComponent* m_motion;
    Ky3dLayoutComponent* m_layout;
    uint32_t m_handle = 0;
};
