// The player's driver: its control rules, gestures and rumble levels as
// tables; the boost start, wrong way, recover-over-boost and pause on a boat
// of the test world; and a boat thrown into the air whose stick gesture
// plays a stunt that lands and pays.
#include "KyBoatWorld.h"
#include "KyEventManager.h"
#include "KyGamePad.h"
#include "KyHumanDriver.h"
#include "KyJsonReader.h"
#include "KyRigidBody.h"
#include "KyParseJson.h"
#include "KySheetFile.h"
#include "KyStuntTable.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {
using Inputs = KyHumanDriver::Inputs;

// Pad 0 records what it is asked to play.
class RecordingPads final : public KyGamePad {
public:
    struct Pad final : KyController {
        void vibrate(int32_t effect, float amount) override { played.push_back({effect, amount}); }
        std::vector<std::pair<int32_t, float>> played;
    };
    // Installs itself as the current pads for its lifetime, and the destructor takes it out again,
    // so the global pointer does not outlive the object. A test must create it before it asks for
    // a rumble.
    RecordingPads() { setInstance(this); }
    ~RecordingPads() override { setInstance(nullptr); }
    // Only index 0 has a controller; any other index gives null.
    KyController* getController(int32_t index) override { return index == 0 ? &pad : nullptr; }
    void resetInstance() override {}
    const char* getComponentName() const override { return "RecordingPads"; }
    Pad pad;
};

// Puts a KyHumanDriver on a new boat and gives it small, round constants. The world owns the boat
// and the boat owns the driver, so this object holds just a reference and must not be used after
// the world is gone.
struct HumanBoat {
    explicit HumanBoat(KyBoatWorld& world, const KyVector3& at = KyVector3(0.0f, 0.0f, 0.2f))
        : boat(world.addBoat(at)) {
        boat.setDriver(std::make_unique<KyHumanDriver>(boat));
        driver().readConstants(parse(R"({"HUD": {"WrongWayInertiaTime": 1.0, "WrongWaySpeedThreshold": 10,
            "WrongWayAngleThreshold": 100}, "Game": {"StuntMinimumSpeed": 10}})"));
    }
    // The cast is unchecked. It holds as long as the driver set in the constructor is still the
    // boat's driver.
    KyHumanDriver& driver() { return static_cast<KyHumanDriver&>(*boat.getDriver()); }
    // Inputs are injected before the driver's tick, which reads them. This ticks the driver alone;
    // the physics does not advance.
    void tick(const Inputs& in, float dt = 1.0f / 30.0f) {
        driver().injectInputs(in);
        driver().tick(dt);
    }
    KyBoatEntity& boat;
};
}  // namespace

TEST(KyHumanDriverRules, ThrottleAndSteeringFromTheChannels) {
    struct Case {
        float throttle, brake;
        bool autoThrottle;
        float expected;
    } throttles[] = {
        {0.0f, 0.0f, true, 1.0f}, {0.0f, 0.5f, true, 0.0f}, {0.0f, 1.0f, true, -1.0f},
        {0.7f, 0.2f, false, 0.5f}, {0.0f, 1.0f, false, -1.0f}, {1.0f, 0.0f, false, 1.0f},
    };
    for (const Case& c : throttles) {
        Inputs in;
        in.throttle = c.throttle;
        in.brake = c.brake;
        EXPECT_FLOAT_EQ(KyHumanDriver::computeThrottle(in, c.autoThrottle), c.expected)
            << c.throttle << " " << c.brake << " auto " << c.autoThrottle;
    }
    struct Steer {
        float steering, direct, expected;
    } steers[] = {{0.5f, 0.0f, 0.25f}, {-1.0f, 0.5f, -0.5f}, {1.0f, 1.0f, 1.0f}, {0.0f, -0.3f, -0.3f}};
    for (const Steer& s : steers) {
        Inputs in;
        in.steering = s.steering;
        in.directSteering = s.direct;
        EXPECT_FLOAT_EQ(KyHumanDriver::computeSteering(in), s.expected) << s.steering << " " << s.direct;
    }
}

TEST(KyHumanDriverRules, StickGesturesAndRumbleLevels) {
    struct Gesture {
        float x, y;
        // The axis with the larger deflection decides, so (0.6, 0.55) is 'R', and positive y is
        // up. A small deflection such as 0.25 gives 0, no gesture.
        char expected;
    } gestures[] = {{0.2f, 0.1f, 0},   {0.6f, 0.55f, 'R'}, {-0.9f, 0.2f, 'L'}, {0.1f, -0.8f, 'D'},
                    {0.3f, 0.9f, 'U'}, {0.25f, 0.0f, 0},   {0.0f, 0.0f, 0}};
    for (const Gesture& g : gestures) EXPECT_EQ(KyHumanDriver::gestureOf(g.x, g.y), g.expected) << g.x << ", " << g.y;

    struct Level {
        float intensity, threshold, expected;
    } levels[] = {{0.45f, 0.1f, 0.5f}, {0.1f, 0.1f, 0.0f}, {0.8f, 0.1f, 1.0f}, {0.5f, 0.2f, 0.5f}, {0.2f, 0.2f, 0.0f}};
    for (const Level& l : levels)
        EXPECT_NEAR(KyHumanDriver::rumbleIntensity(l.intensity, l.threshold), l.expected, 1e-6f) << l.intensity;
}

