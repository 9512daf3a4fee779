// Police boats: the police driver's throttle by its distance to the chased
// racer, its swipes and its choice of racers, the siren lights and their
// icon colour, and the spawner's boat from creation through spawning,
// retiring and removal.
#include "KyReadRest.h"
#include "KyAiSupport.h"
#include "KyAiTestWorld.h"
#include "KyAlAudioBank.h"
#include "KyAlAudioSystem.h"
#include "KyAudio.h"
#include "KyAlEventInstance.h"
#include "KyGameUtil.h"
#include "KyNuisanceBoatEntity.h"
#include "KyNuisanceDriver.h"
#include "KySirenLight.h"
#include "KyNuisanceSpawnerEntity.h"
#include "KyParseJson.h"
#include "KyRacer.h"
#include "KyRigidBody.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace {
// A racer standing in for a game's racer: a boat and a race record.
class StandInRacer final : public KyRacer {
public:
    // `race` is the racer's own record; boat.race is a separate one that this class does not copy
    // to, unlike KyAiTestRacer::sync(). A test that needs the boat itself to count as finished
    // sets boat.race.
    explicit StandInRacer(const char* name, float distance, const KyVector3& position = {}) {
        boat.setName(name);
        boat.setModelTransform(kyFacing(position, {0, 1, 0}));
        race.racer = true;
        race.distanceFromStart = distance;
    }
    const std::string& getName() const override { return boat.getName(); }
    KyMatrix getWorldTransform() const override { return boat.getModelTransform(); }
    void setWorldTransform(const KyMatrix& m) override { boat.setModelTransform(m); }
    KyTrackSector* getCurrentSector() const override { return nullptr; }
    int32_t getCheckpointIndex() const override { return -1; }
    void setCheckpointIndex(int32_t) override {}
    bool isHuman() const override { return false; }
    bool isAi() const override { return true; }
    // The boat is a member held by value and so const inside this const method; the cast gives
    // back the writable boat that the KyRacer interface asks for.
    KyBoatEntity* getBoatEntity() const override { return const_cast<KyBoatEntity*>(&boat); }
    void setSpeed(float v) { boat.getBody().setLinearVelocity(btVector3(0, v, 0)); }

    KyBoatEntity boat;
};

// A police boat at the origin facing +Y with a top speed of 100 mph,
// moving at `speed` along its bow.
struct Police {
    Police() {
        // In mph: 100 mph is 44.704 m/s, the divisor in the cruise throttle of 30.0f / 44.704f
        // expected below.
        boat.getEngine().getSettings().maxForwardSpeed = 100.0f;
        boat.setModelTransform(kyFacing({0, 0, 0}, {0, 1, 0}));
        boat.setDriver(std::make_unique<KyNuisanceDriver>(boat));
    }
    KyNuisanceDriver& driver() { return static_cast<KyNuisanceDriver&>(*boat.getDriver()); }
    // Calls the driver's controls directly, with the boat at the origin, its bow along +Y and a
    // point straight ahead, so the boat's decision tick and the physics stay out of it. The
    // default step of 0.125 s is a power of two, which keeps the sums of the driver's clock exact.
    void control(float v, float dt = 0.125f, const KyVector3& target = {0, 50, 0}) {
        driver().computeControls({0, 0, 0}, {0, 1, 0}, target, v, 0.0f, dt);
    }
    KyBoatEntity boat;
};
}  // namespace

