/*
 * Passes the box straight through to a stored boolean; without a config manager it reads as
 * unchecked and a new value is dropped.
 */
#include "KyAutoThrottleGamePadSettingsEntity.h"

#include "KyConfigManager.h"

const KyTypeRecord KyAutoThrottleGamePadSettingsEntity::kTypeRecord{"KyAutoThrottleGamePadSettingsEntity", &KyCheckBoxBaseEntity::kTypeRecord};

bool KyAutoThrottleGamePadSettingsEntity::getValue() {
    const KyConfigManager* config = KyConfigManager::instance();
    return config && config->getBool(kKey);
}

void KyAutoThrottleGamePadSettingsEntity::setValue(bool value) {
    if (KyConfigManager* config = KyConfigManager::instance()) config->setBool(kKey, value);
}
