// The graphics level the player chose: kept in the settings blob's "Settings"
// object, read back at start-up and on a reload of the shared data, and
// overridden by the launch option "GraphicsLevel".
#include "KyConfigManager.h"
#include "KyEventManager.h"
#include "KyJsonReader.h"
#include "KyScopedComponent.h"
#include "KyStartupParams.h"
#include "KySteamSettingsManager.h"
#include "KyStorageManager.h"
#include "KyTickManager.h"

#include <gtest/gtest.h>

namespace {

// Plays several program runs against one settings store, to check which graphics level and display
// scale each run ends up with. Storage and configuration live for the whole test, while start()
// replaces the settings manager, so what one run saved is what the next one reads. A launch option
// wins over a saved level, a saved level over the start level, and the start level over the
// device's default. Tests write the shared data or the launch options before start(), since the
// manager applies them on its way through post-init.
class KySettingsGraphicsLevelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The launch options are global to the process, so they are cleared here and again in
        // TearDown() to keep one test's options out of the next.
        KyLaunchOptions::current() = KyLaunchOptions();
        tm.create();
        em.create();
        sm.create();
        KyJsonContainer declarations;
        // The shader LOD runs against the level: Low (0) gives 3, Medium 2, High 1 and Ultra (3)
        // gives 0. Reading it back shows that a level was really applied to the configuration and
        // not just remembered.
        ASSERT_TRUE(KyJsonReader().loadFromString(declarations, R"({
          "Parameters": [{"Name": "Gfx/ShaderLOD", "Type": "Int", "Default": 0, "Min": 0, "Max": 3, "Step": 1},
                         {"Name": "Composer/DisplayScale", "Type": "Float", "Default": 1.0, "Min": 0.5,
                          "Max": 1.0, "Step": 0.05}],
          "Devices": {"Desktop Low": {"Gfx/ShaderLOD": 3}, "Desktop Medium": {"Gfx/ShaderLOD": 2},
                      "Desktop High": {"Gfx/ShaderLOD": 1}, "Desktop Ultra": {"Gfx/ShaderLOD": 0}}})"));
        config.create();
        ASSERT_TRUE(config->initFromData(declarations, ""));
    }
    void TearDown() override {
        // Taken down in the reverse order of creation, so the settings manager goes while the
        // managers it works with still exist.
        settings.reset();
        config.reset();
        sm.reset();
        em.reset();
        tm.reset();
        KyLaunchOptions::current() = KyLaunchOptions();
    }
    // A settings manager on an 11.0 device (default Ultra), through post-init;
    // with a start level as a run without a display gives one.
    void start(int32_t startLevel = -1) {
        // The old manager is gone before the new one is created, as between two runs; the shared
        // data in the storage manager survives.
        settings.reset();
        settings.create();
        ASSERT_TRUE(settings->init(KySteamSettingsManager::kFeatureLevel11_0));
        // Has to come before postInit(), which settles the level. The default of -1 means no start
        // level.
        settings->setStartLevel(startLevel);
        settings->postInit();
    }
    void save() { em->broadcast("OnStorageManagerSave", KyParams()); }
    bool levelSaved() {
        // Bound as const and asked with hasMember(), so that looking for the level cannot add it
        // to the data.
        const KyJsonContainer& shared = sm->getSharedData();
        return shared.hasMember("Settings") && shared["Settings"].hasMember("GraphicsLevel");
    }
    // Also used to write a level into a store that has none yet, so use levelSaved() to ask
    // whether one is there.
    KyJsonContainer& saved() { return sm->getSharedData()["Settings"]["GraphicsLevel"]; }

    KyScopedComponent<KyTickManager> tm;
    KyScopedComponent<KyEventManager> em;
    KyScopedComponent<KyStorageManager> sm;
    KyScopedComponent<KyConfigManager> config;
    KyScopedComponent<KySteamSettingsManager> settings;
};

