// libs: ky_frontend
// The stored control maps of the settings blob ("GamePadMap" and
// "KeyboardMap_v2" of "Settings", any binding texts) as text: whatever loads
// is completed from the defaults, captioned for every control of both
// devices as the controls screens show them, rebuilt into mappings and
// applied to the input manager, with one binding stored over it as a
// capture would.
#include "KyConfigManager.h"
#include "KyEventManager.h"
#include "KyInputManager.h"
#include "KyInputRemappingEntity.h"
#include "KyJsonReader.h"
#include "KySteamSettingsManager.h"
#include "KyStorageManager.h"
#include "KyStringDB.h"
#include "KyTickManager.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {
const char* kControlMapDeclarations = R"({
  "Parameters": [
    {"Name": "Settings/GamePadCustomMap", "Type": "Bool", "Default": true},
    {"Name": "Settings/KeyboardCustomMap", "Type": "Bool", "Default": true}]})";

// The defaults mix single strings with arrays and leave gaps on purpose of coverage: LeftStuntX,
// UIRotate and UIAction1 have no binding on either device, and Steering and Stunt have none on the
// keyboard.
const char* kControlMapInputDB = R"({
  "Axes": [{"Name": "Throttle"}, {"Name": "Steering"}, {"Name": "LeftStuntX"}, {"Name": "UIRotate"}],
  "Buttons": [{"Name": "Boost"}, {"Name": "Stunt"}, {"Name": "UIAction1"}],
  "DefaultMapping": {"Steam": {
    "GamePad": {"Axes": {"Throttle": {"+": "+Axis/RIGHT_TRIGGER"}, "Steering": {"+": "+Axis/LEFT_STICK_X",
                "-": "-Axis/LEFT_STICK_X"}}, "Buttons": {"Boost": "Button/A", "Stunt": ["Button/X", "Button/Y"]}},
    "Keyboard": {"Axes": {"Throttle": {"+": ["Key/UP", "Key/W"]}}, "Buttons": {"Boost": "Key/SPACE"}}}}})";

// Only a few bindings have a caption here; Key/UP, Key/W, Button/X and Button/Y have no string of
// their own, so the caption lookup also meets missing names.
const char* kControlMapStrings = R"({"Strings": {"Control_Image_Key": "[key]", "Control_Key_SPACE": "Space",
  "Control_Axis_LEFT_STICK_X": "Left stick", "Control_Button_A": "A"}})";

struct ControlMapWorld {
    ControlMapWorld() {
        KyTickManager::create()->init();
        KyEventManager::create()->init();
        KyStorageManager::create();
        KyJsonContainer doc;
        KyJsonReader().loadFromString(doc, kControlMapDeclarations);
        KyConfigManager::create()->initFromData(doc, "");
        KyJsonReader().loadFromString(doc, kControlMapInputDB);
        KyInputManager::create()->initFromData(doc, "");
        KyJsonReader().loadFromString(doc, kControlMapStrings);
        KyStringDB::create()->applyDocument(doc);
    }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Built on the first input and kept for all later ones, unlike the settings manager below,
    // which is created and deleted for each input.
    static ControlMapWorld world;
    KyJsonContainer doc;
    // The length is passed along because the bytes need not end in a zero. Text that fails to
    // parse returns before the shared data is touched.
    if (!KyJsonReader().loadFromString(doc, std::string(reinterpret_cast<const char*>(data), size))) return 0;
    // Replaces the whole entry, so nothing an earlier input stored under it carries over, and does
    // so before the settings manager is created.
    KyStorageManager::instance()->getSharedData()["Settings"] = doc;

    KySteamSettingsManager* settings = KySteamSettingsManager::create();
    settings->init(KySteamSettingsManager::kFeatureLevel11_0);
    settings->postInit();
    KyConfigManager::instance()->notifyChanges();
    {
        // One row serves every pair of device and control. The block destroys it before the
        // settings manager is deleted.
        KyInputRemappingEntity row;
        row.setUnassignedString("Controls_Unassigned");
        for (int32_t type : {KyInputRemappingEntity::kGamePad, KyInputRemappingEntity::kKeyboard}) {
            row.setInputType(type);
            for (const char* control : KySettingsManager::kControlNames) {
                row.setChannel(control);
                row.getText();
            }
        }
    }
    settings->applyGamePadMap();
    settings->applyKeyboardMap();
    // The bindings cross over: the keyboard's text goes to the gamepad map and the gamepad's to
    // the keyboard map, so each setter gets text meant for the other device.
    const std::string stored = settings->getKeyboardMapEntry("Boost");
    settings->setGamePadMapEntry("Boost", stored);
    settings->setKeyboardMapEntry("+Steering", settings->getGamePadMapEntry("Stunt"));
    KyInputManager::instance()->tick(1.0f / 60.0f);
    // Called while the object still exists; the next input then creates its own instance.
    settings->resetInstance();
    delete settings;
    return 0;
}
