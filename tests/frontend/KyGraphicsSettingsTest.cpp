// The graphics screen's level buttons and its performance test over a real
// configuration and settings manager, with the frame rate from a fake
// source: the queued steps by the device's default level (a single scale
// step and none at all included), the threshold by flip interval, a fast
// and a slow device, an abort in the start delay, a second start, and a
// level above the device's highest.
#include "KyConfigManager.h"
#include "KyEventManager.h"
#include "KyEventMap.h"
#include "KyGraphicsLevelSettingsEntity.h"
#include "KyJsonReader.h"
#include "KyOptimizeSettingsEntity.h"
#include "KyParams.h"
#include "KyParseJson.h"
#include "KyPlugProbe.h"
#include "KyScopedComponent.h"
#include "KyScriptComponent.h"
#include "KyStartupParams.h"
#include "KySteamSettingsManager.h"
#include "KyTickManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// Levels run Low 0 to Ultra 3 while Gfx/ShaderLOD runs the other way, so a preset's value is 3
// minus its level: Medium, level 1, gives 2. The last test tells from this value which preset was
// applied.
const char* kGraphicsConfig = R"({
  "Parameters": [
    {"Name": "Gfx/ShaderLOD", "Type": "Int", "Default": 0, "Min": 0, "Max": 3, "Step": 1},
    {"Name": "Composer/DisplayScale", "Type": "Float", "Default": 1.0, "Min": 0.5, "Max": 1, "Step": 0.05},
    {"Name": "Gfx/FlipInterval", "Type": "Int", "Default": 1, "Min": -2, "Max": 4, "Step": 1}],
  "Devices": {"Desktop Low": {"Gfx/ShaderLOD": 3}, "Desktop Medium": {"Gfx/ShaderLOD": 2},
              "Desktop High": {"Gfx/ShaderLOD": 1}, "Desktop Ultra": {"Gfx/ShaderLOD": 0}}})";

// The entity under test is a plain member, while the managers it works with are made in SetUp and
// released in TearDown. Tests drive it with frames(), which calls its tick directly, and observe
// it three ways: plugs through the probe, broadcasts through the event map, and the applied level
// and scale through the managers.
class GraphicsSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The launch options are global to the process, so each test starts from default ones and
        // inherits nothing from the test before.
        KyLaunchOptions::current() = KyLaunchOptions();
        tm.create();
        ASSERT_TRUE(tm->init());
        em.create();
        config.create();
        KyJsonContainer data;
        ASSERT_TRUE(KyJsonReader().loadFromString(data, kGraphicsConfig));
        ASSERT_TRUE(config->initFromData(data, ""));
        makeSettings(KySteamSettingsManager::kFeatureLevel11_0);
        // The lambda copies the pointer to a string literal, which stays valid after the loop.
        // Both events go into one list, so their order can be checked too.
        for (const char* event : {"OnStartPerfTest", "OnStopPerfTest"})
            events.registerHandler(event, [this, event](const KyParams&) { broadcasts.push_back(event); });
        probe.listen(optimize.getScript(), "Finished", "Finished");
        probe.listen(optimize.getScript(), "NextStep", "NextStep");
        // The source reads the member on every call, so a test can change fps between two runs
        // without setting a new source.
        optimize.setFpsSource([this] { return fps; });
    }
    void TearDown() override {
        // The entity outlives the managers, so a test still running here, as after the NextStep
        // check of the threshold test, must be stopped while they exist. The managers then go in
        // the reverse of their creation order.
        optimize.onPreRelease();
        settings.reset();
        config.reset();
        em.reset();
        tm.reset();
    }
    // The settings manager of a device of that feature level.
    void makeSettings(int32_t featureLevel) {
        // The old manager is released before the next is created, so two never exist together. A
        // test may call this again for another device, but not while a performance test is running
        // on the old one.
        settings.reset();
        settings.create();
        ASSERT_TRUE(settings->init(featureLevel));
        settings->postInit();
    }
    void setProperty(KyEntity& e, const char* name, const char* json) {
        // The value is JSON text, so a string needs its own quotes inside the literal, as in
        // "\"Ultra\"", while a number is written bare. The property must exist, since the result
        // is used without a check.
        e.findProperty(name)->setValue(parse(json), false);
    }
    // Frames of half a second each, so the start delay ends on the tenth.
    void frames(int n) {
        // Half a second is exact in binary floating point, so the summed time has no rounding
        // error that could move the end of the delay by a frame.
        for (int i = 0; i < n; ++i) optimize.tickPerfTest(0.5f);
    }
    float scale() const { return config->getFloat("Composer/DisplayScale"); }

    KyScopedComponent<KyTickManager> tm;
    KyScopedComponent<KyEventManager> em;
    KyScopedComponent<KyConfigManager> config;
    KyScopedComponent<KySteamSettingsManager> settings;
    KyEventMap events;
    std::vector<std::string> broadcasts;
    KyOptimizeSettingsEntity optimize;
    KyPlugProbe probe;
    // 60 passes the entity's default threshold at flip interval 1; the slow tests set 10, which
    // fails it.
    int32_t fps = 60;
};

