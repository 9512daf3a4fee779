/*
 * Maps a check box onto an integer setting: a stored value other than 1, or a missing config
 * manager, reads as unchecked.
 */
#include "Ky60HzSettingsEntity.h"

#include "KyConfigManager.h"

const KyTypeRecord Ky60HzSettingsEntity::kTypeRecord{"Ky60HzSettingsEntity", &KyCheckBoxBaseEntity::kTypeRecord};

bool Ky60HzSettingsEntity::getValue() {
    const KyConfigManager* config = KyConfigManager::instance();
    return config && config->getInt(kKey) == 1;
}

void Ky60HzSettingsEntity::setValue(bool value) {
    if (KyConfigManager* config = KyConfigManager::instance()) config->setInt(kKey, value ? 1 : 2);
}
