/*
 * Ties the check box to the configuration value under kKey, keeping no copy here; without a
 * configuration manager it reads as unchecked and a change is dropped.
 */
#include "KyCameraTiltSettingsEntity.h"

#include "KyConfigManager.h"

const KyTypeRecord KyCameraTiltSettingsEntity::kTypeRecord{"KyCameraTiltSettingsEntity", &KyCheckBoxBaseEntity::kTypeRecord};

bool KyCameraTiltSettingsEntity::getValue() {
    const KyConfigManager* config = KyConfigManager::instance();
    return config && config->getBool(kKey);
}

void KyCameraTiltSettingsEntity::setValue(bool value) {
    if (KyConfigManager* config = KyConfigManager::instance()) config->setBool(kKey, value);
}
