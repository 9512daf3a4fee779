/*
 * Chooses the highest and default graphics levels from the device's feature level. init() stores
 * them and the platform name before the base init runs.
 */
#include "KySteamSettingsManager.h"

KySteamSettingsManager::Levels KySteamSettingsManager::levelsForFeatureLevel(int32_t featureLevel) {
    if (featureLevel <= kFeatureLevel9_2) return {kMedium, kLow};
    // The bounds are inclusive and tested in rising order: 0x9300 exceeds 0x9200 and lands here,
    // as 0xa000 does.
    if (featureLevel <= kFeatureLevel10_0) return {kMedium, kMedium};
    if (featureLevel <= kFeatureLevel10_1) return {kUltra, kHigh};
    return {kUltra, kUltra};
}

bool KySteamSettingsManager::init(int32_t featureLevel) {
    m_platformName = "Desktop";
    const Levels levels = levelsForFeatureLevel(featureLevel);
    m_highestGraphicsLevel = levels.highest;
    m_defaultGraphicsLevel = levels.defaultLevel;
    return KySettingsManager::init();
}

void KySteamSettingsManager::resetInstance() {
    KySystemComponentT<KySteamSettingsManager, KySettingsManager>::resetInstance();
    clearInstance();
}
