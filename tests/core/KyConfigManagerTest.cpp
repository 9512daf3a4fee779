/*
 * Exercises a settings store that is filled from JSON declarations, keeps bool, int and float
 * values under string keys, and tells registered handlers when a value changes. The fixture builds
 * a fresh manager from an in-memory document before each of its tests, which then drive it through
 * setters, device overrides and notifyChanges(). A setter only stores; handlers run in the later
 * pass, which works from the value last notified. The final test stands outside the fixture and
 * loads the shipped data folder through the file component.
 */
#include "KyConfigManager.h"
#include "KyHash.h"
#include "KyJsonReader.h"
#include "KyPosixFile.h"
#include "KyScopedComponent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {
// Gfx/SafeZone leaves out its range members and Odd/Lower spells its type in lower case, so both
// paths have a declaration to run on. IntForFloat gives each of its settings a literal of the
// wrong kind: 1 for the float, 3.0 for the int and 1 for the bool.
const char* kData = R"({
  "Parameters": [
    {"Name": "Effects/HBAO", "Type": "Bool", "Default": true},
    {"Name": "Gfx/FlipInterval", "Type": "Int", "Default": 1, "Min": 0, "Max": 4, "Step": 1},
    {"Name": "Water/Detail", "Type": "Float", "Default": 1.0, "Min": 0.0, "Max": 1.0, "Step": 0.25},
    {"Name": "Gfx/SafeZone", "Type": "Float", "Default": 0.0},
    {"Name": "Odd/Lower", "Type": "bool", "Default": true}
  ],
  "Devices": {
    "Low": {"Effects/HBAO": false, "Gfx/FlipInterval": 2, "Water/Detail": 0.5},
    "IntForFloat": {"Water/Detail": 1, "Gfx/FlipInterval": 3.0, "Effects/HBAO": 1},
    "High": {"Effects/HBAO": true, "Gfx/FlipInterval": 1, "Water/Detail": 1.0}
  }
})";

class ConfigTest : public ::testing::Test {
protected:
    void SetUp() override { start(""); }
    void TearDown() override { drop(); }
    // Tests call this again to begin with another device. Dropping the old manager first means no
    // value or handler carries over, and on the first call it runs on a holder that is still
    // empty. An ASSERT here returns from this function only: a failure during SetUp skips the test
    // body, while one in a later call lets the body go on.
    void start(const std::string& device) {
        drop();
        KyJsonContainer data;
        KyJsonReader reader;
        ASSERT_TRUE(reader.loadFromString(data, kData)) << reader.getErrorText();
        cm.create();
        ASSERT_TRUE(cm->initFromData(data, device));
    }
    void drop() { cm.reset(); }
    KyScopedComponent<KyConfigManager> cm;
};
}  // namespace

TEST_F(ConfigTest, DeclaredSettingsByTypeWithRanges) {
    EXPECT_TRUE(cm->getBool("Effects/HBAO"));
    EXPECT_EQ(cm->getInt("Gfx/FlipInterval"), 1);
    EXPECT_FLOAT_EQ(cm->getFloat("Water/Detail"), 1.0f);
    int32_t imin, imax, istep;
    ASSERT_TRUE(cm->getIntRange("Gfx/FlipInterval", imin, imax, istep));
    EXPECT_EQ(std::vector<int32_t>({imin, imax, istep}), std::vector<int32_t>({0, 4, 1}));
    float fmin, fmax, fstep;
    // The call still succeeds for a setting declared without a range, so a true result does not
    // mean that limits were given.
    ASSERT_TRUE(cm->getFloatRange("Gfx/SafeZone", fmin, fmax, fstep));  // absent members read 0
    EXPECT_EQ(fmax, 0.0f);
    // Types are exact and per map: the lower-case type is skipped, and a key
    // exists only in the map of its declared type.
    EXPECT_EQ(cm->findBool("Odd/Lower"), nullptr);
    EXPECT_EQ(cm->findInt("Water/Detail"), nullptr);
    EXPECT_EQ(cm->findBool("Missing/Key"), nullptr);
    // A getter answers 0 for an unknown key, the same as for a stored 0. Only the find call, with
    // its nullptr, tells the two apart.
    EXPECT_EQ(cm->getInt("Missing/Key"), 0);
    cm->setInt("Missing/Key", 5);  // ignored, not created
    EXPECT_EQ(cm->findInt("Missing/Key"), nullptr);
}

TEST_F(ConfigTest, FoundPointerIsTheLiveValue) {
    // Code may hold this pointer across frames: a set writes through to the same storage, and a
    // notify pass must not move it.
    float* detail = cm->findFloat("Water/Detail");
    ASSERT_NE(detail, nullptr);
    cm->setFloat("Water/Detail", 0.25f);
    EXPECT_EQ(*detail, 0.25f);
    cm->notifyChanges();
    EXPECT_EQ(cm->findFloat("Water/Detail"), detail);
}

