// The settings screens' entities over a real configuration, storage and
// settings manager: the check boxes' and sliders' mappings onto their
// settings (the display scale after a second of stillness, a move and
// return writing nothing, the safe zone not saved), the touch method's
// steps and texts, the default groups (the saved bindings kept), the save
// without the cloud, and the career difficulty.
#include "Ky60HzSettingsEntity.h"
#include "KyCareerDifficultySettingsEntity.h"
#include "KyConfigManager.h"
#include "KyDisplayScaleSettingsEntity.h"
#include "KyEventManager.h"
#include "KyGameManager.h"
#include "KyInputManager.h"
#include "KyJsonReader.h"
#include "KyMusicVolumeSettingsEntity.h"
#include "KyParams.h"
#include "KyParseJson.h"
#include "KySafeZoneSettingsEntity.h"
#include "KySaveSettingsEntity.h"
#include "KyScopedComponent.h"
#include "KyScriptComponent.h"
#include "KySetDefaultSettingsEntity.h"
#include "KyStartupParams.h"
#include "KySteamSettingsManager.h"
#include "KyStorageManager.h"
#include "KyTickManager.h"
#include "KyTouchMethodSettingsEntity.h"
#include "KyUI.h"

#include <gtest/gtest.h>

#include <string>

namespace {
// A parse failure is recorded by EXPECT_TRUE but does not stop the caller, which still gets the
// container as the reader left it. The ASSERT_TRUE around initFromData in SetUp is what ends a
// test early.
KyJsonContainer settingsJson(const char* text) {
    KyJsonContainer out;
    EXPECT_TRUE(KyJsonReader().loadFromString(out, text));
    return out;
}

// The tests below depend on these numbers. Music volume's default of 0.8 is step 8 on a ten-bar
// slider, and the ranges 0.5 to 1 and 0.9 to 1 put 0.75 and 0.95 half way. The device levels run
// against ShaderLOD: Low takes 3 and Ultra takes 0.
const char* kSettingsConfig = R"({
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
    {"Name": "Gfx/SafeZone", "Type": "Float", "Default": 1.0, "Min": 0.9, "Max": 1, "Step": 0.01},
    {"Name": "Gfx/FlipInterval", "Type": "Int", "Default": 1, "Min": 0, "Max": 4, "Step": 1}],
  "Devices": {"Desktop Low": {"Gfx/ShaderLOD": 3}, "Desktop Medium": {"Gfx/ShaderLOD": 2},
              "Desktop High": {"Gfx/ShaderLOD": 1}, "Desktop Ultra": {"Gfx/ShaderLOD": 0}}})";

// Boost defaults to Button/A on the pad, so a test that saves Button/B can tell a kept binding
// from the default one.
const char* kSettingsInput = R"({
  "Axes": [{"Name": "Throttle"}],
  "Buttons": [{"Name": "Boost"}],
  "DefaultMapping": {"Steam": {
    "GamePad": {"Axes": {"Throttle": {"+": "+Axis/RIGHT_TRIGGER"}}, "Buttons": {"Boost": "Button/A"}},
    "Keyboard": {"Axes": {"Throttle": {"+": "Key/UP"}}, "Buttons": {"Boost": "Key/SPACE"}}}}})";

// A storage back end that counts its writes.
struct SettingsTestStorage : KyStorageManager::KyGameInterface {
    // The comma operator counts the call and then returns true, so the storage manager is told
    // that the write succeeded.
    bool save(const KyArray<uint8_t>&, const KyArray<uint8_t>&) override { return ++saves, true; }
    void cloudSave(const KyArray<uint8_t>&) override { ++cloudSaves; }
    int saves = 0, cloudSaves = 0;
};