class KyHumanDriverTest : public ::testing::Test {
protected:
    // Created in place with the fixture and declared before the world, so the event manager exists
    // before the first boat is added and is destroyed after the world.
    KyScopedComponent<KyEventManager> events{std::in_place};
    KyBoatWorld world;
};

TEST_F(KyHumanDriverTest, RumblePlaysOnThePadsEffects) {
    RecordingPads pads;
    HumanBoat b(world);
    b.driver().rumbleCollision(0.45f);
    b.driver().rumbleCollision(0.1f);
    b.driver().rumbleSplash(0.5f);
    // An intensity of 0.1 scales to 0 and is not sent to the pad at all, so the splash becomes the
    // second entry. Collisions play effect 0 and splashes effect 2.
    ASSERT_EQ(pads.pad.played.size(), 2u) << "0.1 plays nothing";
    EXPECT_EQ(pads.pad.played[0].first, 0);
    EXPECT_NEAR(pads.pad.played[0].second, 0.5f, 1e-6f);
    EXPECT_EQ(pads.pad.played[1].first, 2);
}

TEST_F(KyHumanDriverTest, ABoostBeforeTheWindowFailsTheWholeRace) {
    Inputs press;
    press.boostPressed = true;
    HumanBoat early(world);
    early.driver().onStartLightStep("BoostStartActive");
    early.tick(press);
    EXPECT_EQ(early.driver().getBoostStartState(), KyHumanDriver::kBoostFailed);
    // Opening the window does not give a second chance: the state stays failed, even with another
    // press inside the window.
    early.driver().onStartLightStep("BoostStartAllowed");
    early.tick(press);
    early.driver().onStartLightStep("Start");
    EXPECT_EQ(early.driver().getBoostStartState(), KyHumanDriver::kBoostFailed);
    // The world is not stepped in this test, so neither gravity nor water can add speed. Whatever
    // velocity a boat has comes from the kick.
    EXPECT_NEAR(early.boat.getBody().getLinearVelocity().length(), 0.0f, 1e-4f) << "no kick";

    // Each further boat stands 20 units along X from the last, clear of the others in the shared
    // world.
    HumanBoat timed(world, KyVector3(20.0f, 0.0f, 0.2f));
    timed.driver().onStartLightStep("BoostStartActive");
    timed.driver().onStartLightStep("BoostStartAllowed");
    timed.tick(press);
    EXPECT_EQ(timed.driver().getBoostStartState(), KyHumanDriver::kBoostSucceeded);
    timed.driver().onStartLightStep("Start");
    EXPECT_GT(timed.boat.getBody().getLinearVelocity().y(), 1.0f) << "the kick along the bow";

    HumanBoat late(world, KyVector3(40.0f, 0.0f, 0.2f));
    late.driver().onStartLightStep("BoostStartActive");
    late.driver().onStartLightStep("BoostStartAllowed");
    // A window that passes without a press also counts as failed once the start is given.
    late.driver().onStartLightStep("Start");
    EXPECT_EQ(late.driver().getBoostStartState(), KyHumanDriver::kBoostFailed);
}

TEST_F(KyHumanDriverTest, WrongWayNeedsTheInertiaTimeEachWay) {
    HumanBoat b(world);
    KyHumanDriver& d = b.driver();
    ASSERT_FLOAT_EQ(d.getWrongWayInertiaTime(), 1.0f);
    // The timer rises while the way is wrong and falls while it is right, and the flag changes
    // only at its ends. It goes to 0.9, back to 0.4, then up to the limit of 1.0, where the flag
    // turns on.
    for (int i = 0; i < 9; ++i) d.tickWrongWay(true, 0.1f);
    EXPECT_FALSE(d.isWrongWay()) << "0.9 s wrong";
    for (int i = 0; i < 5; ++i) d.tickWrongWay(false, 0.1f);
    EXPECT_FALSE(d.isWrongWay()) << "then 0.5 s right";
    for (int i = 0; i < 10; ++i) d.tickWrongWay(true, 0.1f);
    EXPECT_TRUE(d.isWrongWay()) << "a further wrong second";
    // The timer stops at the inertia time and does not run on to 1.4, so 0.9 s of the right way
    // leaves about 0.1.
    for (int i = 0; i < 9; ++i) d.tickWrongWay(false, 0.1f);
    EXPECT_TRUE(d.isWrongWay()) << "still on until the timer is back at 0";
    // The step is larger than the 0.1 that is left, so rounding in the sums cannot keep the timer
    // just above 0.
    d.tickWrongWay(false, 0.2f);
    EXPECT_FALSE(d.isWrongWay());
}