TEST(PoliceDriver, ThrottleFollowsTheDistanceToTheChasedRacer) {
    // `ahead` is how many metres the police lead the target along the course, negative when
    // behind; `v` is the police's speed and targetSpeed the target's, in m/s. The rows at 20 m
    // turn on v / targetSpeed: 6 / 20 is 0.3 and 4 / 20 is 0.2, while 31 / 62 is a half like 10 /
    // 20 but above 30 m/s, so it brakes.
    const struct {
        const char* what;
        float ahead, v, targetSpeed, throttle;
        bool boost;
    } cases[] = {
        {"3 m behind: full throttle and boost", -3, 20, 25, 1.0f, true},
        {"7 m ahead", 7, 20, 25, 0.5f, false},
        {"20 m ahead at 0.3 of the target's speed", 20, 6, 20, 0.6f, false},
        {"20 m ahead at 0.2 of it", 20, 4, 20, 0.5f, false},
        {"20 m ahead at half of it: cruise at 30 m/s", 20, 10, 20, 30.0f / 44.704f, false},
        {"20 m ahead at half of it, faster than 30 m/s", 20, 31, 62, -0.5f, false},
        {"60 m ahead at 35 m/s brakes", 60, 35, 20, -0.5f, false},
        {"60 m ahead at 25 m/s cruises", 60, 25, 20, 30.0f / 44.704f, false},
    };
    for (const auto& k : cases) {
        Police p;
        // The target lies 30 m to the side, out of the 10 m reach of a swipe, so the rows show the
        // throttle without one.
        StandInRacer target("Target", 100.0f, {30, 0, 0});
        target.setSpeed(k.targetSpeed);
        p.driver().setTarget(&target);
        p.driver().distanceFromStart = 100.0f + k.ahead;
        p.control(k.v);
        EXPECT_NEAR(p.driver().getThrottleControl(), k.throttle, 1e-5f) << k.what;
        EXPECT_EQ(p.driver().isBoostRequested(), k.boost) << k.what;
    }
}

TEST(PoliceDriver, WithoutATargetItCruisesAndRetiringItSlowsDown) {
    Police p;
    p.control(40.0f);
    EXPECT_FLOAT_EQ(p.driver().getThrottleControl(), 0.5f) << "no racers: cruise";
    // This flag on the boat's own race record is what makes the driver retire: it brakes at 35 m/s
    // and gives no throttle at 25 m/s.
    p.boat.race.finished = true;
    p.control(35.0f);
    EXPECT_FLOAT_EQ(p.driver().getThrottleControl(), -0.5f);
    p.control(25.0f);
    EXPECT_FLOAT_EQ(p.driver().getThrottleControl(), 0.0f);
    p.control(25.0f, 0.0f);
    EXPECT_FLOAT_EQ(p.driver().getThrottleControl(), 0.0f) << "dt 0 writes nothing";
}

TEST(PoliceDriver, TargetsAreTakenFromTheLeaderDownAndTheLastOneStays) {
    Police p;
    StandInRacer a("A", 300), b("B", 100), c("C", 200);
    p.driver().setRacers({&a, &b, &c});
    // A call leaves the current target and takes the racer furthest along among those left: 300,
    // then 200, then 100, whatever the order of the list. With one left it stays, and an emptied
    // list gives no target.
    p.driver().chooseTarget();
    EXPECT_EQ(p.driver().getTargetRacer(), &a);
    EXPECT_EQ(p.driver().getChaseTarget(), &a.boat);
    p.driver().chooseTarget();
    EXPECT_EQ(p.driver().getTargetRacer(), &c);
    p.driver().chooseTarget();
    EXPECT_EQ(p.driver().getTargetRacer(), &b);
    p.driver().chooseTarget();
    EXPECT_EQ(p.driver().getTargetRacer(), &b) << "the last racer is never dropped";
    p.driver().setRacers({});
    p.driver().chooseTarget();
    EXPECT_EQ(p.driver().getTargetRacer(), nullptr);
}

