#pragma once
// A particle effect placed in a level: one system instance ("Effect Name")
// for the entity's whole life in the project, following the entity's
// transform, ticked in "Build" and drawn through its own draw component,
// tinted by "Pfx Color" or by the particle colours of the environment
// settings blended at the drawing camera. Scripts drive it through the
// plugs "Start", "Stop" (soft) and "Kill" (hard, and hidden at once).
// Without an instance (a name that leads to no system) every plug and
// callback does nothing. Main thread only.
#include "KyColor.h"
#include "KyEntity.h"
#include "KyMotionComponentIF.h"

#include <string>

class Ky3dDrawComponent;
class Ky3dLayoutComponent;
class KyMotionComponent;
class KyPfxSystemInstance;
class KyScriptComponent;
struct KyGfxDrawParams;
struct Ky3dLayoutDrawParams;

class KyStaticPfxEntity : public KyEntity, public KyMotionComponentIF {
public:
    static const KyTypeRecord kTypeRecord;

    enum WaterColor : int { kNone = 0, kDiffuse = 1, kAmbient = 2 };

    KyStaticPfxEntity();
    ~KyStaticPfxEntity() override;
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    // Creates the instance, places it and starts it when "Initially Active".
    void onPostLoad() override;
    // Kills and releases the instance.
    void onPreRelease() override;

    void onMotionUpdate() override;
    void onMotionActivate(KyEntity*) override {}
    void onMotionDeactivate(KyEntity*) override {}

    // Phase "Build".
    void tick(float dt);
    // The tint the draw gives the instance for a camera's blended settings.
    KyColor tintFor(const KyGfxDrawParams& params) const;

    KyPfxSystemInstance* getSystemInstance() const { return m_system; }
    Ky3dDrawComponent& getDrawComponent() const { return *m_draw; }
    KyScriptComponent& getScript() const { return *m_script; }

    bool initiallyActive = true;
    std::string effectName;
    float pfxScale = 1.0f;
    KyColor pfxColor{255, 255, 255, 255};
    int waterColor = kNone;

private:
    void copyTransform();
    void draw(const KyGfxDrawParams& params);
    void drawLayout(const Ky3dLayoutDrawParams& params);
    KyRetVal onStart(const KyParams& params);
    KyRetVal onStop(const KyParams& params);
    KyRetVal onKill(const KyParams& params);

    Ky3dDrawComponent* m_draw;
    Ky3dLayoutComponent* m_layout;
    KyScriptComponent* m_script;
    KyMotionComponent* m_motion;
    KyPfxSystemInstance* m_system = nullptr;
    bool m_tickRegistered = false;
};
