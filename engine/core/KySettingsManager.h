#pragma once
// Base of the player's options service, a component of the game list. This
// part holds the graphics level: levels 0 "Low" to 3 "Ultra", each a
// configuration preset named "<platform> <level>" (for example "Desktop High")
// applied through the configuration manager. The platform's class names the
// platform and chooses the highest and the default level.
//
// The chosen level is kept in the shared data (the settings blob) as the
// integer "GraphicsLevel" of its "Settings" object, written on every save
// and read back at post-init and whenever the shared data is reloaded. The
// launch option "GraphicsLevel" (a level name or 0–3) overrides the saved
// level at post-init, and the next save keeps it. Main thread only.
#include "KyEventMap.h"
#include "KySystemComponent.h"

#include <cstdint>
#include <string>

class KySettingsManager : public KySystemComponent {
public:
    enum GraphicsLevel : int32_t { kLow = 0, kMedium = 1, kHigh = 2, kUltra = 3, kLevelCount = 4 };
    static const char* getLevelName(int32_t level);
    // "Low", "Medium", "High", "Ultra" (any case) or "0" to "3"; false for
    // anything else, leaving `level` unchanged.
    static bool parseLevelName(const std::string& text, int32_t& level);
    static constexpr const char* kLaunchOption = "GraphicsLevel";
    static constexpr const char* kSettingsObject = "Settings";
    static constexpr const char* kGraphicsLevelMember = "GraphicsLevel";

    static KySettingsManager* instance() { return s_instance; }

    // Registers the save and reload handlers with the event manager.
    virtual bool init();
    // Starts at the default level, then the saved level, then the launch
    // option's (each clamped, the last one's preset applied).
    void postInit() override;

    // Clamps to [0, highest], stores the level and applies its preset.
    void setGraphicsLevel(int32_t level);
    void reapplyGraphicsLevel() { setGraphicsLevel(m_graphicsLevel); }
    // For a split screen of 2 to 6 views: the preset of the stored level less
    // views − 1, within [0, highest]; the stored level stays.
    void applySplitScreenGraphicsLevel(int32_t views);

    // The shared data's "Settings" object: "GraphicsLevel" always written; a
    // saved level that is not an integer is ignored (logged).
    void saveSettings();
    void loadSettings();

    const std::string& getPlatformName() const { return m_platformName; }
    int32_t getGraphicsLevel() const { return m_graphicsLevel; }
    int32_t getHighestGraphicsLevel() const { return m_highestGraphicsLevel; }
    int32_t getDefaultGraphicsLevel() const { return m_defaultGraphicsLevel; }
    // The preset name of a level, "" for a level outside 0–3.
    std::string getPresetName(int32_t level) const;

protected:
    KySettingsManager() { s_instance = this; }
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

    inline static KySettingsManager* s_instance = nullptr;
    KyEventMap m_eventMap;
    int32_t m_graphicsLevel = 0;
};
