/*
 * Passes the slider value to and from the config manager unscaled and unclamped; without a manager
 * it reads 0 and drops writes.
 */
#include "KyEffectVolumeSettingsEntity.h"

#include "KyConfigManager.h"

const KyTypeRecord KyEffectVolumeSettingsEntity::kTypeRecord{"KyEffectVolumeSettingsEntity", &KySliderEntity::kTypeRecord};

float KyEffectVolumeSettingsEntity::getValue() {
    const KyConfigManager* config = KyConfigManager::instance();
    return config ? config->getFloat(kKey) : 0.0f;
}

void KyEffectVolumeSettingsEntity::setValue(float value) {
    if (KyConfigManager* config = KyConfigManager::instance()) config->setFloat(kKey, value);
}
