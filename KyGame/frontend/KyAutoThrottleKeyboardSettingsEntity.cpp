/*
 * Reads and writes one stored boolean directly, keeping no copy; with no config manager, reads
 * give unchecked and writes do nothing.
 */
#include "KyAutoThrottleKeyboardSettingsEntity.h"

#include "KyConfigManager.h"

const KyTypeRecord KyAutoThrottleKeyboardSettingsEntity::kTypeRecord{"KyAutoThrottleKeyboardSettingsEntity", &KyCheckBoxBaseEntity::kTypeRecord};

bool KyAutoThrottleKeyboardSettingsEntity::getValue() {
    const KyConfigManager* config = KyConfigManager::instance();
    return config && config->getBool(kKey);
}

void KyAutoThrottleKeyboardSettingsEntity::setValue(bool value) {
    if (KyConfigManager* config = KyConfigManager::instance()) config->setBool(kKey, value);
}
