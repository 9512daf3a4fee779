#include "KyCustomGamePadMapSettingsEntity.h"

#include "KyConfigManager.h"
#include "KyParams.h"
#include "KyScriptComponent.h"
#include "KyScriptPlug.h"

const KyTypeRecord KyCustomGamePadMapSettingsEntity::kTypeRecord{"KyCustomGamePadMapSettingsEntity",
                                                                 &KyEntity::kTypeRecord};

KyCustomGamePadMapSettingsEntity::KyCustomGamePadMapSettingsEntity() : KyEntity(0) {
    m_script = addComponent(new KyScriptComponent(this, 100, true));
    m_script->addInputPlug("Enable", KyParamDecl(), [](const KyParams&) {
        setEnabled(true);
        return KyRetVal::none();
    });
    m_script->addInputPlug("Disable", KyParamDecl(), [](const KyParams&) {
        setEnabled(false);
        return KyRetVal::none();
    });
    m_script->addInputPlug("IsEnabled", KyParamDecl(), [](const KyParams&) { return KyRetVal::fromBool(isEnabled()); },
                           KyScriptPlug::kReturnBool);
}

void KyCustomGamePadMapSettingsEntity::setEnabled(bool on) {
    if (KyConfigManager* config = KyConfigManager::instance()) config->setBool(kKey, on);
}

bool KyCustomGamePadMapSettingsEntity::isEnabled() {
    const KyConfigManager* config = KyConfigManager::instance();
    return config && config->getBool(kKey);
}
