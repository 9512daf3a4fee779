/*
 * Moves the player's options between the configuration manager's typed settings, the JSON
 * "Settings" object in shared storage, and the graphics level held here. One table, kOptions,
 * drives the defaults, the saves and the loads, so an entry there takes part in all three.
 * Start-up works in layers, each set over the last: defaults, saved values, launch options, then a
 * start level if neither of those two named one. Control maps sit beside the options in the same
 * JSON and are turned into mapping objects when they go to the input manager.
 */
#include "KySettingsManager.h"

#include "KyConfigManager.h"
#include "KyInputManager.h"
#include "KyJsonContainer.h"
#include "KyLog.h"
#include "KyStartupParams.h"
#include "KyStorageManager.h"
#include "KySys.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

namespace {
constexpr const char* kLevelNames[] = {"Low", "Medium", "High", "Ultra"};
// getLevelName and parseLevelName index the table up to kLevelCount, so the table and the enum
// must grow together.
static_assert(std::size(kLevelNames) == KySettingsManager::kLevelCount);
constexpr const char* kTouchMethodNames[] = {"Tilt", "TouchA", "TouchB"};
static_assert(std::size(kTouchMethodNames) == KySettingsManager::kTouchMethodCount);

constexpr const char* kTouchMethodKey = "Settings/TouchMethod";
constexpr const char* kDisplayScaleKey = "Composer/DisplayScale";
constexpr const char* kGamePadCustomMapKey = "Settings/GamePadCustomMap";
constexpr const char* kKeyboardCustomMapKey = "Settings/KeyboardCustomMap";

// The kind picks both the configuration type and the saved form. A touch method is an integer in
// the configuration but a name in the save; the graphics level is not a configuration setting at
// all.
enum class Kind { kBool, kInt, kFloat, kTouchMethod, kGraphicsLevel };
struct Option {
    const char* key;
    Kind kind;
};
// The options in the order they are saved.
constexpr Option kOptions[] = {
    {kTouchMethodKey, Kind::kTouchMethod},
    {"Settings/SteeringSensitivity", Kind::kFloat},
    {"Settings/CameraTilt", Kind::kBool},
    {"Settings/GamePadAutoThrottle", Kind::kBool},
    {"Settings/KeyboardAutoThrottle", Kind::kBool},
    {kGamePadCustomMapKey, Kind::kBool},
    {kKeyboardCustomMapKey, Kind::kBool},
    {"Settings/EffectVolume", Kind::kFloat},
    {"Settings/MusicVolume", Kind::kFloat},
    {KySettingsManager::kGraphicsLevelMember, Kind::kGraphicsLevel},
    {kDisplayScaleKey, Kind::kFloat},
    {"Gfx/FlipInterval", Kind::kInt},
};

bool equalsIgnoringCase(const std::string& a, const char* b) {
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    // Both texts must end together: "Low" against "Lower" leaves the loop with no mismatch but
    // fails here.
    return i == a.size() && !b[i];
}

// Whether ConfigDB declares the option (the graphics level is this service's own).
bool declared(KyConfigManager& config, const Option& o) {
    switch (o.kind) {
    case Kind::kBool: return config.findBool(o.key) != nullptr;
    case Kind::kInt:
    case Kind::kTouchMethod: return config.findInt(o.key) != nullptr;
    case Kind::kFloat: return config.findFloat(o.key) != nullptr;
    case Kind::kGraphicsLevel: return false;
    }
    return false;
}

// Sets a declared option back to its default.
void setDefault(KyConfigManager& config, const Option& o) {
    // An undeclared option is skipped, which also covers the graphics level; its default is set
    // through setGraphicsLevel.
    if (!declared(config, o)) return;
    switch (o.kind) {
    case Kind::kBool: config.setBool(o.key, config.getDefaultBool(o.key)); break;
    case Kind::kInt:
    case Kind::kTouchMethod: config.setInt(o.key, config.getDefaultInt(o.key)); break;
    case Kind::kFloat: config.setFloat(o.key, config.getDefaultFloat(o.key)); break;
    case Kind::kGraphicsLevel: break;
    }
}

bool isAxisControl(const char* control) { return control[0] == '+' || control[0] == '-'; }

// The default binding of a control in a mapping object; the first of a list.
const KyJsonContainer& defaultBinding(const KyJsonContainer& mapping, const char* control) {
    // The sign is split off as the direction: "+Steering" is looked up as Axes, "Steering", "+",
    // while "Boost" is looked up as Buttons, "Boost". buildMapping writes the same layout.
    const KyJsonContainer& value = isAxisControl(control)
                                       ? mapping["Axes"][control + 1][std::string(1, control[0])]
                                       : mapping["Buttons"][control];
    return value.getType() == KyJsonContainer::kArray ? value[0] : value;
}
}  // namespace

