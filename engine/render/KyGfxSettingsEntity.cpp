/*
 * Publishes one settings record and its envelope times as named properties, and runs the envelope
 * as a single countdown. trigger() loads the timer with the sum of the three times, tick() lowers
 * it, and getTimeWeight() works out the phase from what is left, so no separate phase is stored.
 * Ticking lasts from post-load to pre-release, and only for entities that are not always active.
 */
#include "KyGfxSettingsEntity.h"

#include "KyBasicProperty.h"
#include "KyScriptComponent.h"
#include "KyTickManager.h"

const KyTypeRecord KyGfxSettingsEntity::kTypeRecord{"KyGfxSettingsEntity", &KyEntity::kTypeRecord};

KyGfxSettingsEntity::KyGfxSettingsEntity() : KyEntity(0) {
    // These two fog distances replace the record's own defaults for each new entity, before any
    // loaded value is applied.
    m_settings.fogStart = 500.0f;
    m_settings.fogEnd = 1000.0f;
    KyProperties& p = getProperties();
    using Bool = KyBasicProperty<bool, KyProperty::kBool>;
    using Float = KyBasicProperty<float, KyProperty::kFloat>;
    using Color = KyBasicProperty<KyColor, KyProperty::kColor>;
    p.add(new Bool("Always Active", alwaysActive));
    p.add(new Float("Ramp Up Time", rampUpTime));
    p.add(new Float("Duration", duration));
    p.add(new Float("Ramp Down Time", rampDownTime));
    KyGfxSettings& s = m_settings;
    p.add(new Float("Camera Far Plane", s.cameraFarPlane));
    p.add(new Color("Clear Color", s.clearColor));
    p.add(new Float("Fog Start", s.fogStart));
    p.add(new Float("Fog End", s.fogEnd));
    p.add(new Color("Fog Color A", s.fogColorA));
    p.add(new Color("Fog Color B", s.fogColorB));
    p.add(new Float("Depth Fog Start", s.depthFogStart));
    p.add(new Float("Depth Fog Distance", s.depthFogDistance));
    p.add(new Color("Depth Fog Color", s.depthFogColor));
    p.add(new Color("Contrast", s.contrast));
    p.add(new Color("Tint", s.tint));
    p.add(new Float("Gamma Min", s.gammaMin));
    p.add(new Float("Gamma Max", s.gammaMax));
    p.add(new Float("Gamma Curve", s.gammaCurve));
    p.add(new Color("Water Ambient Color", s.waterAmbientColor));
    p.add(new Color("Water Diffuse Color", s.waterDiffuseColor));
    p.add(new Color("Water Foam Ambient Color", s.waterFoamAmbientColor));
    p.add(new Color("Water Foam Diffuse Color", s.waterFoamDiffuseColor));
    p.add(new Color("Water Decal Ambient Color", s.waterDecalAmbientColor));
    p.add(new Color("Water Decal Diffuse Color", s.waterDecalDiffuseColor));
    p.add(new Float("Water Depth Foam Value", s.waterDepthFoamValue));
    p.add(new Float("Water Depth Foam Intensity", s.waterDepthFoamIntensity));
    p.add(new Color("Pfx Ambient Color", s.pfxAmbientColor));
    p.add(new Color("Pfx Diffuse Color", s.pfxDiffuseColor));
    p.add(new Float("HBAO Radius", s.hbaoRadius));
    p.add(new Float("HBAO Max Radius", s.hbaoMaxRadius));
    p.add(new Float("HBAO Angle Bias", s.hbaoAngleBias));
    p.add(new Float("HBAO Strength", s.hbaoStrength));
    p.add(new Float("HBAO Light Factor", s.hbaoLightFactor));
    p.add(new Float("HBAO Ambient Factor", s.hbaoAmbientFactor));

    m_script = addComponent(new KyScriptComponent(this, 150, false));
    m_script->addInputPlug("Trigger", KyParamDecl(), [this](const KyParams&) {
        trigger();
        return KyRetVal::none();
    });
}

KyGfxSettingsEntity::~KyGfxSettingsEntity() {
    // Covers an entity destroyed without onPreRelease(); otherwise the tick manager would keep a
    // handler to a dead object.
    if (m_ticking)
        if (KyTickManager* ticks = KyTickManager::instance()) ticks->unregisterHandlers(this);
}

void KyGfxSettingsEntity::onPostLoad() {
    // An always active entity has a constant weight and needs no countdown. The flag is read here
    // once, so it must have its final value before post-load.
    if (alwaysActive) return;
    if (KyTickManager* ticks = KyTickManager::instance()) {
        ticks->registerHandler(this, &KyGfxSettingsEntity::tick, KyTickPhase::Build);
        m_ticking = true;
    }
}

void KyGfxSettingsEntity::onPreRelease() {
    if (KyTickManager* ticks = KyTickManager::instance()) ticks->unregisterHandlers(this);
    // Tells the destructor that there is nothing left to unregister.
    m_ticking = false;
}

// A weight of 0 makes the registry's blend skip the entity, so a subclass has to override this to
// have any effect.
float KyGfxSettingsEntity::getWeightAt(const KyVector3&) const { return 0.0f; }

void KyGfxSettingsEntity::trigger() {
    // A trigger during a running envelope is ignored rather than restarting it. The timer is not
    // clamped at 0 when it runs out, so the test accepts negative values too.
    if (m_timer <= 0.0f) m_timer = rampUpTime + duration + rampDownTime;
}

// Reads the envelope backwards, since the timer holds the time remaining. With ramp up 2, duration
// 3 and ramp down 1 the timer starts at 6, where the weight is 0. At 5 it is 1 - (5 - 3 - 1) / 2 =
// 0.5, from 4 down to 1 it is 1, and at 0.5 it is 0.5.
float KyGfxSettingsEntity::getTimeWeight() const {
    if (alwaysActive) return 1.0f;
    const float t = m_timer;
    if (t <= 0.0f) return 0.0f;
    if (t <= rampDownTime) return t / rampDownTime;  // t > 0 here, so rampDownTime > 0
    if (t <= rampDownTime + duration) return 1.0f;
    // Only reached with a positive Ramp Up Time: t never exceeds the sum otherwise.
    return 1.0f - (t - duration - rampDownTime) / rampUpTime;
}
