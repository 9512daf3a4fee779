/*
 * Converts between the slider's range and the stored one: 0.5 on the slider is stored as 0.95.
 * Without a config manager it reads 0.
 */
#include "KySafeZoneSettingsEntity.h"

#include "KyConfigManager.h"

const KyTypeRecord KySafeZoneSettingsEntity::kTypeRecord{"KySafeZoneSettingsEntity", &KySliderEntity::kTypeRecord};

float KySafeZoneSettingsEntity::getValue() {
    const KyConfigManager* config = KyConfigManager::instance();
    return config ? (config->getFloat(kKey) - 0.9f) * 10.0f : 0.0f;
}

void KySafeZoneSettingsEntity::setValue(float value) {
    if (KyConfigManager* config = KyConfigManager::instance()) config->setFloat(kKey, value * 0.1f + 0.9f);
}