const std::array<const char*, KySettingsManager::kControlCount> KySettingsManager::kControlNames = {
    "+Throttle",    "+Brake",       "+Steering",    "-Steering",    "-LeftStuntX", "+LeftStuntX", "-LeftStuntY",
    "+LeftStuntY",  "-RightStuntX", "+RightStuntX", "-RightStuntY", "+RightStuntY", "-UIRotate",  "+UIRotate",
    "Boost",        "Recover",      "Stunt",        "ReverseCam",   "UIAction1",   "UIAction2"};

const char* KySettingsManager::getLevelName(int32_t level) {
    return level >= 0 && level < kLevelCount ? kLevelNames[level] : "";
}

const char* KySettingsManager::getTouchMethodName(int32_t method) {
    return method >= 0 && method < kTouchMethodCount ? kTouchMethodNames[method] : "";
}

bool KySettingsManager::parseLevelName(const std::string& text, int32_t& level) {
    // Digits must match as the whole text, so "2" gives 2 but "02" gives nothing.
    for (int32_t i = 0; i < kLevelCount; ++i)
        if (equalsIgnoringCase(text, kLevelNames[i]) || text == std::string(1, char('0' + i))) {
            level = i;
            return true;
        }
    return false;
}

KySettingsManager::KySettingsManager() {
    s_instance = this;
    // Without a configuration manager at this point no handlers are added and the touch method
    // stays 0, so that manager has to be created first.
    if (KyConfigManager* config = KyConfigManager::instance()) {
        config->addIntHandler(kTouchMethodKey, this, [this](int32_t v) { m_touchMethod = v; });
        config->addBoolHandler(kGamePadCustomMapKey, this, [this](bool v) { applyGamePadSetting(v); });
        config->addBoolHandler(kKeyboardCustomMapKey, this, [this](bool v) { applyKeyboardSetting(v); });
        // Picks up the value already in place, so m_touchMethod does not depend on a later change.
        if (const int32_t* method = config->findInt(kTouchMethodKey)) m_touchMethod = *method;
    }
}

KySettingsManager::~KySettingsManager() {
    // The handlers capture this object, so they must be gone before it is; the pointer passed at
    // registration is the key that removes them.
    if (KyConfigManager* config = KyConfigManager::instance()) {
        config->removeIntHandler(kTouchMethodKey, this);
        config->removeBoolHandler(kGamePadCustomMapKey, this);
        config->removeBoolHandler(kKeyboardCustomMapKey, this);
    }
    clearInstance();
}

bool KySettingsManager::init() {
    m_eventMap.registerHandler("OnStorageManagerSave", [this](const KyParams&) { saveSettings(); });
    m_eventMap.registerHandler("OnStorageManagerSharedDataChanged", [this](const KyParams&) { loadSettings(); });
    return true;
}

void KySettingsManager::postInit() {
    // Defaults come first because loadSettings leaves an option alone when its member is missing
    // or unusable.
    if (KyConfigManager* config = KyConfigManager::instance())
        for (const Option& o : kOptions) setDefault(*config, o);
    setGraphicsLevel(m_defaultGraphicsLevel);
    // The maps are completed before loading, since loading can switch a custom map on and its
    // handler then applies the saved map.
    mergeDefaultMaps();
    // Cleared just before the two steps that can set it, so the test below sees only what this
    // start-up's saved settings and launch options named.
    m_levelNamed = false;
    loadSettings();
    applyLaunchOption();
    if (!m_levelNamed && m_startLevel >= 0) {
        setGraphicsLevel(m_startLevel);
        // Must follow setGraphicsLevel, which clears this flag; in the other order the start level
        // would be saved like a chosen one.
        m_atStartLevel = true;
        kyLog("settings: graphics level %s to start with (not saved)\n", getLevelName(m_graphicsLevel));
    }
}

