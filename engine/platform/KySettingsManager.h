#pragma once
// Base of the player's options service, a component of the game list: audio
// volumes, steering and camera options, auto-throttle and custom control
// maps for the game pad and the keyboard, the touch control method, the
// graphics level with the display scale and the flip interval. The options
// are typed settings of the configuration manager ("ConfigDB" declares
// their defaults and ranges); this service keeps the ones that differ from
// their defaults in the "Settings" object of the storage manager's shared
// data (the settings blob), written on every "OnStorageManagerSave" and read
// back at post-init and on "OnStorageManagerSharedDataChanged".
//
// Graphics levels 0 "Low" to 3 "Ultra" are configuration presets named
// "<platform> <level>" (for example "Desktop High"); the platform's class
// names the platform and chooses the highest and the default level. The
// launch option "GraphicsLevel" (a level name or 0–3) overrides the saved
// level at post-init, and the next save keeps it. A start level (a run
// without a display starts at the lowest) stands in for the default when
// neither names a level, and is not saved.
//
// Control maps: "GamePadMap" and "KeyboardMap_v2" in "Settings" hold one
// binding text per control (the twenty names of kControlNames). At post-init
// the missing controls are filled from the input data's default mappings;
// while "Settings/GamePadCustomMap" or "Settings/KeyboardCustomMap" is on,
// the saved map is applied over the default mapping of its set. Main thread
// only.
#include "KyEventMap.h"
#include "KySystemComponent.h"

#include <array>
#include <cstdint>
#include <string>

class KyJsonContainer;

class KySettingsManager : public KySystemComponent {
public:
    enum GraphicsLevel : int32_t { kLow = 0, kMedium = 1, kHigh = 2, kUltra = 3, kLevelCount = 4 };
    enum TouchMethod : int32_t { kTilt = 0, kTouchA = 1, kTouchB = 2, kTouchMethodCount = 3 };
    static constexpr int32_t kControlCount = 20;
    // In the order they are converted; "+"/"-" name an axis direction, the
    // others buttons.
    static const std::array<const char*, kControlCount> kControlNames;
    static const char* getLevelName(int32_t level);
    // "Low", "Medium", "High", "Ultra" (any case) or "0" to "3"; false for
    // anything else, leaving `level` unchanged.
    static bool parseLevelName(const std::string& text, int32_t& level);
    // "Tilt", "TouchA", "TouchB"; "" outside 0–2.
    static const char* getTouchMethodName(int32_t method);
    static constexpr const char* kLaunchOption = "GraphicsLevel";
    // The display scale a launch option gives (0.5 to 1, the graphics screen's
    // range), kept in the settings like the level.
    static constexpr const char* kDisplayScaleOption = "DisplayScale";
    // The launch option's text as a display scale; false for anything else,
    // leaving `scale` unchanged.
    static bool parseDisplayScale(const std::string& text, float& scale);
    static constexpr const char* kSettingsObject = "Settings";
    static constexpr const char* kGraphicsLevelMember = "GraphicsLevel";
    static constexpr const char* kGamePadMapMember = "GamePadMap";
    static constexpr const char* kKeyboardMapMember = "KeyboardMap_v2";

    static KySettingsManager* instance() { return s_instance; }

    // Registers the save and reload handlers with the event manager.
    virtual bool init();
    // Every option to its default, the graphics level to the default level,
    // the default control maps merged into the saved ones, then the saved
    // options and the launch options' level and display scale.
    void postInit() override;

    // The level post-init starts at when neither the saved settings nor the
    // launch option name one (-1: the default level). A level so chosen is
    // left out of the saves until a level is set.
    void setStartLevel(int32_t level) { m_startLevel = level; }
    int32_t getStartLevel() const { return m_startLevel; }
    // True while the level is the unsaved start level.
    bool isAtStartLevel() const { return m_atStartLevel; }

    // Clamps to [0, highest], stores the level and applies its preset.
    void setGraphicsLevel(int32_t level);
    void reapplyGraphicsLevel() { applyPreset(m_graphicsLevel); }
    // For a split screen of 2 to 6 views: the preset of the stored level less
    // views − 1, within [0, highest]; the stored level stays.
    void applySplitScreenGraphicsLevel(int32_t views);

    // Writes the options that differ from their defaults into "Settings"
    // and removes the others; "GraphicsLevel" is always written but at the
    // start level.
    void saveSettings();
    // Reads "Settings": a member that is absent or of the wrong type leaves
    // its option as it is.
    void loadSettings();

    // The settings screens' default buttons.
    void resetAudioSettings();
    void resetGamePadSettings();
    void resetKeyboardSettings();
    void resetTouchSettings();
    void resetGraphicsSettings();

    // The saved binding of a control; "" when none.
    std::string getGamePadMapEntry(const char* control) const;
    std::string getKeyboardMapEntry(const char* control) const;
    // Stores the binding and applies the whole saved map as the set's
    // mapping, whatever the custom-map option says.
    void setGamePadMapEntry(const char* control, const std::string& binding);
    void setKeyboardMapEntry(const char* control, const std::string& binding);
    // The saved map as the input manager's mapping 0 or 1.
    void applyGamePadMap();
    void applyKeyboardMap();
    // The custom-map options' change handlers: the default mapping of the
    // set, then the saved map over it when `on`.
    void applyGamePadSetting(bool on);
    void applyKeyboardSetting(bool on);
    // Copies each control's default binding into the saved maps where they
    // have none (the first of a list); saved bindings stay.
    void mergeDefaultMaps();

    // Map helpers on plain documents. mergeDefaultMap fills `map` from a
    // mapping object {"Axes": {axis: {"+", "-"}}, "Buttons": {name}};
    // buildMapping turns a saved map into such an object.
    static void mergeDefaultMap(const KyJsonContainer& defaults, KyJsonContainer& map);
    static void buildMapping(const KyJsonContainer& map, KyJsonContainer& mapping);

    // 0 without a touch screen; otherwise the touch method, "Tilt" giving
    // "TouchA" without a tilt sensor.
    int32_t getTouchMethod() const;

    const std::string& getPlatformName() const { return m_platformName; }
    int32_t getGraphicsLevel() const { return m_graphicsLevel; }
    int32_t getHighestGraphicsLevel() const { return m_highestGraphicsLevel; }
    int32_t getDefaultGraphicsLevel() const { return m_defaultGraphicsLevel; }
    // The preset name of a level, "" for a level outside 0–3.
    std::string getPresetName(int32_t level) const;

protected:
    KySettingsManager();
    ~KySettingsManager() override;
    void clearInstance() {
        if (s_instance == this) s_instance = nullptr;
    }
    void applyPreset(int32_t level);

    std::string m_platformName = "Invalid";
    int32_t m_highestGraphicsLevel = 0;
    int32_t m_defaultGraphicsLevel = 0;

private:
    void applyLaunchOption();
    void resetKeys(std::initializer_list<const char*> keys);
    KyJsonContainer* settingsObject(bool create) const;
    std::string getMapEntry(const char* member, const char* control) const;
    void setMapEntry(const char* member, const char* control, const std::string& binding);
    void applyMap(const char* member, int32_t set);

    inline static KySettingsManager* s_instance = nullptr;
    KyEventMap m_eventMap;
    int32_t m_touchMethod = 0;
    int32_t m_graphicsLevel = 0;
    int32_t m_startLevel = -1;
    bool m_atStartLevel = false;
    // Set when the saved settings or the launch option name a level.
    bool m_levelNamed = false;
};