TEST(PoliceDriver, SwipesLastHalfASecondAtMostEveryFourSecondsAndTheThirdMovesOn) {
    Police p;
    p.boat.getBody().setLinearVelocity(btVector3(0, 10, 0));
    // The leader 5 m to the right, the police 4 m ahead of it along the course.
    StandInRacer leader("Leader", 100, {5, 0, 0}), next("Next", 50, {0, -200, 0});
    leader.setSpeed(10);
    p.driver().setRacers({&leader, &next});
    p.driver().chooseTarget();
    ASSERT_EQ(p.driver().getTargetRacer(), &leader);
    p.driver().distanceFromStart = 104.0f;

    std::vector<double> starts;
    int swipeTicks = 0;
    bool wasSwiping = false;
    // 80 ticks are 10 s. The third swipe starts at 8.375 s and ends at 8.875 s, on tick 71, when
    // the target changes and the loop stops before its cap.
    for (int tick = 0; tick < 80 && p.driver().getTargetRacer() == &leader; ++tick) {
        p.control(10.0f);
        const bool swiping = p.driver().getSwipeTimer() > 0.0f;
        if (swiping && !wasSwiping) starts.push_back(p.driver().getClock());
        // Looks at wasSwiping and not at swiping, so the tick on which the timer runs out counts
        // and the one that starts the swipe does not. The first swipe starts at 0.125 s and is
        // counted at 0.25, 0.375, 0.5 and 0.625 s: four ticks.
        if (wasSwiping && p.driver().getSwipeCount() <= 2 && p.driver().getYawControl() == 1.0f &&
            starts.size() == 1)
            ++swipeTicks;
        wasSwiping = swiping;
    }
    ASSERT_EQ(starts.size(), 3u);
    EXPECT_DOUBLE_EQ(starts[0], 0.125);
    // 4.125 s is exactly 4 s after the first start and not yet past it, so the swipe waits for the
    // next tick. In the same way 8.25 s is too early for the third.
    EXPECT_DOUBLE_EQ(starts[1], 4.25) << "the first tick past 4 s after the first start";
    EXPECT_DOUBLE_EQ(starts[2], 8.375);
    EXPECT_EQ(swipeTicks, 4) << "0.5 s of steering towards the racer on the right at 0.125 s a tick";
    EXPECT_EQ(p.driver().getSwipeCount(), 6);
    EXPECT_EQ(p.driver().getTargetRacer(), &next) << "the third finished swipe chases the next racer";
    EXPECT_DOUBLE_EQ(p.driver().getClock(), 8.875) << "a swipe whose timer lands on 0 has finished";
}

TEST(PoliceDriver, SwipesGoToTheSideOfTheTargetAndOnlyClose) {
    // The position and `ahead` are set independently: the position decides reach and side, the
    // distances along the course decide the lead. With the bow along +Y the right is +X. A lead of
    // 4 m allows a swipe; 6 m and -1 m do not.
    const struct {
        KyVector3 target;
        float ahead;
        float direction;  // 0: no swipe
    } cases[] = {
        {{-5, 0, 0}, 4, -1.0f},  // on the left
        {{5, 0, 0}, 4, 1.0f},    // on the right
        {{0, -9, 0}, 4, 1.0f},   // straight behind counts as the right
        {{11, 0, 0}, 4, 0.0f},   // beyond 10 m
        {{5, 0, 0}, 6, 0.0f},    // 6 m ahead
        {{5, 0, 0}, -1, 0.0f},   // 1 m behind
    };
    for (const auto& k : cases) {
        Police p;
        p.boat.getBody().setLinearVelocity(btVector3(0, 10, 0));
        StandInRacer target("Target", 100, k.target);
        p.driver().setTarget(&target);
        p.driver().distanceFromStart = 100.0f + k.ahead;
        p.control(10.0f);
        EXPECT_FLOAT_EQ(p.driver().getSwipeDirection(), k.direction) << k.target.x << ", " << k.target.y;
        EXPECT_EQ(p.driver().getSwipeTimer() > 0.0f, k.direction != 0.0f);
    }
}