bool KySettingsManager::parseDisplayScale(const std::string& text, float& scale) {
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // The whole text has to be a number: "0.75" passes, "0.75x" stops at the "x" and fails. The
    // range test is negated so that a NaN, for which both comparisons are false, is refused too.
    if (text.empty() || !end || *end || !(value >= 0.5 && value <= 1.0)) return false;
    scale = float(value);
    return true;
}

void KySettingsManager::applyLaunchOption() {
    std::string text;
    if (KyLaunchOptions::current().lookup(kLaunchOption, text)) {
        int32_t level = 0;
        if (!parseLevelName(text, level)) {
            kyLog("settings: unknown graphics level '%s'; keeping %s\n", text.c_str(), getLevelName(m_graphicsLevel));
        } else {
            setGraphicsLevel(level);
            // Set even when the level was lowered to the highest one: asking for 3 where the
            // highest is 2 gives 2 and still keeps the start level from being used.
            m_levelNamed = true;
            if (m_graphicsLevel != level)
                kyLog("settings: graphics level %s is above this device's highest; using %s\n", getLevelName(level),
                      getLevelName(m_graphicsLevel));
        }
    }
    // After the level, whose device values could hold a scale of their own.
    float scale = 1.0f;
    if (KyLaunchOptions::current().lookup(kDisplayScaleOption, text) && parseDisplayScale(text, scale))
        if (KyConfigManager* config = KyConfigManager::instance()) config->setFloat(kDisplayScaleKey, scale);
}

KyJsonContainer* KySettingsManager::settingsObject(bool create) const {
    KyStorageManager* storage = KyStorageManager::instance();
    if (!storage) return nullptr;
    KyJsonContainer& shared = storage->getSharedData();
    // A lookup without create gives null when the member is absent, and tests for it before the
    // indexing below, so readers need not expect a "Settings" object to exist. The pointer
    // returned refers into the storage manager's data and is not owned by the caller.
    if (!create && (!shared.getObject() || !shared.hasMember(kSettingsObject))) return nullptr;
    KyJsonContainer& settings = shared[kSettingsObject];
    if (settings.getObject()) return &settings;
    if (!create) return nullptr;
    // Also reached when "Settings" exists but is not an object; a caller that is about to write
    // needs an object in its place.
    settings.makeObject();
    return &settings;
}

void KySettingsManager::saveSettings() {
    KyJsonContainer* settings = settingsObject(true);
    if (!settings) return;
    KyConfigManager* config = KyConfigManager::instance();
    for (const Option& o : kOptions) {
        if (o.kind == Kind::kGraphicsLevel) {
            // At the start level the member is left untouched rather than removed, unlike the
            // default-valued options below.
            if (!m_atStartLevel) (*settings)[o.key].putValue(int(m_graphicsLevel));
            continue;
        }
        // An option ConfigDB does not declare is left as it was saved.
        if (!config || !declared(*config, o)) continue;
        KyJsonContainer& member = (*settings)[o.key];
        bool isDefault = true;
        switch (o.kind) {
        case Kind::kBool: {
            const bool v = config->getBool(o.key);
            // The assignment inside the condition records the result for the removal after the
            // switch; the break leaves only the switch, not the loop.
            if ((isDefault = v == config->getDefaultBool(o.key))) break;
            member.putValue(v);
            break;
        }
        case Kind::kInt: {
            const int32_t v = config->getInt(o.key);
            if ((isDefault = v == config->getDefaultInt(o.key))) break;
            member.putValue(int(v));
            break;
        }
        case Kind::kFloat: {
            const float v = config->getFloat(o.key);
            if ((isDefault = v == config->getDefaultFloat(o.key))) break;
            member.putValue(v);
            break;
        }
        case Kind::kTouchMethod: {
            const int32_t v = config->getInt(o.key);
            // A value outside the three names is not saved.
            if ((isDefault = v == config->getDefaultInt(o.key) || !*getTouchMethodName(v))) break;
            // Saved as text, 1 as "TouchA" for example, which loadSettings matches back to its
            // index.
            member.putValue(getTouchMethodName(v));
            break;
        }
        case Kind::kGraphicsLevel: break;
        }
        if (isDefault) settings->removeMember(o.key);
    }
}