// The applied step, then the queue, as "level/scale" texts.
std::vector<std::string> perfTestStepTexts(int32_t level, float scale, const KyOptimizeSettingsEntity& e) {
    // Two decimals hide the float error of a computed scale, so steps can be compared as plain
    // texts.
    auto text = [](int32_t l, float s) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%d/%.2f", int(l), double(s));
        return std::string(buf);
    };
    // Starting applies the first step and takes it off the queue, so the applied values must be
    // put in front to get the whole list. A start with 16 steps leaves 15 queued.
    std::vector<std::string> out{text(level, scale)};
    for (const KyOptimizeSettingsEntity::KyPerfTestStep& s : e.getSteps()) out.push_back(text(s.graphicsLevel, s.displayScale));
    return out;
}
}  // namespace

TEST_F(GraphicsSettingsTest, TheQueueStartsAtTheHigherOfHighAndTheDefaultLevel) {
    // Four levels by four scales, best first. A device that starts lower uses the tail of this
    // list: 12 steps begin at "2/1.00".
    const std::vector<std::string> ultra = {"3/1.00", "3/0.90", "3/0.80", "3/0.70", "2/1.00", "2/0.90",
                                            "2/0.80", "2/0.70", "1/1.00", "1/0.90", "1/0.80", "1/0.70",
                                            "0/1.00", "0/0.90", "0/0.80", "0/0.70"};
    const struct {
        int32_t featureLevel;
        size_t steps;
        int32_t firstLevel;  // as applied: clamped to the device's highest
    } cases[] = {
        {KySteamSettingsManager::kFeatureLevel11_0, 16, 3},
        {0xc100, 16, 3},
        {KySteamSettingsManager::kFeatureLevel10_1, 12, 2},
        {KySteamSettingsManager::kFeatureLevel10_0, 12, 1},
        {KySteamSettingsManager::kFeatureLevel9_2, 12, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.featureLevel);
        // The new manager comes before the start, because starting applies the first step to it.
        makeSettings(c.featureLevel);
        optimize.startPerfTest();
        const std::vector<std::string> steps = perfTestStepTexts(settings->getGraphicsLevel(), scale(), optimize);
        // This has to stop the test on a mismatch, because the iterator arithmetic below relies on
        // a list of this length.
        ASSERT_EQ(steps.size(), c.steps);
        EXPECT_EQ(settings->getGraphicsLevel(), c.firstLevel);
        EXPECT_FLOAT_EQ(scale(), 1.0f);
        // The first text is left out because it shows the level after clamping: feature level 10_0
        // applies 1 where the list says 2. The queued steps keep the unclamped level, so its queue
        // still begins with "2/0.90".
        EXPECT_EQ(std::vector<std::string>(steps.begin() + 1, steps.end()),
                  std::vector<std::string>(ultra.end() - int(c.steps) + 1, ultra.end()));
        // A start is ignored while a test runs, so without this stop the next case would see the
        // queue of this one.
        optimize.stopPerfTest();
    }
}

TEST_F(GraphicsSettingsTest, OneScaleStepUsesTheHighestScaleAndNoneQueuesNothing) {
    // One scale for each of the four levels gives four steps, all at the maximum of 0.9.
    setProperty(optimize, "Num Display Scale Steps", "1");
    setProperty(optimize, "Max Display Scale", "0.9");
    optimize.startPerfTest();
    EXPECT_EQ(perfTestStepTexts(settings->getGraphicsLevel(), scale(), optimize),
              (std::vector<std::string>{"3/0.90", "2/0.90", "1/0.90", "0/0.90"}));
    optimize.stopPerfTest();

    // No steps: nothing is applied, and the test finishes once the delay is over.
    setProperty(optimize, "Num Display Scale Steps", "0");
    // Level 1 and scale 0.75 differ from the 3 and 0.9 that a start with steps would apply, so
    // finding them unchanged shows that nothing was applied.
    config->setFloat("Composer/DisplayScale", 0.75f);
    settings->setGraphicsLevel(1);
    optimize.startPerfTest();
    EXPECT_TRUE(optimize.getSteps().empty());
    EXPECT_EQ(settings->getGraphicsLevel(), 1);
    EXPECT_FLOAT_EQ(scale(), 0.75f);
    frames(10);
    EXPECT_FALSE(optimize.isRunning());
    // The single label also shows that stopping the first run fired no plug.
    EXPECT_EQ(probe.labels(), std::vector<std::string>{"Finished"});
}