TEST(SirenLight, PatternSetsTheAlphaAndWrapsOncePerTick) {
    KySirenLight light;
    // Points are time,alpha pairs separated by semicolons; "bad" is no such pair and is skipped.
    // The period is the time of the last point.
    light.load(parse(R"({"TextureColor": {"R": 255, "G": 0, "B": 0, "A": 255}, "Pattern": "0,0;0.5,1;bad;1,0"})"));
    EXPECT_FLOAT_EQ(light.getPeriod(), 1.0f);
    const struct {
        float dt;
        int alpha;
    } steps[] = {{0.0f, 0}, {0.25f, 128}, {0.25f, 255}, {0.5f, 0}, {0.6f, 204}};
    // The steps add up on one light. At 0.25 the alpha is halfway to 1, 127.5 rounded to 128. The
    // last step takes the clock from 1.0 to 1.6, which wraps to 0.6 and gives 1 - 0.1 / 0.5 = 0.8,
    // so 204.
    for (const auto& s : steps) {
        light.tick(s.dt);
        EXPECT_EQ(light.getColor().a, s.alpha) << light.getClock();
    }
    KySirenLight wrap;
    wrap.setPattern("0,1;1,0");
    wrap.tick(2.5f);
    EXPECT_FLOAT_EQ(wrap.getClock(), 1.5f) << "one wrap per tick";
    // Past the last point after the wrap, before the first: held, extrapolated.
    KySirenLight late;
    late.setPattern("0.2,0.5;0.4,1");
    late.tick(0.3f);
    EXPECT_EQ(late.getColor().a, 191);
    late.tick(0.7f);  // 1.0 wraps to 0.6, beyond 0.4
    // The clock lies in no segment here, so the alpha keeps what the previous tick wrote, 0.75 *
    // 255 cut to 191, and does not go to the 255 of the last point.
    EXPECT_EQ(late.getColor().a, 191);
    late.setClock(0.0f);
    late.tick(0.1f);  // 0.1: 0.5 - 0.1 / 0.2 * 0.5
    EXPECT_EQ(late.getColor().a, 64);
    // Re-parsing without clearing appends; clearing empties.
    late.setPattern("1,0");
    EXPECT_EQ(late.getPoints().size(), 3u);
    EXPECT_FLOAT_EQ(late.getPeriod(), 1.0f);
    late.clearPattern();
    EXPECT_TRUE(late.getPoints().empty());
    EXPECT_EQ(late.getPeriod(), 0.0f);
}

TEST(SirenLight, UnusablePatternsKeepTheAlphaOfTheColour) {
    std::string longPattern;
    for (int i = 0; i < 100; ++i) longPattern += std::to_string(i) + ".0," + (i % 2 ? "1" : "0") + ";";
    ASSERT_GT(longPattern.size(), 255u);
    // These leave at most one usable point: a lone point, a point whose partner is not a number,
    // pairs with a part missing. With fewer than two there is nothing to interpolate between, so
    // the loaded alpha of 77 stays.
    for (const char* pattern : {"", ";;;", "0.5,0.5", "0.5,0.5;nan,1", "x,y;1", "0.5;0.7"}) {
        KySirenLight light;
        light.load(parse(R"({"TextureColor": {"R": 0, "G": 0, "B": 255, "A": 77}})"));
        light.setPattern(pattern);
        light.tick(0.25f);
        light.tick(0.5f);
        EXPECT_EQ(light.getColor().a, 77) << pattern;
    }
    // A pattern longer than 255 characters is read whole.
    KySirenLight light;
    light.setPattern(longPattern.c_str());
    EXPECT_EQ(light.getPoints().size(), 100u);
    EXPECT_FLOAT_EQ(light.getPeriod(), 99.0f);
    // Midway between the point at 98 with alpha 0 and the one at 99 with alpha 1: half of 255,
    // rounded to 128. A text cut at 255 characters would have no points there.
    light.tick(98.5f);
    EXPECT_EQ(light.getColor().a, 128);
}