// The holders start empty and SetUp fills them one by one, configuration before input, and both
// before the settings manager. Entities are locals of each test body, so they are destroyed before
// TearDown takes the managers away.
class SettingsEntitiesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The launch options are shared by the whole process, so they go back to their defaults
        // here and nothing set by an earlier test carries over.
        KyLaunchOptions::current() = KyLaunchOptions();
        tm.create();
        em.create();
        sm.create();
        config.create();
        // A fatal failure here leaves SetUp at once. GoogleTest then skips the test body but still
        // runs TearDown, which resets holders that were never filled.
        ASSERT_TRUE(config->initFromData(settingsJson(kSettingsConfig), ""));
        input.create();
        ASSERT_TRUE(input->initFromData(settingsJson(kSettingsInput), ""));
        settings.create();
        ASSERT_TRUE(settings->init(KySteamSettingsManager::kFeatureLevel11_0));
        settings->postInit();
        config->notifyChanges();
        ui.create();
    }
    // Components go in the reverse of their creation order, so each one is released while those
    // created before it still exist.
    void TearDown() override {
        ui.reset();
        settings.reset();
        input.reset();
        config.reset();
        sm.reset();
        em.reset();
        tm.reset();
    }
    // Sends the tick straight to the entity's event map, so time passes for this entity alone and
    // by exactly dt seconds. No real clock is involved.
    static void tick(KyEntity& e, float dt) {
        KyParams p;
        p.addFloat(dt);
        e.getEventMap().dispatch("OnUITick", p);
    }
    // Presses one pad button on the entity. Focus is requested and committed first, so the entity
    // holds it when the event arrives. On the sliders, button 2 takes one step down and button 3
    // one step up.
    void pad(KyEntity& e, int32_t button) {
        ui->setFocus(&e);
        ui->commitFocus(0.0f);
        KyParams p;
        p.addInt(button);
        p.addBool(true);
        p.addInt(0);
        e.getEventMap().dispatch("OnUIGamePad", p);
    }
    // Sets the property from JSON text. The tests call this before postLoad, so the slider already
    // knows its bar count when it loads its setting.
    static void setBars(KyEntity& e, int32_t count) {
        e.findProperty("Bar Count")->setValue(parse(std::to_string(count).c_str()), false);
    }
    // Each lit flag adds 1 to the sum, so the result is the number of lit bars.
    static int litBars(const KySliderEntity& s) {
        int n = 0;
        for (const KySliderEntity::Bar& bar : s.getBars()) n += bar.lit;
        return n;
    }

    KyScopedComponent<KyTickManager> tm;
    KyScopedComponent<KyEventManager> em;
    KyScopedComponent<KyStorageManager> sm;
    KyScopedComponent<KyConfigManager> config;
    KyScopedComponent<KyInputManager> input;
    KyScopedComponent<KySteamSettingsManager> settings;
    KyScopedComponent<KyUI> ui;
};
}  // namespace

TEST_F(SettingsEntitiesTest, TheSixtyHertzBoxIsCheckedOnlyAtOneAndWritesOneOrTwo) {
    Ky60HzSettingsEntity box;
    // 3 lies within the parameter's range but is neither of the values the box writes. It reads as
    // unchecked, so the first toggle goes to 1 and the second to 2.
    config->setInt("Gfx/FlipInterval", 3);  // only from data
    EXPECT_FALSE(box.getValue());
    box.toggle();
    EXPECT_EQ(config->getInt("Gfx/FlipInterval"), 1);
    EXPECT_TRUE(box.getValue());
    box.toggle();
    EXPECT_EQ(config->getInt("Gfx/FlipInterval"), 2);
}

TEST_F(SettingsEntitiesTest, TheDisplayScaleIsWrittenOnlyAfterASecondOfStillness) {
    config->setFloat("Composer/DisplayScale", 0.75f);
    KyDisplayScaleSettingsEntity slider;
    setBars(slider, 10);
    slider.postLoad();
    EXPECT_EQ(litBars(slider), 5) << "0.75 is half way between 0.5 and 1.0";

    // Five steps left and five back within the second: nothing is written,
    // however long it then stays.
    for (int i = 0; i < 5; ++i) pad(slider, 2);
    // The step is now 0, which would mean 0.5, but half a second is too short for it to be
    // written. The five presses that follow bring the step back to 5.
    tick(slider, 0.5f);
    for (int i = 0; i < 5; ++i) pad(slider, 3);
    for (int i = 0; i < 8; ++i) tick(slider, 0.25f);
    EXPECT_FLOAT_EQ(config->getFloat("Composer/DisplayScale"), 0.75f);

    // Down to 0 bars on a fresh slider: 0.5 after a second, not before.
    KyDisplayScaleSettingsEntity fresh;
    setBars(fresh, 10);
    fresh.postLoad();
    for (int i = 0; i < 5; ++i) pad(fresh, 2);
    // The step moves with the presses at once; it is the configuration that waits.
    EXPECT_EQ(fresh.getStep(), 0);
    tick(fresh, 0.9f);
    EXPECT_FLOAT_EQ(config->getFloat("Composer/DisplayScale"), 0.75f);
    // 0.9 and 0.1 add up to one second, and reaching it exactly is enough for the write.
    tick(fresh, 0.1f);
    EXPECT_FLOAT_EQ(config->getFloat("Composer/DisplayScale"), 0.5f);
    // Ten steps up from 0 reach the top, 0.5 + 10 x 0.05 = 1.0. A single tick of one second then
    // writes it.
    for (int i = 0; i < 10; ++i) pad(fresh, 3);
    tick(fresh, 1.0f);
    EXPECT_FLOAT_EQ(config->getFloat("Composer/DisplayScale"), 1.0f);
}

