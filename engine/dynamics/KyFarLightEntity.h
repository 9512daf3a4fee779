#pragma once
// What the lights at infinity (the sun's corona and the lens flare) share:
// a layout box of ±0.5, a draw component whose world box never culls, the
// script plugs "Show" and "Hide", a motion component that moves the entity,
// a shown flag, and per viewport a drawn mark and a visibility that the
// "Corona" tick's ray tests set. Main thread only.
#include "KyEntity.h"
#include "KyMotionComponentIF.h"

class Ky3dDrawComponent;
class Ky3dLayoutComponent;
class KyMotionComponent;
class KyScriptComponent;
struct Ky3dLayoutDrawParams;
struct KyGfxDrawParams;

class KyFarLightEntity : public KyEntity, public KyMotionComponentIF {
public:
    static constexpr int kMaxViewports = 8;

    ~KyFarLightEntity() override;

    void onMotionUpdate() override;
    void onMotionActivate(KyEntity*) override {}
    void onMotionDeactivate(KyEntity*) override {}

    void show();
    void hide();

    float getVisibility(int viewport) const { return m_visibility[viewport & 7]; }
    bool wasDrawn(int viewport) const { return m_drawn[viewport & 7]; }
    Ky3dDrawComponent* getDraw() const { return m_draw; }
    KyScriptComponent* getScript() const { return m_script; }

protected:
    KyFarLightEntity();

    virtual void drawLayout(const Ky3dLayoutDrawParams& params) = 0;
    virtual void draw(const KyGfxDrawParams& params) = 0;
    virtual void tickCorona(float dt) = 0;

    // Registers tickCorona in the "Corona" phase; unregisterTicks removes
    // every tick of the entity.
    void registerCoronaTick();
    void unregisterTicks();

    bool m_shown = false;
    bool m_drawn[kMaxViewports] = {};
    float m_visibility[kMaxViewports] = {};
    Ky3dLayoutComponent* m_layout;
    Ky3dDrawComponent* m_draw;
    KyScriptComponent* m_script;
    KyMotionComponent* m_motion;
};