TEST_F(ConfigTest, ChangesCoalesceWithinAFrame) {
    std::vector<int32_t> ints;
    std::vector<bool> bools;
    cm->addIntHandler("Gfx/FlipInterval", this, [&](int32_t v) { ints.push_back(v); });
    cm->addBoolHandler("Effects/HBAO", this, [&](bool v) { bools.push_back(v); });

    cm->setInt("Gfx/FlipInterval", 2);
    // The value goes 1, 2, 3 before the pass, and the handler is called once with 3. The
    // intermediate 2 is never reported.
    cm->setInt("Gfx/FlipInterval", 3);
    EXPECT_TRUE(ints.empty());  // nothing until the pass
    cm->setBool("Effects/HBAO", false);
    cm->setBool("Effects/HBAO", true);  // back to the notified value
    cm->notifyChanges();
    EXPECT_EQ(ints, std::vector<int32_t>({3}));
    EXPECT_TRUE(bools.empty());

    cm->notifyChanges();  // no change since
    EXPECT_EQ(ints.size(), 1u);
    // 1 is the declared default, yet it counts as a change because the last notified value is 3.
    // The comparison is with what handlers last heard, not with the default.
    cm->setInt("Gfx/FlipInterval", 1);
    cm->notifyChanges();
    EXPECT_EQ(ints, std::vector<int32_t>({3, 1}));
}

TEST_F(ConfigTest, NanFloatNeverCountsAsChanged) {
    int calls = 0;
    cm->addFloatHandler("Water/Detail", this, [&](float) { ++calls; });
    // NaN != 1.0f is true, so a plain inequality check would call the handler in this pass. The
    // 0.5f set afterwards must still be reported, so the NaN must not block later changes either.
    cm->setFloat("Water/Detail", std::nanf(""));
    cm->notifyChanges();
    EXPECT_EQ(calls, 0);
    cm->setFloat("Water/Detail", 0.5f);
    cm->notifyChanges();
    EXPECT_EQ(calls, 1);
}

TEST_F(ConfigTest, HandlersRunInRegistrationOrderAndAreReplacedInPlace) {
    // Two elements of one array have a defined address order, which makes &owners[1] the higher
    // one. It registers first, so a container sorted by owner address would call the handlers the
    // other way round and fail the test.
    int owners[2] = {0, 0};
    std::vector<std::pair<const void*, int32_t>> calls;
    const void* high = &owners[1];
    const void* low = &owners[0];
    cm->addIntHandler("Gfx/FlipInterval", high, [&](int32_t v) { calls.push_back({high, v}); });
    // Had this handler survived the replacement below, the list of calls would hold a {nullptr,
    // -1} entry.
    cm->addIntHandler("Gfx/FlipInterval", low, [&](int32_t) { calls.push_back({nullptr, -1}); });
    cm->addIntHandler("Gfx/FlipInterval", low, [&](int32_t v) { calls.push_back({low, v}); });  // replaces
    cm->addIntHandler("Gfx/FlipInterval", high, [&](int32_t v) { calls.push_back({high, v}); });  // keeps its place
    cm->setInt("Gfx/FlipInterval", 4);
    cm->notifyChanges();
    // Registration order, not address order: the owner at the higher address came first.
    EXPECT_EQ(calls, (std::vector<std::pair<const void*, int32_t>>{{high, 4}, {low, 4}}));

    calls.clear();
    cm->removeIntHandler("Gfx/FlipInterval", low);
    cm->removeIntHandler("Gfx/FlipInterval", low);  // never there any more: no effect
    cm->setInt("Gfx/FlipInterval", 0);
    cm->notifyChanges();
    EXPECT_EQ(calls, (std::vector<std::pair<const void*, int32_t>>{{high, 0}}));
}

TEST_F(ConfigTest, HandlerMayRemoveAnotherDuringThePass) {
    int a = 0, b = 0;
    int ownerA = 0, ownerB = 0;
    const void* first = &ownerA;
    const void* second = &ownerB;
    // The first handler removes the second while the pass is under way. The second has not had its
    // turn yet, so it must not run, and the pass has to cope with its handler list changing under
    // it.
    cm->addBoolHandler("Effects/HBAO", first, [&](bool) {
        ++a;
        cm->removeBoolHandler("Effects/HBAO", second);
    });
    cm->addBoolHandler("Effects/HBAO", second, [&](bool) { ++b; });
    cm->setBool("Effects/HBAO", false);
    cm->notifyChanges();
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);
}

