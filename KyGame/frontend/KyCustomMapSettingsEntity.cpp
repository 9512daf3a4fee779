/*
 * Exposes one boolean setting to script, with the plugs and the subclasses' static functions both
 * going through setSwitch() and getSwitch(). The entity keeps no copy of the value, so a change
 * made elsewhere shows at the next read.
 */
#include "KyCustomMapSettingsEntity.h"

#include "KyConfigManager.h"
#include "KyParams.h"
#include "KyScriptComponent.h"
#include "KyScriptPlug.h"

const KyTypeRecord KyCustomMapSettingsEntity::kTypeRecord{"KyCustomMapSettingsEntity", &KyEntity::kTypeRecord};

KyCustomMapSettingsEntity::KyCustomMapSettingsEntity(const char* key) : KyEntity(0) {
    m_script = addComponent(new KyScriptComponent(this, 100, true));
    // The lambda captures the pointer, not the text, so the key must outlive the entity; a string
    // literal does.
    m_script->addInputPlug("Enable", KyParamDecl(), [key](const KyParams&) {
        setSwitch(key, true);
        return KyRetVal::none();
    });
    m_script->addInputPlug("Disable", KyParamDecl(), [key](const KyParams&) {
        setSwitch(key, false);
        return KyRetVal::none();
    });
    m_script->addInputPlug(
        "IsEnabled", KyParamDecl(), [key](const KyParams&) { return KyRetVal::fromBool(getSwitch(key)); },
        KyScriptPlug::kReturnBool);
}

// Without a config manager the write is dropped, and getSwitch() reports false.
void KyCustomMapSettingsEntity::setSwitch(const char* key, bool on) {
    if (KyConfigManager* config = KyConfigManager::instance()) config->setBool(key, on);
}

bool KyCustomMapSettingsEntity::getSwitch(const char* key) {
    const KyConfigManager* config = KyConfigManager::instance();
    return config && config->getBool(key);
}