TEST(SirenLight, DataPlacesTheGlowInDegreesAndRaysStopAtPropsAndOccluders) {
    KySirenLight light;
    light.load(parse(R"({"RelPos": {"X": 1, "Y": 2, "Z": 3}, "RelRot": {"X": 0, "Y": 0, "Z": 90},
        "DrawDist": 300, "FadeDist": 50, "QueryRadius": 0.5, "ConeAngle": 90, "PenumbraAngle": 10,
        "TextureSize": 4, "TextureSizeScreenSpace": true, "RotationAmount": 45})"));
    const KyCorona& c = light.getCorona();
    EXPECT_EQ(c.drawDistance, 300.0f);
    EXPECT_EQ(c.fadeDistance, 50.0f);
    EXPECT_EQ(c.queryRadius, 0.5f);
    // Angles are degrees in the data and radians in the corona: 90, 10 and 45 come out as 1.5708,
    // 0.1745 and 0.7854.
    EXPECT_NEAR(c.coneAngle, 1.5707964f, 1e-6f);
    EXPECT_NEAR(c.penumbraAngle, 0.17453292f, 1e-6f);
    EXPECT_NEAR(c.rotationAmount, 0.7853982f, 1e-6f);
    EXPECT_EQ(c.rotationOffset, 0.0f);
    EXPECT_TRUE(c.screenSpaceSize);
    EXPECT_EQ(c.size, 4.0f);
    EXPECT_EQ(c.occluderMask, 7u);
    EXPECT_FALSE(c.cheap);
    KyMatrix owner;
    owner.setTranslation(KyVector3(10, 0, 0));
    light.setTransform(owner);
    EXPECT_NEAR(light.getPosition().x, 11.0f, 1e-5f);
    EXPECT_NEAR(light.getPosition().z, 3.0f, 1e-5f);
    EXPECT_NEAR(std::fabs(light.getLocalTransform().getRow(0).y), 1.0f, 1e-5f) << "turned a quarter about Z";
    // Absent placement keys read zero on a second load.
    light.load(parse(R"({})"));
    EXPECT_EQ(light.getLocalTransform().getTranslation().x, 0.0f);
}

TEST(SirenLight, IconColourWeighsTheLightsByAlphaAndSaturates) {
    std::vector<std::unique_ptr<KySirenLight>> lights;
    for (const char* color : {R"({"TextureColor": {"R": 255, "G": 0, "B": 0, "A": 255}})",
                              R"({"TextureColor": {"R": 255, "G": 0, "B": 255, "A": 255}})",
                              R"({"TextureColor": {"R": 0, "G": 0, "B": 255, "A": 51}})"}) {
        lights.push_back(std::make_unique<KySirenLight>());
        lights.back()->load(parse(color));
    }
    // Red and blue are summed over the lights, weighted by alpha / 255, and held at 255. Red is
    // 255 + 255 = 510 and blue 255 + 255 * 51 / 255 = 306, so both end at 255. With the dim light
    // alone blue is 51.
    const KyColor c = KyNuisanceBoatEntity::sirenColor(lights);
    EXPECT_EQ(c.r, 255) << "two full reds saturate";
    EXPECT_EQ(c.g, 0);
    EXPECT_EQ(c.b, 255);
    EXPECT_EQ(c.a, 255);
    lights.erase(lights.begin(), lights.begin() + 2);
    const KyColor dim = KyNuisanceBoatEntity::sirenColor(lights);
    EXPECT_EQ(dim.b, 51);
    EXPECT_EQ(dim.a, 51);
}