TEST(KySettingsLevelNames, NamesInAnyCaseAndDigitsNameTheFourLevels) {
    struct Case {
        const char* text;
        bool ok;
        int32_t level;
    };
    // The whole text has to match, so "Lo", "Lowest" and "01" are refused. The 9 is the value set
    // before the call: a refused text must leave the output alone.
    const Case cases[] = {{"Low", true, 0},     {"medium", true, 1}, {"HIGH", true, 2},  {"Ultra", true, 3},
                          {"0", true, 0},       {"3", true, 3},      {"4", false, 9},    {"-1", false, 9},
                          {"", false, 9},       {"Lo", false, 9},    {"Lowest", false, 9}, {"01", false, 9}};
    for (const Case& c : cases) {
        int32_t level = 9;
        EXPECT_EQ(KySettingsManager::parseLevelName(c.text, level), c.ok) << c.text;
        EXPECT_EQ(level, c.level) << c.text;
    }
}

TEST_F(KySettingsGraphicsLevelTest, TheSavedLevelComesBackAndTheLaunchOptionOverridesIt) {
    start();
    EXPECT_EQ(settings->getGraphicsLevel(), KySettingsManager::kUltra);
    settings->setGraphicsLevel(KySettingsManager::kMedium);
    // The handler has run by the time broadcast() returns, so the saved value can be read on the
    // next line. Levels are stored as numbers, Medium as 1.
    em->broadcast("OnStorageManagerSave", KyParams());
    EXPECT_EQ(saved().asInt(), 1);

    start();
    EXPECT_EQ(settings->getGraphicsLevel(), KySettingsManager::kMedium);
    EXPECT_EQ(config->getInt("Gfx/ShaderLOD"), 2);

    // The store still holds Medium from the first run, so Low can only come from the option.
    KyLaunchOptions::current().set("GraphicsLevel", "low");
    start();
    EXPECT_EQ(settings->getGraphicsLevel(), KySettingsManager::kLow);
    EXPECT_EQ(config->getInt("Gfx/ShaderLOD"), 3);
    em->broadcast("OnStorageManagerSave", KyParams());
    EXPECT_EQ(saved().asInt(), 0) << "the next save keeps the launch option's level";
}

// The start level stands in for the default only: a saved level or the
// launch option wins; it is never saved, a level set afterwards is.
TEST_F(KySettingsGraphicsLevelTest, TheStartLevelGivesWayToASavedOrGivenLevelAndIsNotSaved) {
    start(KySettingsManager::kLow);
    EXPECT_EQ(settings->getGraphicsLevel(), KySettingsManager::kLow);
    EXPECT_EQ(config->getInt("Gfx/ShaderLOD"), 3);
    EXPECT_TRUE(settings->isAtStartLevel());
    save();
    EXPECT_FALSE(levelSaved()) << "a run at the start level leaves the next run its own default";
    // Re-applying sets the same level again but must not end the start-level state, or the next
    // save would write it.
    settings->reapplyGraphicsLevel();
    save();
    EXPECT_FALSE(levelSaved()) << "re-applying is no choice of level";
    // An explicit set ends that state, and from here on saves include the level.
    settings->setGraphicsLevel(KySettingsManager::kHigh);
    save();
    EXPECT_EQ(saved().asInt(), 2) << "a level the player sets is saved";

    start(KySettingsManager::kLow);
    EXPECT_EQ(settings->getGraphicsLevel(), KySettingsManager::kHigh) << "the saved level wins";
    EXPECT_FALSE(settings->isAtStartLevel());

    // The level saved above is removed so that the launch option competes with the start level
    // alone.
    sm->getSharedData()["Settings"].removeMember("GraphicsLevel");
    KyLaunchOptions::current().set("GraphicsLevel", "Medium");
    start(KySettingsManager::kLow);
    EXPECT_EQ(settings->getGraphicsLevel(), KySettingsManager::kMedium) << "the given level wins";
    save();
    EXPECT_EQ(saved().asInt(), 1);

    // A saved level of the wrong type names none: the start level holds.
    saved().putValue("Ultra");
    KyLaunchOptions::current() = KyLaunchOptions();
    // The saved text is "Ultra" and the start level Low, so a manager that took the text as a name
    // would end up at a different level.
    start(KySettingsManager::kLow);
    EXPECT_EQ(settings->getGraphicsLevel(), KySettingsManager::kLow);
    start();
    EXPECT_EQ(settings->getGraphicsLevel(), KySettingsManager::kUltra) << "without a start level: the default";
}