void KySettingsManager::loadSettings() {
    const KyJsonContainer* found = settingsObject(false);
    if (!found) return;
    const KyJsonContainer& settings = *found;
    KyConfigManager* config = KyConfigManager::instance();
    for (const Option& o : kOptions) {
        if (!settings.hasMember(o.key)) continue;
        // The graphics level is let through without a configuration manager because it is stored
        // in this object.
        if (o.kind != Kind::kGraphicsLevel && (!config || !declared(*config, o))) continue;
        const KyJsonContainer& member = settings[o.key];
        switch (o.kind) {
        case Kind::kBool:
            if (member.getType() == KyJsonContainer::kBool && config) config->setBool(o.key, member.asBool());
            break;
        case Kind::kInt:
            if (member.getType() == KyJsonContainer::kInt && config) config->setInt(o.key, member.asInt());
            break;
        case Kind::kFloat: {
            float v = 0.0f;
            // Booleans are ruled out by type; any other member counts if getValue can give a float
            // from it.
            if (member.getType() != KyJsonContainer::kBool && member.getValue(v) && config) config->setFloat(o.key, v);
            break;
        }
        case Kind::kTouchMethod:
            if (member.getType() != KyJsonContainer::kString || !config) break;
            // The match is exact, including case; a name not in the table sets nothing and the
            // current method stays.
            for (int32_t m = 0; m < kTouchMethodCount; ++m)
                if (member.asString() == kTouchMethodNames[m]) config->setInt(o.key, m);
            break;
        case Kind::kGraphicsLevel: {
            int saved = 0;
            if (member.getType() != KyJsonContainer::kInt || !member.getValue(saved)) {
                kyLog("settings: the saved graphics level is not an integer; keeping %s\n",
                      getLevelName(m_graphicsLevel));
                break;
            }
            // An integer out of range is clamped, not refused: with a highest level of 2, a saved
            // 9 becomes 2 and a saved -1 becomes 0. The level stands before the display scale and
            // the flip interval in kOptions, so their saved values are set over the preset's.
            setGraphicsLevel(saved);
            m_levelNamed = true;
            break;
        }
        }
    }
}

void KySettingsManager::resetKeys(std::initializer_list<const char*> keys) {
    KyConfigManager* config = KyConfigManager::instance();
    if (!config) return;
    for (const char* key : keys)
        for (const Option& o : kOptions)
            if (std::strcmp(o.key, key) == 0) setDefault(*config, o);
}

void KySettingsManager::resetAudioSettings() { resetKeys({"Settings/EffectVolume", "Settings/MusicVolume"}); }
void KySettingsManager::resetGamePadSettings() { resetKeys({"Settings/GamePadAutoThrottle", kGamePadCustomMapKey}); }
void KySettingsManager::resetKeyboardSettings() {
    resetKeys({"Settings/KeyboardAutoThrottle", kKeyboardCustomMapKey});
}
void KySettingsManager::resetTouchSettings() {
    resetKeys({kTouchMethodKey, "Settings/SteeringSensitivity", "Settings/CameraTilt"});
}
void KySettingsManager::resetGraphicsSettings() {
    // The level goes first so that the two defaults below are set over its preset. It also ends
    // the unsaved start level, so the next save writes the level.
    setGraphicsLevel(m_defaultGraphicsLevel);
    resetKeys({kDisplayScaleKey, "Gfx/FlipInterval"});
}

std::string KySettingsManager::getMapEntry(const char* member, const char* control) const {
    const KyJsonContainer* settings = settingsObject(false);
    if (!settings || !settings->hasMember(member)) return std::string();
    const KyJsonContainer& value = (*settings)[member][control];
    // A missing or non-text binding reads as "", so callers cannot tell it from a saved empty
    // text.
    return value.getType() == KyJsonContainer::kString ? value.asString() : std::string();
}

void KySettingsManager::setMapEntry(const char* member, const char* control, const std::string& binding) {
    KyJsonContainer* settings = settingsObject(true);
    if (!settings) return;
    KyJsonContainer& map = (*settings)[member];
    // The first binding stored creates the map; a member of another type is made an object before
    // it is indexed.
    if (!map.getObject()) map.makeObject();
    map[control].putValue(binding);
}

std::string KySettingsManager::getGamePadMapEntry(const char* control) const {
    return getMapEntry(kGamePadMapMember, control);
}
std::string KySettingsManager::getKeyboardMapEntry(const char* control) const {
    return getMapEntry(kKeyboardMapMember, control);
}

void KySettingsManager::setGamePadMapEntry(const char* control, const std::string& binding) {
    setMapEntry(kGamePadMapMember, control, binding);
    applyGamePadMap();
}

