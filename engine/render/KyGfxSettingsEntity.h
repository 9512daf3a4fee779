#pragma once
// Base of the graphics-settings entities: one KyGfxSettings record exposed
// property by property, and a time envelope. "Always Active" entities weigh
// 1 in time; the others weigh 0 until their "Trigger" plug fires, then rise
// over "Ramp Up Time", hold for "Duration" and fall over "Ramp Down Time"
// while their countdown runs in phase "Build". The volume subclasses give a
// weight by position and join the registry between post-load and pre-release.
#include "KyEntity.h"
#include "KyGfxSettings.h"
#include "KyVector3.h"

class KyScriptComponent;

class KyGfxSettingsEntity : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;

    KyGfxSettingsEntity();
    ~KyGfxSettingsEntity() override;

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    void onPostLoad() override;
    void onPreRelease() override;

    // 0 in the base; volumes answer in [0, 1], 0 outside.
    virtual float getWeightAt(const KyVector3& position) const;
    // Starts the envelope unless it runs already.
    virtual void trigger();
    // The envelope now, in [0, 1].
    float getTimeWeight() const;
    void tick(float dt) { m_timer -= dt; }

    const KyGfxSettings& getSettings() const { return m_settings; }
    KyGfxSettings& getSettings() { return m_settings; }
    float getTimer() const { return m_timer; }
    KyScriptComponent* getScript() const { return m_script; }

    bool alwaysActive = true;
    float rampUpTime = 1.0f;
    float duration = 1.0f;
    float rampDownTime = 1.0f;

private:
    KyGfxSettings m_settings;
    float m_timer = 0.0f;
    bool m_ticking = false;
    KyScriptComponent* m_script = nullptr;
};