TEST_F(ConfigTest, DeviceAtInitWritesDefaultsWithoutHandlers) {
    // Replaces the manager that SetUp built with one that has the Low overrides applied during
    // init.
    start("Low");
    EXPECT_FALSE(cm->getBool("Effects/HBAO"));
    EXPECT_EQ(cm->getInt("Gfx/FlipInterval"), 2);
    EXPECT_FLOAT_EQ(cm->getFloat("Water/Detail"), 0.5f);
    int calls = 0;
    cm->addFloatHandler("Water/Detail", this, [&](float) { ++calls; });
    cm->notifyChanges();
    EXPECT_EQ(calls, 0);  // the override is the notified value

    std::vector<float> seen;
    // Same key and same owner as the counting handler above, so this one takes its place and only
    // seen receives the next change.
    cm->addFloatHandler("Water/Detail", this, [&](float v) { seen.push_back(v); });
    int intCalls = 0;
    cm->addIntHandler("Gfx/FlipInterval", this, [&](int32_t) { ++intCalls; });
    // Going from Low to High moves Water/Detail from 0.5 to 1.0 and Gfx/FlipInterval from 2 to 1,
    // so each handler hears one change without a notifyChanges() call here.
    cm->setDevice("High");  // runs the pass before returning
    EXPECT_EQ(seen, std::vector<float>({1.0f}));
    EXPECT_EQ(intCalls, 1);
    EXPECT_TRUE(cm->getBool("Effects/HBAO"));
}

TEST_F(ConfigTest, OverridesMatchTheValueKind) {
    // {"Water/Detail": 1} is an int: it names no float setting. Likewise a
    // float for the int setting and an int for the bool one.
    cm->setDevice("IntForFloat");
    EXPECT_FLOAT_EQ(cm->getFloat("Water/Detail"), 1.0f);
    // The override's 1 equals the default 1.0, so the check above would pass even if it had been
    // applied. Moving the value to 0.25 first makes an applied override visible.
    cm->setFloat("Water/Detail", 0.25f);
    cm->setDevice("IntForFloat");
    EXPECT_FLOAT_EQ(cm->getFloat("Water/Detail"), 0.25f);
    EXPECT_EQ(cm->getInt("Gfx/FlipInterval"), 1);
    EXPECT_TRUE(cm->getBool("Effects/HBAO"));
    cm->setDevice("NoSuchDevice");  // nothing changes
    EXPECT_FLOAT_EQ(cm->getFloat("Water/Detail"), 0.25f);
}

// The shipped declarations hold every key the code reads, with the value
// kinds the code expects.
TEST(ConfigData, ShippedDataDeclaresEveryKey) {
    // The file component is set up before the manager, whose init() is given no document here.
    // Being declared first, it is also destroyed last.
    KyScopedComponent<KyPosixFile> file{std::in_place};
    ASSERT_TRUE(file->init(std::string(KY_SOURCE_DIR) + "/data", ""));
    KyScopedComponent<KyConfigManager> cm{std::in_place};
    ASSERT_TRUE(cm->init(""));
    const char* bools[] = {"Composer/HalfScaleHBAO", "Effects/AntiAlias", "Effects/ColorCorrection",
                           "Effects/HBAO", "Effects/HeatHaze", "Effects/LensWater", "Effects/RadialBlur",
                           "Effects/SoftParticles", "Effects/UnderwaterBlur", "Gfx/LowTextureLOD",
                           "Settings/CameraTilt", "Settings/GamePadAutoThrottle", "Settings/GamePadCustomMap",
                           "Settings/KeyboardAutoThrottle", "Settings/KeyboardCustomMap", "Water/NormalMap",
                           "Water/Reflection", "Water/Refraction", "Water/Wakes"};
    const char* ints[] = {"Gfx/FlipInterval", "Gfx/ModelComplexity", "Gfx/SceneComplexity", "Gfx/ShaderLOD",
                          "Settings/TouchMethod"};
    const char* floats[] = {"Composer/DisplayScale", "Composer/ShadowDetail", "Gfx/SafeZone",
                            "Settings/AccelerometerSteeringExtentMax", "Settings/AccelerometerSteeringExtentMin",
                            "Settings/CameraTiltDamping", "Settings/EffectVolume", "Settings/GamePadCameraTilt",
                            "Settings/MusicVolume", "Settings/SteeringSensitivity", "Water/Detail"};
    // Uses find rather than get, since a get on a missing key would quietly return a zero value.
    // The key is streamed so that a failure names it.
    for (const char* k : bools) EXPECT_NE(cm->findBool(k), nullptr) << k;
    for (const char* k : ints) EXPECT_NE(cm->findInt(k), nullptr) << k;
    for (const char* k : floats) EXPECT_NE(cm->findFloat(k), nullptr) << k;
    EXPECT_EQ(cm->getInt("Gfx/FlipInterval"), 1);
    cm->setDevice("Low");
    EXPECT_FLOAT_EQ(cm->getFloat("Water/Detail"), 0.5f);
}
