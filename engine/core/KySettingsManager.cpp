#include "KySettingsManager.h"

#include "KyConfigManager.h"

#include <algorithm>

namespace {
constexpr const char* kLevelNames[] = {"Low", "Medium", "High", "Ultra"};
static_assert(std::size(kLevelNames) == KySettingsManager::kLevelCount);
}  // namespace

const char* KySettingsManager::getLevelName(int32_t level) {
    return level >= 0 && level < kLevelCount ? kLevelNames[level] : "";
}

KySettingsManager::~KySettingsManager() { clearInstance(); }

void KySettingsManager::postInit() { setGraphicsLevel(m_defaultGraphicsLevel); }

std::string KySettingsManager::getPresetName(int32_t level) const {
    if (level < 0 || level >= kLevelCount) return std::string();
    // Preset names are limited to 63 characters.
    return (m_platformName + " " + getLevelName(level)).substr(0, 63);
}

void KySettingsManager::applyPreset(int32_t level) {
    if (KyConfigManager* config = KyConfigManager::instance()) config->setDevice(getPresetName(level));
}

void KySettingsManager::setGraphicsLevel(int32_t level) {
    m_graphicsLevel = std::max(std::min(level, m_highestGraphicsLevel), 0);
    applyPreset(m_graphicsLevel);
}

void KySettingsManager::applySplitScreenGraphicsLevel(int32_t views) {
    applyPreset(std::max(std::min(m_highestGraphicsLevel, m_graphicsLevel - views + 1), 0));
}