namespace {
// The AI world with the police: a spawner on open water, the game utility
// for the no-police flag and the loopback audio for the sounds.
struct PoliceWorld : ::testing::Test {
    PoliceWorld() {
        audio.create();
        KyAlAudioSystem::Output out;
        out.loopback = true;
        out.realTime = false;
        EXPECT_TRUE(audio->init(out, 32));
        std::ifstream in(std::string(KY_SOURCE_DIR) + "/data/Data/Audio/Engine.bank", std::ios::binary);
        const std::string bank = kyReadRest(in);
        if (KyAlAudioBank* b = audio->getSystem()->loadBankMemory(reinterpret_cast<const uint8_t*>(bank.data()),
                                                                  uint32_t(bank.size()), true))
            b->loadSampleData();
        util.create()->init();
        KyNuisanceDriver::registerDriverType();
        spawner.setName("Spawner");
        spawner.getTransform()->setWorldTransform(kyFacing({0, 0, 0}, {0, 1, 0}), false);
        spawner.finishLoad(nullptr, 0x811c9dc5u);
        spawner.despawnDelay = 1.0f;
    }
    ~PoliceWorld() override { KyBoatEntity::registerDriverType("Nuisance", nullptr); }
    KyNuisanceBoatEntity* make() {
        // Builds the boat but does not spawn it. The hull gets the world's water mesh here,
        // because the spawner's boat does not go through KyAiTestWorld::makeBoat().
        if (!spawner.createBoat()) return nullptr;
        spawner.getBoat()->getHull().useFluidsMesh(w.world.mesh);
        return spawner.getBoat();
    }
    // One frame with the police boat and its spawner ticked before the step.
    void frame() {
        // The phases of KyAiTestWorld::frame() without a game, racers or the AI manager. The
        // spawner's tick comes after the boat's decision and sound ticks, so what the spawner
        // changes reaches the sounds in the next frame.
        w.world.dynamics->onSync(KyAiTestWorld::kFrame);
        KyNuisanceBoatEntity* boat = spawner.getBoat();
        if (boat && boat->isInPlay()) {
            boat->tickDecision(KyAiTestWorld::kFrame);
            boat->tickSounds(KyAiTestWorld::kFrame);
        }
        spawner.tick(KyAiTestWorld::kFrame);
        w.world.dynamics->onKick(KyAiTestWorld::kFrame);
    }

    // Live instances of one event of the engine bank.
    int32_t instances(const char* event) const {
        KyAlEventInstance* found[4];
        const KyAlEventDescription* d = audio->getSystem()->getEvent(event);
        // -1 for an event that is not found keeps it apart from a known event with no live
        // instance, which gives 0.
        return d ? audio->getSystem()->getInstancesOf(d, found, 4) : -1;
    }

    // Members are destroyed in reverse order: the spawner goes first, while the game utility, the
    // world and the audio still exist. Keep the spawner last.
    KyScopedComponent<KyAudio> audio;
    KyAiTestWorld w;
    KyScopedComponent<KyGameUtil> util;
    KyNuisanceSpawnerEntity spawner;
};
}  // namespace

TEST_F(PoliceWorld, TheSpawnerMakesOneNamedPoliceBoatAndKeepsItOutOfPlay) {
    KyNuisanceBoatEntity* boat = make();
    ASSERT_NE(boat, nullptr);
    char name[32];
    // Eight hex digits of the hash and the nine characters of "_Nuisance" make the 17 checked
    // below.
    std::snprintf(name, sizeof name, "%08x_Nuisance", unsigned(spawner.getLongNameHash()));
    EXPECT_EQ(boat->getName(), name);
    EXPECT_EQ(boat->getName().size(), 17u);
    EXPECT_EQ(boat->boatName, "Police");
    EXPECT_FLOAT_EQ(boat->statSpeed, 14.0f) << "the spawner's stat level for every stat";
    EXPECT_TRUE(boat->getDriver()->isNuisance());
    EXPECT_TRUE(boat->getDriver()->isAi());
    EXPECT_EQ(boat->getSirens().size(), 2u);
    EXPECT_EQ(boat->getSirenSfx(), "Police/Siren");
    EXPECT_FALSE(boat->isInPlay());
    EXPECT_TRUE(spawner.createBoat());
    EXPECT_EQ(spawner.getBoat(), boat) << "one boat per spawner";
}

TEST_F(PoliceWorld, NothingSpawnsUnderTheNoPoliceFlagOrForAFinishedRacer) {
    KyNuisanceBoatEntity* boat = make();
    ASSERT_NE(boat, nullptr);
    util->setNoPolice(true);
    // The same event spawns the boat further down once the flag is off, so a script that does
    // nothing cannot pass for a refusal.
    spawner.getScript()->fire("Spawn");
    EXPECT_FALSE(boat->isInPlay());
    util->setNoPolice(false);
    StandInRacer finished("Done", 0);
    // Set on the boat's record, since spawn() is handed the boat and not the racer.
    finished.boat.race.finished = true;
    spawner.spawn(&finished.boat);
    EXPECT_FALSE(boat->isInPlay());
    spawner.getScript()->fire("Spawn");
    EXPECT_TRUE(boat->isInPlay());
    EXPECT_EQ(boat->getSpawner(), &spawner);
    EXPECT_EQ(boat->opponentName, "Police");
    EXPECT_FLOAT_EQ(boat->topSpeedModifier, 0.2f);
}