TEST_F(SettingsEntitiesTest, TheSafeZoneMapsOntoItsTenthAndIsNotSaved) {
    config->setFloat("Gfx/SafeZone", 0.95f);
    KySafeZoneSettingsEntity slider;
    setBars(slider, 10);
    slider.postLoad();
    // (0.95 - 0.9) / 0.1 is one half, so five of the ten bars are lit.
    EXPECT_EQ(litBars(slider), 5);
    for (int i = 0; i < 5; ++i) pad(slider, 3);
    // A tick of zero length is enough here, as this slider has no second of stillness to wait for.
    tick(slider, 0.0f);
    EXPECT_FLOAT_EQ(config->getFloat("Gfx/SafeZone"), 1.0f);
    // 0.95 differs from the default of 1.0, so the key's absence below cannot be put down to the
    // value being the default.
    config->setFloat("Gfx/SafeZone", 0.95f);
    em->broadcast("OnStorageManagerSave", KyParams());
    EXPECT_FALSE(sm->getSharedData()["Settings"].hasMember("Gfx/SafeZone")) << "a safe zone lasts one run";
}

TEST_F(SettingsEntitiesTest, AVolumeSliderWritesOnTheTickAfterEachStep) {
    KyMusicVolumeSettingsEntity slider;
    setBars(slider, 10);
    slider.postLoad();
    EXPECT_EQ(slider.getStep(), 8);
    // One step down from 8 is 7, which the next tick writes as 0.7.
    pad(slider, 2);
    EXPECT_FLOAT_EQ(config->getFloat("Settings/MusicVolume"), 0.8f) << "not before the tick";
    tick(slider, 0.0f);
    EXPECT_FLOAT_EQ(config->getFloat("Settings/MusicVolume"), 0.7f);
}

TEST_F(SettingsEntitiesTest, TheTouchMethodStepsWithinItsRangeAndNamesItsMethod) {
    KyTouchMethodSettingsEntity text;
    // The value is parsed as JSON, so a string needs its own quotes inside the literal.
    text.findProperty("Tilt String ID")->setValue(parse("\"Method_Tilt\""), false);
    text.findProperty("Touch B String ID")->setValue(parse("\"Method_TouchB\""), false);
    text.getScript()->fire("Prev");
    EXPECT_EQ(config->getInt("Settings/TouchMethod"), 0) << "Prev at the lowest";
    EXPECT_EQ(text.getText(), "@Method_Tilt");
    text.getScript()->fire("Next");
    text.getScript()->fire("Next");
    // From 0, the first two presses reach 2 and this third one is held there.
    text.getScript()->fire("Next");
    EXPECT_EQ(config->getInt("Settings/TouchMethod"), 2) << "Next at the highest";
    text.getScript()->fire("SetTouchA");
    EXPECT_EQ(config->getInt("Settings/TouchMethod"), 1);
    // 5 is past the last method, and the text is still that of Touch B.
    config->setInt("Settings/TouchMethod", 5);  // only from data
    EXPECT_EQ(text.getText(), "@Method_TouchB");
}

