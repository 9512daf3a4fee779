/*
 * Converts between slider position and stored scale. Position 0.5 stores (0.5 + 1) * 0.5 = 0.75,
 * and 0.75 reads back as (0.75 - 0.5) * 2 = 0.5, so the two formulas must stay exact inverses.
 */
#include "KyDisplayScaleSettingsEntity.h"

#include "KyConfigManager.h"

const KyTypeRecord KyDisplayScaleSettingsEntity::kTypeRecord{"KyDisplayScaleSettingsEntity", &KySliderEntity::kTypeRecord};

float KyDisplayScaleSettingsEntity::getValue() {
    const KyConfigManager* config = KyConfigManager::instance();
    return config ? (config->getFloat(kKey) - 0.5f) * 2.0f : 0.0f;
}

void KyDisplayScaleSettingsEntity::setValue(float value) {
    if (KyConfigManager* config = KyConfigManager::instance()) config->setFloat(kKey, (value + 1.0f) * 0.5f);
}