TEST_F(GraphicsSettingsTest, TheThresholdDividesByTheFlipIntervalOfAtLeastOne) {
    // The division drops the remainder, so 45 at interval 2 gives 22, and intervals of 0 and -2
    // count as 1.
    const struct {
        int32_t interval, fpsThreshold, threshold;
    } cases[] = {{1, 45, 45}, {2, 45, 22}, {3, 45, 15}, {0, 45, 45}, {-2, 45, 45}, {2, 60, 30}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.interval);
        config->setInt("Gfx/FlipInterval", c.interval);
        setProperty(optimize, "Fps Threshold", std::to_string(c.fpsThreshold).c_str());
        EXPECT_EQ(optimize.getThreshold(), c.threshold);
    }

    // At interval 2, 22 frames a second pass and 21 do not.
    config->setInt("Gfx/FlipInterval", 2);
    // The last case left the setting at 60, which at interval 2 means a threshold of 30 and would
    // fail the 22 used below.
    setProperty(optimize, "Fps Threshold", "45");
    // A rate equal to the threshold passes.
    fps = 22;
    optimize.startPerfTest();
    // 39 frames are 9 of pure delay and the 30 that one step measures, the tenth frame being both
    // the last of the delay and the first counted.
    frames(39);
    EXPECT_EQ(probe.labels(), std::vector<std::string>{"Finished"});
    probe.calls.clear();
    fps = 21;
    optimize.startPerfTest();
    frames(39);
    EXPECT_EQ(probe.labels(), std::vector<std::string>{"NextStep"});
}

TEST_F(GraphicsSettingsTest, AFastDeviceFinishesAfterTheDelayAndOneStepOfFramesAtUltraAndFullScale) {
    optimize.startPerfTest();
    EXPECT_EQ(broadcasts, std::vector<std::string>{"OnStartPerfTest"});
    ASSERT_NE(tm->findPhase(KyTickPhase::Decision)->handlers.size(), 0u) << "ticks in Decision while running";
    frames(9);
    EXPECT_EQ(optimize.getFrameCounter(), 0) << "nothing is counted in the start delay";
    frames(29);  // the tick that ends the delay counts as the first frame
    EXPECT_TRUE(probe.calls.empty());
    EXPECT_TRUE(optimize.isRunning());
    // This is the thirtieth counted frame, the one on which the step is judged.
    frames(1);
    EXPECT_EQ(probe.labels(), std::vector<std::string>{"Finished"});
    EXPECT_FALSE(optimize.isRunning());
    EXPECT_EQ(settings->getGraphicsLevel(), 3);
    EXPECT_FLOAT_EQ(scale(), 1.0f);
    EXPECT_EQ(broadcasts, (std::vector<std::string>{"OnStartPerfTest", "OnStopPerfTest"}));
    EXPECT_EQ(tm->findPhase(KyTickPhase::Decision)->handlers.size(), 0u);
}

