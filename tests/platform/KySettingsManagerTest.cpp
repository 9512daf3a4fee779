// The player's options beyond the graphics level: only values that differ
// from their defaults are saved, the touch method by name, the resets, the
// control maps completed from the input data's defaults and applied to the
// input manager, and the split-screen presets.
#include "KyConfigManager.h"
#include "KyEventManager.h"
#include "KyInputManager.h"
#include "KyJsonReader.h"
#include "KyScopedComponent.h"
#include "KyStartupParams.h"
#include "KySteamSettingsManager.h"
#include "KyStorageManager.h"
#include "KyTickManager.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// EXPECT rather than ASSERT, because an ASSERT needs a void function; a text that doesn't parse
// fails the test but still yields a container.
KyJsonContainer parseText(const char* text) {
    KyJsonContainer out;
    EXPECT_TRUE(KyJsonReader().loadFromString(out, text));
    return out;
}

// The defaults every check measures against, for example 0.8 for MusicVolume and 1 for
// FlipInterval. The four device presets give ShaderLOD four different values, 3, 2, 1 and 0, so
// reading that one parameter tells which preset was applied last.
const char* kConfig = R"({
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
  "Devices": {"Desktop Low": {"Gfx/ShaderLOD": 3}, "Desktop Medium": {"Gfx/ShaderLOD": 2},
              "Desktop High": {"Gfx/ShaderLOD": 1}, "Desktop Ultra": {"Gfx/ShaderLOD": 0}}})";

// Brake has no default on either device, Stunt has a list on the pad and nothing on the keyboard,
// and the keyboard Throttle lists two keys. The map tests need these gaps and lists, so filling
// them in would change what they prove.
const char* kInput = R"({
  "Axes": [{"Name": "Throttle"}, {"Name": "Brake"}, {"Name": "Steering"}],
  "Buttons": [{"Name": "Boost"}, {"Name": "Stunt"}],
  "DefaultMapping": {"Steam": {
    "GamePad": {"Axes": {"Throttle": {"+": "+Axis/RIGHT_TRIGGER"}, "Steering": {"+": "+Axis/LEFT_STICK_X",
                "-": "-Axis/LEFT_STICK_X"}},
                "Buttons": {"Boost": "Button/A", "Stunt": ["Button/LEFT_SHOULDER", "Button/RIGHT_SHOULDER"]}},
    "Keyboard": {"Axes": {"Throttle": {"+": ["Key/UP", "Key/W"]}, "Steering": {"+": "Key/RIGHT",
                 "-": "Key/LEFT"}},
                 "Buttons": {"Boost": "Key/SPACE"}}}}})";

class KySettingsManagerTest : public ::testing::Test {
protected:
    // Launch options are static state shared by all tests, so they go back to their defaults
    // before a manager is created. The settings manager is left out here on purpose: a test can
    // plant saved values through stored() first and then call start().
    void SetUp() override {
        KyLaunchOptions::current() = KyLaunchOptions();
        tm.create();
        em.create();
        sm.create();
        config.create();
        ASSERT_TRUE(config->initFromData(parseText(kConfig), ""));
        input.create();
        ASSERT_TRUE(input->initFromData(parseText(kInput), ""));
    }
    // The reverse of the creation order, so the settings manager goes while the managers it works
    // with still exist.
    void TearDown() override {
        settings.reset();
        input.reset();
        config.reset();
        sm.reset();
        em.reset();
        tm.reset();
    }
    // One run of the game as far as the settings are concerned. Only the settings manager is
    // replaced; storage and config live on, so whatever save() wrote is what the next start()
    // reads. The closing notifyChanges() is the same call the custom map test makes after flipping
    // its flag, and it lets listeners see the values just loaded.
    void start(int32_t featureLevel = KySteamSettingsManager::kFeatureLevel11_0) {
        settings.reset();
        settings.create();
        ASSERT_TRUE(settings->init(featureLevel));
        settings->postInit();
        config->notifyChanges();
    }
    // The settings are written in answer to this event, so the tests need neither a storage back
    // end nor a file.
    void save() { em->broadcast("OnStorageManagerSave", KyParams()); }
    KyJsonContainer& stored() { return sm->getSharedData()["Settings"]; }
    // The first binding of a pad-0 axis direction or button in a set.
    KyInputManager::KyBinding axisBinding(const char* axis, bool positive, int32_t set) {
        // An unknown axis gives a default binding instead of a null dereference, so the comparison
        // that follows decides the test.
        const KyInputManager::KyAxisState* a = input->findAxis(0, axis);
        return a ? (positive ? a->positive : a->negative)[set][0] : KyInputManager::KyBinding();
    }
    // The expected text goes through the input manager's own parser, so tests name controls just
    // as the JSON does. Only type and index are compared.
    static bool same(const KyInputManager::KyBinding& b, const char* text) {
        const KyInputManager::KyBinding e = KyInputManager::parseBinding(text);
        return b.type == e.type && b.index == e.index;
    }