void KySettingsManager::setKeyboardMapEntry(const char* control, const std::string& binding) {
    setMapEntry(kKeyboardMapMember, control, binding);
    applyKeyboardMap();
}

void KySettingsManager::buildMapping(const KyJsonContainer& map, KyJsonContainer& mapping) {
    // Starting from an empty object drops earlier content, and a map without bindings still gives
    // an object.
    mapping.clear();
    mapping.makeObject();
    for (const char* control : kControlNames) {
        const KyJsonContainer& binding = map[control];
        // Controls without a text binding are left out. A "+Throttle" bound to "X" becomes Axes,
        // "Throttle", "+" with the value "X".
        if (binding.getType() != KyJsonContainer::kString) continue;
        if (isAxisControl(control))
            mapping["Axes"][control + 1][std::string(1, control[0])].putValue(binding.asString());
        else
            mapping["Buttons"][control].putValue(binding.asString());
    }
}

void KySettingsManager::applyMap(const char* member, int32_t set) {
    KyInputManager* input = KyInputManager::instance();
    const KyJsonContainer* settings = settingsObject(false);
    if (!input || !settings) return;
    KyJsonContainer mapping;
    buildMapping((*settings)[member], mapping);
    input->applyMapping(set, mapping);
}

void KySettingsManager::applyGamePadMap() { applyMap(kGamePadMapMember, KyInputManager::kGamePadSet); }
void KySettingsManager::applyKeyboardMap() { applyMap(kKeyboardMapMember, KyInputManager::kKeyboardSet); }

void KySettingsManager::applyGamePadSetting(bool on) {
    // The default mapping is applied in both cases: switching the option off returns to it, and
    // switching it on lays the saved map over it.
    if (KyInputManager* input = KyInputManager::instance()) input->applyPadMapping(KyInputManager::kGamePadSet);
    if (on) applyGamePadMap();
}

void KySettingsManager::applyKeyboardSetting(bool on) {
    if (KyInputManager* input = KyInputManager::instance()) input->applyPadMapping(KyInputManager::kKeyboardSet);
    if (on) applyKeyboardMap();
}

void KySettingsManager::mergeDefaultMap(const KyJsonContainer& defaults, KyJsonContainer& map) {
    if (!map.getObject()) map.makeObject();
    for (const char* control : kControlNames) {
        // Any text counts as a binding, even an empty one, so a control saved as "" is not filled
        // again from the defaults.
        if (map[control].getType() == KyJsonContainer::kString) continue;
        const KyJsonContainer& binding = defaultBinding(defaults, control);
        if (binding.getType() == KyJsonContainer::kString) map[control].putValue(binding.asString());
    }
}

void KySettingsManager::mergeDefaultMaps() {
    KyInputManager* input = KyInputManager::instance();
    KyJsonContainer* settings = settingsObject(true);
    if (!input || !settings) return;
    mergeDefaultMap(input->defaultMapping(KyInputManager::kGamePadSet), (*settings)[kGamePadMapMember]);
    mergeDefaultMap(input->defaultMapping(KyInputManager::kKeyboardSet), (*settings)[kKeyboardMapMember]);
}

int32_t KySettingsManager::getTouchMethod() const {
    const KySys* sys = KySys::instance();
    if (!sys || !sys->touchPresent) return kTilt;
    // Only the answer changes; m_touchMethod keeps the tilt choice, and saves read the option from
    // the configuration.
    if (m_touchMethod == kTilt && !sys->accelerometerPresent) return kTouchA;
    return m_touchMethod;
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
    // The lower bound is applied last, so the result is never negative.
    m_graphicsLevel = std::max(std::min(level, m_highestGraphicsLevel), 0);
    // Any level set through here counts as chosen and is written by the next save; postInit sets
    // the flag again for a start level.
    m_atStartLevel = false;
    applyPreset(m_graphicsLevel);
}

void KySettingsManager::applySplitScreenGraphicsLevel(int32_t views) {
    // With level 3 and highest 3, two views give 3 - 2 + 1 = 2, and six views give -2, raised to
    // 0. m_graphicsLevel is not touched, so reapplyGraphicsLevel can bring back the full preset
    // afterwards.
    applyPreset(std::max(std::min(m_highestGraphicsLevel, m_graphicsLevel - views + 1), 0));
}