TEST_F(GraphicsSettingsTest, ASlowDeviceWalksEveryStepAndEndsAtLowAndTheLowestScale) {
    fps = 10;
    optimize.startPerfTest();
    std::vector<std::string> applied;
    // Each step change is seen from a NextStep.
    probe.listen(optimize.getScript(), "NextStep", "Applied");
    // The walk takes 9 + 16 x 30 = 489 frames, so the cap only keeps a test that never finishes
    // from hanging.
    for (int i = 0; i < 2000 && optimize.isRunning(); ++i) {
        const size_t before = probe.calls.size();
        frames(1);
        // The frame that fires Finished also grows the list but ends with another label, so it
        // adds no step.
        if (probe.calls.size() != before && probe.calls.back().label == "Applied")
            applied.push_back(perfTestStepTexts(settings->getGraphicsLevel(), scale(), optimize).front());
    }
    EXPECT_FALSE(optimize.isRunning());
    // 16 steps have 15 changes between them; failing the last one fires Finished instead.
    EXPECT_EQ(probe.count("NextStep"), 15);
    EXPECT_EQ(probe.count("Finished"), 1);
    EXPECT_EQ(probe.calls.back().label, "Finished");
    ASSERT_EQ(applied.size(), 15u);
    EXPECT_EQ(applied.front(), "3/0.90");
    EXPECT_EQ(applied.back(), "0/0.70");
    EXPECT_EQ(settings->getGraphicsLevel(), 0);
    EXPECT_NEAR(scale(), 0.7f, 1e-6f);
    EXPECT_EQ(broadcasts, (std::vector<std::string>{"OnStartPerfTest", "OnStopPerfTest"}));
}

TEST_F(GraphicsSettingsTest, AbortInTheDelayKeepsTheFirstStepAndFiresNothing) {
    // Both values differ from the first step, 3 at 1.00, so the checks below can tell that the
    // abort does not put the old ones back.
    settings->setGraphicsLevel(0);
    config->setFloat("Composer/DisplayScale", 0.6f);
    optimize.getScript()->fire("Start");
    frames(4);
    optimize.getScript()->fire("Abort");
    EXPECT_FALSE(optimize.isRunning());
    EXPECT_TRUE(optimize.getSteps().empty());
    EXPECT_EQ(settings->getGraphicsLevel(), 3);
    EXPECT_FLOAT_EQ(scale(), 1.0f);
    frames(100);
    // frames() goes round the tick manager, so this covers the registered way in as well.
    tm->tick();
    EXPECT_TRUE(probe.calls.empty());
    EXPECT_EQ(broadcasts, (std::vector<std::string>{"OnStartPerfTest", "OnStopPerfTest"}));
    optimize.getScript()->fire("Abort");
    optimize.onPreRelease();
    EXPECT_EQ(broadcasts.size(), 2u) << "stopping an idle test broadcasts nothing";
}

TEST_F(GraphicsSettingsTest, StartWhileRunningChangesNothing) {
    fps = 10;
    optimize.startPerfTest();
    // 44 frames: the first step is judged on the 39th, and counting goes on at once without a
    // second delay, which leaves five.
    frames(10 + 29 + 5);  // one NextStep, then five frames into the second step
    const float elapsed = optimize.getElapsed();
    const size_t queued = optimize.getSteps().size();
    optimize.getScript()->fire("Start");
    EXPECT_EQ(optimize.getElapsed(), elapsed);
    EXPECT_EQ(optimize.getFrameCounter(), 5);
    EXPECT_EQ(optimize.getSteps().size(), queued);
    // 0.9 is the second step's scale; a restart would have gone back to 1.0.
    EXPECT_FLOAT_EQ(scale(), 0.9f);
    EXPECT_EQ(broadcasts, std::vector<std::string>{"OnStartPerfTest"});
}

TEST_F(GraphicsSettingsTest, ALevelAboveTheHighestSelectsTheHighestAndIsThenNotCurrent) {
    makeSettings(KySteamSettingsManager::kFeatureLevel10_0);  // highest 1
    KyGraphicsLevelSettingsEntity ultra, medium, low;
    setProperty(ultra, "Level", "\"Ultra\"");
    setProperty(medium, "Level", "\"Medium\"");
    EXPECT_EQ(ultra.getLevel(), 3);
    EXPECT_EQ(low.getLevel(), 0) << "Low by default";
    ultra.getScript()->fire("Set");
    EXPECT_EQ(settings->getGraphicsLevel(), 1);
    EXPECT_EQ(config->getInt("Gfx/ShaderLOD"), 2) << "Medium's preset is applied at once";
    // The button compares its own level, 3, with the clamped current level, 1, so it does not show
    // as selected even right after its own Set.
    EXPECT_FALSE(ultra.getScript()->fire("Get").boolValue);
    EXPECT_TRUE(medium.getScript()->fire("Get").boolValue);
    EXPECT_FALSE(ultra.getScript()->fire("Supported").boolValue);
    EXPECT_TRUE(medium.getScript()->fire("Supported").boolValue);
    low.getScript()->fire("Set");
    EXPECT_EQ(config->getInt("Gfx/ShaderLOD"), 3);
    EXPECT_TRUE(low.getScript()->fire("Get").boolValue);
}
