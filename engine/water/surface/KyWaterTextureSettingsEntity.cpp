/*
 * Exposes a set of ocean texture settings as properties and applies them on request. Editing a
 * property changes only the copy held here; the renderer's texture sees nothing until the
 * "Trigger" plug calls onTrigger.
 */
#include "KyWaterTextureSettingsEntity.h"

#include "KyBasicProperty.h"
#include "KyNotifyProperty.h"
#include "KyScriptComponent.h"
#include "KyWater.h"
#include "KyWaterRenderer.h"
#include "KyWaterTexture.h"

const KyTypeRecord KyWaterTextureSettingsEntity::kTypeRecord{"KyWaterTextureSettingsEntity", &KyEntity::kTypeRecord};

KyWaterTextureSettingsEntity::KyWaterTextureSettingsEntity() : KyEntity(0) {
    m_script = addComponent(new KyScriptComponent(this, 100, true));
    KyWaterTextureSettings& s = settings;
    // Pairs each property name with the settings member it edits, so a new float setting needs
    // just one more row. The table itself lives only through the constructor, but the members it
    // points to belong to the entity.
    const struct {
        const char* name;
        float* member;
    } floats[] = {{"Gravity", &s.gravity},
                  {"WorldSize", &s.worldSize},
                  {"WindSpeed", &s.windSpeed},
                  {"DirectionalPower", &s.directionalPower},
                  {"SuppressionWaveLength", &s.suppressionWaveLength},
                  {"HeightFactor", &s.heightFactor},
                  {"TimeFactor", &s.timeFactor},
                  {"NormalTextureSize", &s.normalTextureSize},
                  {"FoamTextureSize", &s.foamTextureSize},
                  {"FoamTextureShift", &s.foamTextureShift}};
    for (const auto& f : floats) getProperties().add(new KyBasicProperty<float, KyProperty::kFloat>(f.name, *f.member));
    // "Use" has no watcher installed: the settings travel only through "Trigger".
    getProperties().add(new KyNotifyProperty("Use"));
    m_script->addInputPlug("Trigger", KyParamDecl(), this, &KyWaterTextureSettingsEntity::onTrigger);
}

KyRetVal KyWaterTextureSettingsEntity::onTrigger(const KyParams&) {
    const KyWater* water = KyWater::instance();
    KyWaterRenderer* renderer = water ? water->getWaterRenderer() : nullptr;
    // Hands over the whole set, so values left at their defaults replace the texture's current
    // ones too.
    if (renderer && renderer->getTexture()) renderer->getTexture()->setSettings(settings);
    return KyRetVal::none();
}
