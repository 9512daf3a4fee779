/*
 * Keeps one clamped graphics level and turns it into a preset name handed to the configuration
 * manager. Each change to the stored level goes through setGraphicsLevel, so the clamp and the
 * preset stay in step; only the split-screen call applies a preset without storing its level.
 * Handlers tie the level to the storage manager's broadcasts: it is copied into the shared data on
 * a save and read back after a reload.
 */
#include "KySettingsManager.h"

#include "KyConfigManager.h"
#include "KyLog.h"
#include "KyStartupParams.h"
#include "KyStorageManager.h"

#include <algorithm>
#include <cctype>

namespace {
constexpr const char* kLevelNames[] = {"Low", "Medium", "High", "Ultra"};
// Both lookups below index the names up to kLevelCount, so a new level without a name must stop
// the build.
static_assert(std::size(kLevelNames) == KySettingsManager::kLevelCount);

bool equalsIgnoringCase(const std::string& a, const char* b) {
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    // Equal only when both texts end together: "Hig" matches "High" for three characters but
    // leaves 'h' over.
    return i == a.size() && !b[i];
}
}  // namespace

const char* KySettingsManager::getLevelName(int32_t level) {
    return level >= 0 && level < kLevelCount ? kLevelNames[level] : "";
}

bool KySettingsManager::parseLevelName(const std::string& text, int32_t& level) {
    // The digit form is exactly one character: "2" gives kHigh, "02" is refused.
    for (int32_t i = 0; i < kLevelCount; ++i)
        if (equalsIgnoringCase(text, kLevelNames[i]) || text == std::string(1, char('0' + i))) {
            level = i;
            return true;
        }
    return false;
}

KySettingsManager::~KySettingsManager() { clearInstance(); }

bool KySettingsManager::init() {
    m_eventMap.registerHandler("OnStorageManagerSave", [this](const KyParams&) { saveSettings(); });
    m_eventMap.registerHandler("OnStorageManagerSharedDataChanged", [this](const KyParams&) { loadSettings(); });
    return true;
}

// The order sets the precedence: each step overwrites the level of the one before, and a step that
// finds nothing leaves it standing.
void KySettingsManager::postInit() {
    setGraphicsLevel(m_defaultGraphicsLevel);
    loadSettings();
    applyLaunchOption();
}

void KySettingsManager::applyLaunchOption() {
    std::string text;
    if (!KyLaunchOptions::current().lookup(kLaunchOption, text)) return;
    int32_t level = 0;
    if (!parseLevelName(text, level)) {
        kyLog("settings: unknown graphics level '%s'; keeping %s\n", text.c_str(), getLevelName(m_graphicsLevel));
        return;
    }
    setGraphicsLevel(level);
    // A parsed level is already 0 to 3, so a difference here means the clamp lowered it: "Ultra"
    // with a highest level of 1 stores 1.
    if (m_graphicsLevel != level)
        kyLog("settings: graphics level %s is above this device's highest; using %s\n", getLevelName(level),
              getLevelName(m_graphicsLevel));
}

void KySettingsManager::saveSettings() {
    KyStorageManager* storage = KyStorageManager::instance();
    if (!storage) return;
    KyJsonContainer& settings = storage->getSharedData()[kSettingsObject];
    // Made an object only when it isn't one yet, so other members already saved in it survive.
    if (!settings.getObject()) settings.makeObject();
    settings[kGraphicsLevelMember].putValue(int(m_graphicsLevel));
}

void KySettingsManager::loadSettings() {
    KyStorageManager* storage = KyStorageManager::instance();
    if (!storage) return;
    const KyJsonContainer& shared = storage->getSharedData();
    // A run without saved settings leaves here and keeps the current level.
    if (!shared.getObject() || !shared.hasMember(kSettingsObject)) return;
    const KyJsonContainer& settings = shared[kSettingsObject];
    if (!settings.getObject() || !settings.hasMember(kGraphicsLevelMember)) return;
    int saved = 0;
    if (!settings[kGraphicsLevelMember].getValue(saved)) {
        kyLog("settings: the saved graphics level is not a number; keeping %s\n", getLevelName(m_graphicsLevel));
        return;
    }
    // A saved number out of range is clamped, not rejected: 7 with a highest level of 2 becomes 2.
    setGraphicsLevel(saved);
}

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
    // With stored level 3, two views give 3 - 2 + 1 = 2 and six give -2, raised to 0.
    applyPreset(std::max(std::min(m_highestGraphicsLevel, m_graphicsLevel - views + 1), 0));
}