TEST(KySettingsDisplayScale, TheLaunchOptionTakesScalesOfTheGraphicsScreensRange) {
    // Both ends of the range, 0.5 and 1, are accepted. Trailing characters are refused, and so is
    // "nan", which is neither below nor above a limit. A refused text leaves the output at the -1
    // set before the call.
    const std::pair<const char*, bool> cases[] = {{"0.5", true},  {"0.75", true}, {"1", true},    {"1.0", true},
                                                  {"0.49", false}, {"1.01", false}, {"0", false},   {"-1", false},
                                                  {"", false},     {"half", false}, {"0.5x", false}, {"nan", false}};
    for (const auto& [text, ok] : cases) {
        float scale = -1.0f;
        EXPECT_EQ(KySettingsManager::parseDisplayScale(text, scale), ok) << text;
        if (!ok) EXPECT_EQ(scale, -1.0f) << text;
    }
}

TEST_F(KySettingsGraphicsLevelTest, TheDisplayScaleOptionOverridesTheSavedScaleAndIsSaved) {
    sm->getSharedData()["Settings"]["Composer/DisplayScale"].putValue(0.8f);
    start();
    EXPECT_FLOAT_EQ(config->getFloat("Composer/DisplayScale"), 0.8f);
    KyLaunchOptions::current().set("DisplayScale", "0.5");
    start();
    EXPECT_FLOAT_EQ(config->getFloat("Composer/DisplayScale"), 0.5f);
    em->broadcast("OnStorageManagerSave", KyParams());
    EXPECT_FLOAT_EQ(sm->getSharedData()["Settings"]["Composer/DisplayScale"].asFloat(), 0.5f);
    // 2 is above the maximum of 1, so the option is ignored. The 0.5 expected below is the scale
    // saved by the run before, not the default of 1.
    KyLaunchOptions::current().set("DisplayScale", "2");
    start();
    EXPECT_FLOAT_EQ(config->getFloat("Composer/DisplayScale"), 0.5f) << "a bad option leaves the saved scale";
}

TEST_F(KySettingsGraphicsLevelTest, ABadOrOutOfRangeSavedLevelLeavesADefinedLevel) {
    // High is 2 and the default is 3, so a text wrongly read as a level name would show.
    saved().putValue("High");
    start();
    EXPECT_EQ(settings->getGraphicsLevel(), KySettingsManager::kUltra) << "not a number: the default stays";
    saved().putValue(42);
    start();
    EXPECT_EQ(settings->getGraphicsLevel(), KySettingsManager::kUltra) << "clamped to the highest";
    // Clamped to 0, which is Low. Falling back to the default would give Ultra, so this case tells
    // clamping from ignoring.
    saved().putValue(-3);
    start();
    EXPECT_EQ(settings->getGraphicsLevel(), KySettingsManager::kLow);
    sm->getSharedData()["Settings"].putValue(7);  // not an object
    start();
    EXPECT_EQ(settings->getGraphicsLevel(), KySettingsManager::kUltra);
    // Saving has to turn the plain number 7 back into an object before it can hold the level, here
    // Ultra as 3.
    em->broadcast("OnStorageManagerSave", KyParams());
    EXPECT_EQ(saved().asInt(), 3) << "a save replaces what was not an object";
}

TEST_F(KySettingsGraphicsLevelTest, AReloadedSettingsBlobAppliesItsLevel) {
    start();
    KyJsonContainer document;
    document["Settings"]["GraphicsLevel"].putValue(2);
    KyArray<uint8_t> blob;
    ASSERT_TRUE(KyStorageManager::writeBlob(document, blob));
    // Loading the blob applies the level at once, with no restart or tick in between: 2 is High,
    // which sets the shader LOD to 1.
    sm->loadSharedData(blob.data(), uint32_t(blob.size()));
    EXPECT_EQ(settings->getGraphicsLevel(), KySettingsManager::kHigh);
    EXPECT_EQ(config->getInt("Gfx/ShaderLOD"), 1);
}

}  // namespace