TEST_F(PoliceWorld, ASpawnedBoatMovesOffAtItsInitialSpeedAndIsRemovedAfterRetiring) {
    KyNuisanceBoatEntity* boat = make();
    ASSERT_NE(boat, nullptr);
    spawner.initialSpeed = 20.0f;
    spawner.spawn(nullptr);
    ASSERT_TRUE(boat->isInPlay());
    // Read before a frame has run, while the velocity is still what spawn() gave: 20 mph is 8.94
    // m/s, along the spawner's +Y.
    EXPECT_NEAR(float(boat->getBody().getLinearVelocity().y()), 20.0f * 0.44704f, 1e-4f);
    frame();
    EXPECT_EQ(boat->getSoundState(), KyNuisanceBoatEntity::kSoundSiren);
    EXPECT_EQ(instances("event:/Police/Siren"), 1);

    StandInRacer other("Other", 0);
    spawner.giveUp(&other.boat);
    EXPECT_FALSE(spawner.isRetiring()) << "another boat's give-up is ignored";
    spawner.getScript()->fire("GiveUp");
    EXPECT_TRUE(spawner.isRetiring());
    EXPECT_TRUE(boat->race.finished);
    frame();
    EXPECT_EQ(boat->getSoundState(), KyNuisanceBoatEntity::kSoundRetire);
    EXPECT_EQ(instances("event:/Police/Retire"), 1);
    ASSERT_NE(boat->getSound().getInstance(), nullptr);
    EXPECT_EQ(boat->getSound().getInstance()->getDescription(), audio->getSystem()->getEvent("event:/Police/Retire"))
        << "one sound at a time: the retire sound replaced the siren";
    int frames = 0;
    while (boat->isInPlay() && frames < 300) {
        frame();
        ++frames;
    }
    EXPECT_FALSE(boat->isInPlay());
    EXPECT_NEAR(frames * KyAiTestWorld::kFrame, 1.0f, 0.1f) << "removed once the despawn delay has passed";
}

TEST_F(PoliceWorld, ARecoveryRemovesTheBoatAndALaterSpawnBringsItBack) {
    KyNuisanceBoatEntity* boat = make();
    ASSERT_NE(boat, nullptr);
    spawner.spawn(nullptr);
    ASSERT_TRUE(boat->isInPlay());
    // recover() files a request with the spawner, and the boat leaves play in the frame that
    // follows. A new spawn clears the request; the two frames after it give a leftover request
    // time to show.
    boat->recover();
    EXPECT_TRUE(spawner.isRemoveRequested());
    frame();
    EXPECT_FALSE(boat->isInPlay());
    spawner.spawn(nullptr);
    EXPECT_FALSE(spawner.isRemoveRequested());
    frame();
    frame();
    EXPECT_TRUE(boat->isInPlay()) << "the old request does not remove the new spawn";
    spawner.spawn(nullptr);
    EXPECT_TRUE(boat->isInPlay()) << "a spawn while in play is ignored";
}

TEST_F(PoliceWorld, ACrashRetiresTheBoat) {
    KyNuisanceBoatEntity* boat = make();
    ASSERT_NE(boat, nullptr);
    spawner.spawn(nullptr);
    frame();
    boat->requestCrash();
    frame();
    // The retiring is checked after one frame and the crash sound after a second, because
    // tickSounds() runs before the spawner's tick within a frame.
    EXPECT_TRUE(spawner.isRetiring());
    EXPECT_TRUE(boat->race.finished);
    frame();
    EXPECT_EQ(boat->getSoundState(), KyNuisanceBoatEntity::kSoundCrash);
    ASSERT_NE(boat->getSound().getInstance(), nullptr);
    EXPECT_EQ(boat->getSound().getInstance()->getDescription(), audio->getSystem()->getEvent("event:/Police/Crash"));
}
