// libs: ky_platform
// The "Settings" object of the settings blob as text: any bytes must load or
// fail cleanly; whatever loads is restored (options, graphics level, both
// control maps completed from the defaults and applied to the input
// manager), saved again and restored once more.
#include "KyConfigManager.h"
#include "KyEventManager.h"
#include "KyInputManager.h"
#include "KyJsonReader.h"
#include "KySteamSettingsManager.h"
#include "KyStorageManager.h"
#include "KyTickManager.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {
// Every default lies inside its own Min and Max. The two device presets set only Gfx/ShaderLOD:
// Desktop Low to 3, the top of its range, and Desktop Ultra to 0, the same as the default.
const char* kDeclarations = R"({
  "Parameters": [
    {"Name": "Gfx/ShaderLOD", "Type": "Int", "Default": 0, "Min": 0, "Max": 3, "Step": 1},
    {"Name": "Settings/EffectVolume", "Type": "Float", "Default": 1.0, "Min": 0, "Max": 1, "Step": 0.1},
    {"Name": "Settings/MusicVolume", "Type": "Float", "Default": 0.8, "Min": 0, "Max": 1, "Step": 0.1},
    {"Name": "Settings/SteeringSensitivity", "Type": "Float", "Default": 0.5, "Min": 0, "Max": 1, "Step": 0.1},
    {"Name": "Settings/CameraTilt", "Type": "Bool", "Default": true},
    {"Name": "Settings/GamePadAutoThrottle", "Type": "Bool", "Default": false},
    {"Name": "Settings/KeyboardAutoThrottle", "Type": "Bool", "Default": false},
    {"Name": "Settings/GamePadCustomMap", "Type": "Bool", "Default": false},
    {"Name": "Settings/KeyboardCustomMap", "Type": "Bool", "Default": false},
    {"Name": "Settings/TouchMethod", "Type": "Int", "Default": 0, "Min": 0, "Max": 2, "Step": 1},
    {"Name": "Composer/DisplayScale", "Type": "Float", "Default": 1.0, "Min": 0.5, "Max": 1, "Step": 0.05},
    {"Name": "Gfx/FlipInterval", "Type": "Int", "Default": 1, "Min": 0, "Max": 4, "Step": 1}],
  "Devices": {"Desktop Low": {"Gfx/ShaderLOD": 3}, "Desktop Ultra": {"Gfx/ShaderLOD": 0}}})";

// The defaults mix the shapes a mapping can take: a single name, a list of two (Stunt, keyboard
// Throttle), and an axis with both signs or only "+". LeftStuntX, UIRotate and UIAction1 have no
// default at all, and the keyboard also lacks Steering and Stunt, so completing a map from the
// defaults meets controls with nothing to fill in.
const char* kInputDB = R"({
  "Axes": [{"Name": "Throttle"}, {"Name": "Steering"}, {"Name": "LeftStuntX"}, {"Name": "UIRotate"}],
  "Buttons": [{"Name": "Boost"}, {"Name": "Stunt"}, {"Name": "UIAction1"}],
  "DefaultMapping": {"Steam": {
    "GamePad": {"Axes": {"Throttle": {"+": "+Axis/RIGHT_TRIGGER"}, "Steering": {"+": "+Axis/LEFT_STICK_X",
                "-": "-Axis/LEFT_STICK_X"}}, "Buttons": {"Boost": "Button/A", "Stunt": ["Button/X", "Button/Y"]}},
    "Keyboard": {"Axes": {"Throttle": {"+": ["Key/UP", "Key/W"]}}, "Buttons": {"Boost": "Key/SPACE"}}}}})";

struct World {
    World() {
        KyTickManager::create()->init();
        KyEventManager::create()->init();
        KyStorageManager::create();
        KyJsonContainer doc;
        KyJsonReader().loadFromString(doc, kDeclarations);
        KyConfigManager::create()->initFromData(doc, "");
        // The same container is reused, so the parameters must already have been handed to the
        // config manager.
        KyJsonReader().loadFromString(doc, kInputDB);
        KyInputManager::create()->initFromData(doc, "");
    }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Built on the first input and kept for the whole process, so later inputs run on the same
    // managers.
    static World world;
    KyJsonContainer doc;
    if (!KyJsonReader().loadFromString(doc, std::string(reinterpret_cast<const char*>(data), size))) return 0;
    // Text that does not parse has already returned, so the stored settings change only for a
    // readable document.
    KyStorageManager::instance()->getSharedData()["Settings"] = doc;

    KySteamSettingsManager* settings = KySteamSettingsManager::create();
    // The input's length also picks the variant: size 9 gives level 10_0 here and graphics level 9
    // % 7 = 2 below, while size 16 gives 11_0 with the same 2.
    settings->init(size % 2 ? KySteamSettingsManager::kFeatureLevel10_0 : KySteamSettingsManager::kFeatureLevel11_0);
    settings->postInit();
    KyConfigManager::instance()->notifyChanges();
    settings->applyGamePadSetting(true);
    settings->applyKeyboardSetting(true);
    for (const char* control : KySettingsManager::kControlNames) settings->getKeyboardMapEntry(control);
    settings->applySplitScreenGraphicsLevel(int32_t(size % 7));
    // Saving comes before the second load, so that load follows a save and not just the raw input.
    KyEventManager::instance()->broadcast("OnStorageManagerSave", KyParams());
    settings->loadSettings();
    KyInputManager::instance()->tick(1.0f / 60.0f);
    // Unlike the managers in World, this one is made anew for each input, so it gives up its place
    // as the instance before it is deleted.
    settings->resetInstance();
    delete settings;
    return 0;
}
