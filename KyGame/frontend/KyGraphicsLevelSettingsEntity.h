#pragma once
// One graphics level ("Level": "Low" 0, "Medium" 1, "High" 2, "Ultra" 3) on
// the graphics screen: "Set" selects it through the settings manager, which
// clamps it to the device's highest level and applies its preset at once;
// "Get" answers whether it is the current level and "Supported" whether the
// device offers it. The screen shows the current level and display scale
// through the text macros "GRAPHICS_LEVEL" (the text of "Graphics_<level
// name>") and "DISPLAY_SCALE" (a percentage), published at post-load and
// whenever this entity or the performance test changes them. Invisible;
// main thread only.
#include "KyEntity.h"

#include <cstdint>

class KyScriptComponent;

class KyGraphicsLevelSettingsEntity : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;

    KyGraphicsLevelSettingsEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    void onPostLoad() override { publishMacros(); }

    void apply();
    bool isCurrent() const;
    bool isSupported() const;

    int32_t getLevel() const { return m_level; }
    void setLevel(int32_t level) { m_level = level; }
    KyScriptComponent* getScript() const { return m_script; }

    static constexpr const char* kLevelMacro = "GRAPHICS_LEVEL";
    static constexpr const char* kScaleMacro = "DISPLAY_SCALE";
    static void publishMacros();

private:
    int32_t m_level = 0;
    KyScriptComponent* m_script;
};