    // Declared in creation order: members are destroyed in reverse, which matches TearDown().
    KyScopedComponent<KyTickManager> tm;
    KyScopedComponent<KyEventManager> em;
    KyScopedComponent<KyStorageManager> sm;
    KyScopedComponent<KyConfigManager> config;
    KyScopedComponent<KyInputManager> input;
    KyScopedComponent<KySteamSettingsManager> settings;
};

TEST_F(KySettingsManagerTest, OnlyValuesOffTheirDefaultsAreSavedAndTheTouchMethodByName) {
    start();
    config->setFloat("Settings/MusicVolume", 0.3f);
    config->setInt("Settings/TouchMethod", KySettingsManager::kTouchA);
    config->setBool("Settings/CameraTilt", false);
    // Zero is off the default of 1, so it has to be stored; a check for non-zero values instead of
    // a comparison with the default would lose it.
    config->setInt("Gfx/FlipInterval", 0);
    save();
    EXPECT_FLOAT_EQ(stored()["Settings/MusicVolume"].asFloat(), 0.3f);
    EXPECT_EQ(stored()["Settings/TouchMethod"].asString(), "TouchA");
    EXPECT_FALSE(stored()["Settings/CameraTilt"].asBool());
    EXPECT_EQ(stored()["Gfx/FlipInterval"].asInt(), 0);
    EXPECT_FALSE(stored().hasMember("Settings/EffectVolume"));
    // Level 3 is Ultra, the default for feature level 11_0, and it is stored all the same, unlike
    // the parameters around it.
    EXPECT_EQ(stored()["GraphicsLevel"].asInt(), 3) << "always written";

    // The earlier save left 0.3 in the document. Merely skipping a default value would leave that
    // entry to be loaded next time, so the save has to remove it.
    config->setFloat("Settings/MusicVolume", 0.8f);
    save();
    EXPECT_FALSE(stored().hasMember("Settings/MusicVolume")) << "back at its default: removed";

    // The next run reads them back; values of the wrong kind are passed over.
    stored()["Settings/SteeringSensitivity"].putValue(1);
    // Two values of the wrong kind, a string for a float and below it 2.5 for an int. The integer
    // 1 planted above for a float is the one mismatch that is accepted.
    stored()["Settings/EffectVolume"].putValue("loud");
    stored()["Gfx/FlipInterval"].putValue(2.5f);
    start();
    EXPECT_EQ(config->getInt("Settings/TouchMethod"), KySettingsManager::kTouchA);
    EXPECT_FALSE(config->getBool("Settings/CameraTilt"));
    EXPECT_FLOAT_EQ(config->getFloat("Settings/SteeringSensitivity"), 1.0f) << "an integer is a float";
    EXPECT_FLOAT_EQ(config->getFloat("Settings/EffectVolume"), 1.0f);
    // The config manager still held 0 from before the restart, so 1 shows that a rejected entry
    // ends at the default and not at the leftover value.
    EXPECT_EQ(config->getInt("Gfx/FlipInterval"), 1) << "a float is no int";

    // The parameter still holds kTouchA from the run before, so the expected 0 also proves that
    // the old value does not linger.
    stored()["Settings/TouchMethod"].putValue("Swipe");
    start();
    EXPECT_EQ(config->getInt("Settings/TouchMethod"), 0) << "an unknown name is ignored";
}

// Values from several groups are changed first and the groups are then reset one at a time, so a
// reset that reaches too far shows up in the checks between the calls.
TEST_F(KySettingsManagerTest, ResetsPutTheirGroupBack) {
    start();
    config->setFloat("Settings/EffectVolume", 0.1f);
    config->setFloat("Settings/MusicVolume", 0.1f);
    config->setBool("Settings/KeyboardAutoThrottle", true);
    config->setInt("Gfx/FlipInterval", 3);
    // Low applies "Desktop Low" and moves ShaderLOD to 3, so the 0 expected at the end can only
    // come from the graphics reset applying a preset again.
    settings->setGraphicsLevel(KySettingsManager::kLow);
    settings->resetAudioSettings();
    EXPECT_FLOAT_EQ(config->getFloat("Settings/EffectVolume"), 1.0f);
    EXPECT_FLOAT_EQ(config->getFloat("Settings/MusicVolume"), 0.8f);
    EXPECT_TRUE(config->getBool("Settings/KeyboardAutoThrottle")) << "not in the audio group";
    settings->resetKeyboardSettings();
    EXPECT_FALSE(config->getBool("Settings/KeyboardAutoThrottle"));
    settings->resetGraphicsSettings();
    EXPECT_EQ(settings->getGraphicsLevel(), KySettingsManager::kUltra);
    EXPECT_EQ(config->getInt("Gfx/ShaderLOD"), 0) << "the default level's preset";
    EXPECT_EQ(config->getInt("Gfx/FlipInterval"), 1);
}