TEST_F(SettingsEntitiesTest, TheDefaultGroupsResetOnlyTheirKeysAndKeepTheSavedBindings) {
    settings->setGamePadMapEntry("Boost", "Button/B");
    // Every changed value differs from its default, so a reset shows. The flag says whether the
    // audio and graphics groups together cover the key: music volume goes from 0.2 back to 0.8,
    // while the safe zone stays at 0.92.
    const struct {
        const char* key;
        float changed;
        bool resetByAudioAndGraphics;
    } floats[] = {
        {"Settings/EffectVolume", 0.3f, true},
        {"Settings/MusicVolume", 0.2f, true},
        {"Composer/DisplayScale", 0.6f, true},
        {"Settings/SteeringSensitivity", 0.9f, false},
        {"Gfx/SafeZone", 0.92f, false},
    };
    for (const auto& f : floats) config->setFloat(f.key, f.changed);
    config->setInt("Gfx/FlipInterval", 2);
    config->setInt("Settings/TouchMethod", 2);
    config->setBool("Settings/CameraTilt", false);
    config->setBool("Settings/GamePadAutoThrottle", true);
    config->setBool("Settings/KeyboardCustomMap", true);

    KySetDefaultSettingsEntity none;
    none.getScript()->fire("Trigger");
    EXPECT_FLOAT_EQ(config->getFloat("Settings/EffectVolume"), 0.3f) << "every group off";

    KySetDefaultSettingsEntity audioAndGraphics;
    audioAndGraphics.findProperty("Audio")->setValue(parse("true"), false);
    audioAndGraphics.findProperty("Graphics")->setValue(parse("true"), false);
    audioAndGraphics.getScript()->fire("Trigger");
    for (const auto& f : floats)
        EXPECT_FLOAT_EQ(config->getFloat(f.key), f.resetByAudioAndGraphics ? config->getDefaultFloat(f.key) : f.changed)
            << f.key;
    EXPECT_EQ(config->getInt("Gfx/FlipInterval"), 1);
    EXPECT_EQ(settings->getGraphicsLevel(), settings->getDefaultGraphicsLevel());
    // These four belong to other groups and must still hold the values set above.
    EXPECT_EQ(config->getInt("Settings/TouchMethod"), 2);
    EXPECT_FALSE(config->getBool("Settings/CameraTilt"));
    EXPECT_TRUE(config->getBool("Settings/GamePadAutoThrottle"));
    EXPECT_TRUE(config->getBool("Settings/KeyboardCustomMap"));

    // Turned on now so that the pad group has two flags to clear, this one and the auto throttle
    // set earlier.
    config->setBool("Settings/GamePadCustomMap", true);
    KySetDefaultSettingsEntity pad;
    pad.findProperty("GamePadControls")->setValue(parse("true"), false);
    pad.getScript()->fire("Trigger");
    EXPECT_FALSE(config->getBool("Settings/GamePadCustomMap"));
    EXPECT_FALSE(config->getBool("Settings/GamePadAutoThrottle"));
    EXPECT_TRUE(config->getBool("Settings/KeyboardCustomMap")) << "the keyboard group is another";
    // The reset turns the custom map off without erasing its entries, so Boost still reads
    // Button/B and not the default Button/A.
    EXPECT_EQ(settings->getGamePadMapEntry("Boost"), "Button/B") << "the saved binding stays";
}

TEST_F(SettingsEntitiesTest, SavingWritesTheDocumentsWithoutTheCloud) {
    SettingsTestStorage storage;
    sm->setGameInterface(&storage);
    sm->setSavingEnabled(true);
    config->setFloat("Settings/MusicVolume", 0.4f);
    KySaveSettingsEntity save;
    save.getScript()->fire("Trigger");
    // One trigger makes one call to the back end, which receives both byte arrays together.
    EXPECT_EQ(storage.saves, 1);
    EXPECT_EQ(storage.cloudSaves, 0);
    EXPECT_FLOAT_EQ(sm->getSharedData()["Settings"]["Settings/MusicVolume"].asFloat(), 0.4f);
    // The back end is a local of this test while the storage manager lives until TearDown, so the
    // pointer must be cleared before the local goes out of scope.
    sm->setGameInterface(nullptr);
}

TEST_F(SettingsEntitiesTest, SetOnHardMakesGetTrueOnlyThere) {
    KyScopedComponent<KyGameManager> game;
    game.create();
    // The three entities differ only in their level and share the game manager's one difficulty,
    // so setting one changes what the others answer to Get.
    KyCareerDifficultySettingsEntity levels[3];
    const char* names[] = {"\"Easy\"", "\"Normal\"", "\"Hard\""};
    for (int i = 0; i < 3; ++i) levels[i].findProperty("Level")->setValue(parse(names[i]), false);
    levels[0].getScript()->fire("Set");
    EXPECT_EQ(game->getCareerDifficulty(), 0);
    levels[2].getScript()->fire("Set");
    EXPECT_EQ(game->getCareerDifficulty(), 2);
    // The difficulty is 2 by now, so Get is true for index 2 and false for the two others,
    // including Easy, which was set first.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(levels[i].getScript()->fire("Get").boolValue, i == 2) << names[i];
}
