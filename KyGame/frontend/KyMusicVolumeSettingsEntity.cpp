/*
 * Passes one float straight through to the config manager and keeps no copy; without a manager,
 * reads give 0 and writes are dropped.
 */
#include "KyMusicVolumeSettingsEntity.h"

#include "KyConfigManager.h"

const KyTypeRecord KyMusicVolumeSettingsEntity::kTypeRecord{"KyMusicVolumeSettingsEntity", &KySliderEntity::kTypeRecord};

float KyMusicVolumeSettingsEntity::getValue() {
    const KyConfigManager* config = KyConfigManager::instance();
    return config ? config->getFloat(kKey) : 0.0f;
}

void KyMusicVolumeSettingsEntity::setValue(float value) {
    if (KyConfigManager* config = KyConfigManager::instance()) config->setFloat(kKey, value);
}