TEST_F(KySettingsManagerTest, ASavedLevelAboveTheDevicesHighestAndSplitScreenPresets) {
    // Planted before start(), as the level is read while the manager starts. At 10_0 the highest
    // level is Medium, so 3 comes down to 1.
    stored()["GraphicsLevel"].putValue(3);
    start(KySteamSettingsManager::kFeatureLevel10_0);
    EXPECT_EQ(settings->getGraphicsLevel(), KySettingsManager::kMedium);

    // The same document under a higher feature level gives Ultra, so the clamp above did not lower
    // the player's choice for good.
    start();
    EXPECT_EQ(settings->getGraphicsLevel(), KySettingsManager::kUltra);
    // Four views first, then two: from Ultra they give Low (3) and High (1). Had the second call
    // started from the preset then active, Low, it could not have arrived at High.
    settings->applySplitScreenGraphicsLevel(4);
    EXPECT_EQ(config->getInt("Gfx/ShaderLOD"), 3) << "Desktop Low";
    settings->applySplitScreenGraphicsLevel(2);
    EXPECT_EQ(config->getInt("Gfx/ShaderLOD"), 1) << "Desktop High";
    EXPECT_EQ(settings->getGraphicsLevel(), KySettingsManager::kUltra) << "the stored level stays";
    settings->reapplyGraphicsLevel();
    EXPECT_EQ(config->getInt("Gfx/ShaderLOD"), 0);
}

TEST_F(KySettingsManagerTest, MissingControlsComeFromTheDefaultsAndSavedOnesStay) {
    // Brake has no default in kInput, so only the saved entry can answer for it. Boost does have
    // one, Button/A, so reading Button/B proves that completing the map leaves saved entries
    // alone. Axis directions are keyed with a sign, buttons by plain name.
    stored()["GamePadMap"]["+Brake"].putValue("+Axis/LEFT_TRIGGER");
    stored()["GamePadMap"]["Boost"].putValue("Button/B");
    start();
    EXPECT_EQ(settings->getGamePadMapEntry("+Throttle"), "+Axis/RIGHT_TRIGGER") << "from Axes/Throttle/+";
    EXPECT_EQ(settings->getGamePadMapEntry("+Brake"), "+Axis/LEFT_TRIGGER");
    EXPECT_EQ(settings->getGamePadMapEntry("Boost"), "Button/B") << "a saved binding is never replaced";
    EXPECT_EQ(settings->getGamePadMapEntry("Stunt"), "Button/LEFT_SHOULDER") << "the first of a list";
    // A control that kInput does not know at all gives an empty string, not a failure.
    EXPECT_EQ(settings->getGamePadMapEntry("Recover"), "") << "no default, no saved binding";
    EXPECT_EQ(settings->getKeyboardMapEntry("+Throttle"), "Key/UP");
    EXPECT_EQ(settings->getKeyboardMapEntry("-Steering"), "Key/LEFT");
}

TEST_F(KySettingsManagerTest, TheCustomMapFlagAppliesTheSavedMapOverTheDefault) {
    // The keyboard map lives under KeyboardMap_v2 while the pad map lives under GamePadMap;
    // planted under any other key, this binding would not reach the input manager.
    stored()["KeyboardMap_v2"]["+Throttle"].putValue("Key/I");
    stored()["Settings/KeyboardCustomMap"].putValue(true);
    start();
    EXPECT_TRUE(same(axisBinding("Throttle", true, KyInputManager::kKeyboardSet), "Key/I"));
    // The saved map holds only +Throttle. The other directions were filled in from the defaults,
    // so a partly saved map leaves no control unbound that has a default.
    EXPECT_TRUE(same(axisBinding("Steering", false, KyInputManager::kKeyboardSet), "Key/LEFT"));

    // Only the flag changes; the saved Key/I stays in the map while the input manager goes back to
    // the default, the first key of the list.
    config->setBool("Settings/KeyboardCustomMap", false);
    config->notifyChanges();
    EXPECT_TRUE(same(axisBinding("Throttle", true, KyInputManager::kKeyboardSet), "Key/UP")) << "default again";

    // Remapping applies at once, whatever the flag says.
    settings->setGamePadMapEntry("+Throttle", "Button/X");
    // GamePadCustomMap is still at its default of false, and no notifyChanges() runs between the
    // call and this check.
    EXPECT_TRUE(same(axisBinding("Throttle", true, KyInputManager::kGamePadSet), "Button/X"));
    EXPECT_EQ(settings->getGamePadMapEntry("+Throttle"), "Button/X");
}

}  // namespace