TEST_F(KyHumanDriverTest, RecoverTakesPrecedenceOverBoostAndPauseIsBroadcast) {
    HumanBoat b(world);
    b.boat.boostStartAbility = 0.0f;
    Inputs both;
    both.boostPressed = both.recoverPressed = true;
    b.tick(both);
    EXPECT_TRUE(b.boat.controls.boost) << "no recover allowed: the boost stands";
    EXPECT_FALSE(b.boat.controls.recover);

    // One step as long as the inertia time turns the flag on at once, and going the wrong way is
    // what allows a recover.
    b.driver().tickWrongWay(true, 1.0f);
    ASSERT_TRUE(b.driver().isWrongWay());
    b.tick(both);
    EXPECT_FALSE(b.boat.controls.boost);
    EXPECT_TRUE(b.boat.controls.recover);

    std::vector<int> pauses;
    KyEventMap listener;
    listener.registerHandler("OnPauseActionGame", [&](const KyParams& p) { pauses.push_back(KyParams::KyAccessor(p).getInt()); });
    Inputs pause;
    pause.pausePressed = true;
    pause.steering = 1.0f;
    // The pause is sent out during the driver's tick, and the same tick still passes the steering
    // on to the boat.
    b.tick(pause);
    EXPECT_EQ(pauses, std::vector<int>{0});
    EXPECT_FLOAT_EQ(b.boat.controls.steering, 1.0f);
}

TEST_F(KyHumanDriverTest, ThrownIntoTheAirAStickGesturePlaysAStuntThatLandsAndPays) {
    const std::string sheets = std::string(KY_SOURCE_DIR) + "/data/Data/Spreadsheets/";
    const KyJsonContainer groups = kyReadSheetFile(sheets + "StuntGroups.tsv");
    const KyJsonContainer stunts = kyReadSheetFile(sheets + "Stunts.tsv");
    // The first row is the header, so more than one row means there is at least one entry.
    ASSERT_GT(groups.size(), 1);
    ASSERT_GT(stunts.size(), 1);
    KyStuntTable table;
    table.load(groups, stunts, [](KyStunt& s, const char* clip) {
        KyJsonContainer doc;
        // N frames span N - 1 intervals at 30 per second, so 31 frames last 1 s. If the clip's
        // file cannot be read, the stunt keeps the length it had.
        if (kyReadJsonFile(std::string(KY_SOURCE_DIR) + "/data/Data/Models/" + clip + ".json", doc))
            s.animationLength = float(doc["KyAnimation"]["FrameCount"].asInt() - 1) / 30.0f;
    });
    KyStuntTable::setCurrent(&table);
    ASSERT_FALSE(table.getRootStunts().empty());

    HumanBoat b(world, KyVector3(0.0f, 0.0f, 0.3f));
    b.boat.boostStartAbility = 0.0f;
    b.boat.ownAllStunts = true;
    // The boat starts slightly above the water and needs these frames to come to rest, so that the
    // throw begins from a calm state.
    world.frames(45);  // settle
    b.boat.getBody().setLinearVelocity(btVector3(0, 15, 18));
    Inputs sticks;
    sticks.throttle = 1.0f;
    sticks.leftStuntX = sticks.rightStuntX = 0.9f;  // 'R' 'R': "Spin"
    const float boostBefore = b.boat.getBoostEnergy();
    bool started = false, done = false;
    for (int i = 0; i < 150 && !done; ++i) {
        // The inputs are injected anew before each frame, so a change to sticks takes effect in
        // the next one. The limit of 150 frames ends the loop if no stunt starts or finishes.
        b.driver().injectInputs(sticks);
        world.frames(1);
        const KyDriverStunts& s = b.driver().getStunts();
        if (s.isActive()) {
            started = true;
            EXPECT_EQ(s.getStunt()->name, "Spin");
            // The sticks are let go once the stunt runs, so the held gesture cannot start another
            // one and the score stays that of a single stunt.
            sticks.leftStuntX = sticks.rightStuntX = 0.0f;
        }
        // The driver is in Drive before the stunt as well as after it, so that state counts as the
        // end only once a stunt has been seen.
        done = started && s.getState() == KyDriverStunts::State::Drive;
    }
    // The table is a local, so the global pointer is cleared before the assertions below, which
    // may leave the test early.
    KyStuntTable::setCurrent(nullptr);
    ASSERT_TRUE(started);
    ASSERT_TRUE(done);
    EXPECT_FALSE(b.boat.isCrashed());
    EXPECT_EQ(b.boat.stuntScore, 100);
    EXPECT_GT(b.boat.getBoostEnergy(), boostBefore + 0.9f);
}
