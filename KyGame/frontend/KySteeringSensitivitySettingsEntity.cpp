/*
 * Passes the slider's value straight to and from the configuration manager and keeps no copy;
 * without a manager it reads 0 and drops writes.
 */
#include "KySteeringSensitivitySettingsEntity.h"

#include "KyConfigManager.h"

const KyTypeRecord KySteeringSensitivitySettingsEntity::kTypeRecord{"KySteeringSensitivitySettingsEntity", &KySliderEntity::kTypeRecord};

float KySteeringSensitivitySettingsEntity::getValue() {
    const KyConfigManager* config = KyConfigManager::instance();
    return config ? config->getFloat(kKey) : 0.0f;
}

void KySteeringSensitivitySettingsEntity::setValue(float value) {
    if (KyConfigManager* config = KyConfigManager::instance()) config->setFloat(kKey, value);
}
