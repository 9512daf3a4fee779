/*
 * Connects three script inputs to the settings manager: one writes the entity's level, the other
 * two compare it with the current and the highest level. After a write the text macros are rebuilt
 * from what the manager then holds, not from m_level, so a clamped request shows the level in
 * force. Without a settings manager both questions answer false and no macro is set.
 */
#include "KyGraphicsLevelSettingsEntity.h"

#include "KyConfigManager.h"
#include "KyFontMacros.h"
#include "KyParams.h"
#include "KyScriptComponent.h"
#include "KyScriptPlug.h"
#include "KySettingsManager.h"
#include "KyStaticIntEnumProperty.h"
#include "KyStringDB.h"

#include <cmath>
#include <string>

namespace {
const KyStaticIntEnumProperty::Entry kGraphicsLevelChoices[] = {
    {"Low", KySettingsManager::kLow},   {"Medium", KySettingsManager::kMedium}, {"High", KySettingsManager::kHigh},
    {"Ultra", KySettingsManager::kUltra}, {nullptr, 0},
};
}  // namespace

const KyTypeRecord KyGraphicsLevelSettingsEntity::kTypeRecord{"KyGraphicsLevelSettingsEntity", &KyEntity::kTypeRecord};

KyGraphicsLevelSettingsEntity::KyGraphicsLevelSettingsEntity() : KyEntity(0) {
    getProperties().add(new KyStaticIntEnumProperty("Level", m_level, kGraphicsLevelChoices));
    m_script = addComponent(new KyScriptComponent(this, 100, true));
    m_script->addInputPlug("Set", KyParamDecl(), [this](const KyParams&) {
        apply();
        return KyRetVal::none();
    });
    m_script->addInputPlug("Get", KyParamDecl(), [this](const KyParams&) { return KyRetVal::fromBool(isCurrent()); },
                           KyScriptPlug::kReturnBool);
    m_script->addInputPlug(
        "Supported", KyParamDecl(), [this](const KyParams&) { return KyRetVal::fromBool(isSupported()); },
        KyScriptPlug::kReturnBool);
}

void KyGraphicsLevelSettingsEntity::apply() {
    if (KySettingsManager* settings = KySettingsManager::instance()) settings->setGraphicsLevel(m_level);
    publishMacros();
}

void KyGraphicsLevelSettingsEntity::publishMacros() {
    KyFontMacros* macros = KyFontMacros::instance();
    const KySettingsManager* settings = KySettingsManager::instance();
    if (!macros || !settings) return;
    const std::string id = std::string("Graphics_") + KySettingsManager::getLevelName(settings->getGraphicsLevel());
    KyStringDB* strings = KyStringDB::instance();
    // Without a string table the id itself becomes the macro's text.
    macros->setMacro(kLevelMacro, strings ? strings->getString(id.c_str()).c_str() : id.c_str());
    KyConfigManager* config = KyConfigManager::instance();
    const float* scale = config ? config->findFloat("Composer/DisplayScale") : nullptr;
    // A missing config entry counts as a scale of 1, shown as "100%". Rounding matters for values
    // between whole percents: 0.756 gives "76%", where a plain cast would give 75.
    macros->setMacroFormat(kScaleMacro, "%d%%", int(std::lround((scale ? *scale : 1.0f) * 100.0f)));
}

bool KyGraphicsLevelSettingsEntity::isCurrent() const {
    const KySettingsManager* settings = KySettingsManager::instance();
    return settings && settings->getGraphicsLevel() == m_level;
}

bool KyGraphicsLevelSettingsEntity::isSupported() const {
    const KySettingsManager* settings = KySettingsManager::instance();
    // Levels compare as numbers: with a highest level of 2, levels 0 to 2 are supported and 3 is
    // not.
    return settings && m_level <= settings->getHighestGraphicsLevel();
}
