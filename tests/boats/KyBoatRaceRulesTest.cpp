// The boat's race rules beyond driving: drafting in the wakes ahead, the
// camera shake and rumble of explosions, the transform animation with its
// sounds, the boost-pad sound, the boost-start notice to the grid and the
// water-flow sound.
#include "KyAlAudioBank.h"
#include "KyAlAudioSystem.h"
#include "KyAlEventInstance.h"
#include "KyAnimation.h"
#include "KyAnimationControl.h"
#include "KyAudio.h"
#include "KyBestWakeFinder.h"
#include "KyBoatWorld.h"
#include "KyGamePad.h"
#include "KyHumanDriver.h"
#include "KyParams.h"
#include "KyParseJson.h"
#include "KyRigidBody.h"
#include "KyViewportManager.h"
#include "KyWaterWakeWave.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {
// A wake node heading along +Y with a wide, slow-falling shape.
KyWaterWakeWaveParams raceRulesNode(float x, float y, float age) {
    // The direction is a unit vector, so the finder's alignment term for travel along +Y is
    // exactly 1. Callers vary only position and age, and override the direction afterwards when
    // they need a turning wake.
    KyWaterWakeWaveParams n;
    n.position = {x, y, 0.0f};
    n.direction = {0.0f, 1.0f};
    n.falloffTime = 10.0f;
    n.decayTime = 2.0f;
    n.magnitude = 0.2f;
    n.range = 10.0f;
    // Spread is speed times age: at 50 m/s a node aged 0.05 s has widened by 2.5 m, which is what
    // lets the drafting test's fresh wake reach the bow.
    n.speed = 50.0f;
    n.frequency = 3.0f;
    n.age = age;
    return n;
}

// Pad 0 records the effects it plays.
class KyRaceRulesPads final : public KyGamePad {
public:
    struct Pad final : KyController {
        // Calls are stored in order with effect and strength, so a test can check both that a
        // rumble happened and that it happened once.
        void vibrate(int32_t effect, float amount) override { played.push_back({effect, amount}); }
        std::vector<std::pair<int32_t, float>> played;
    };
    // The object registers itself as the global pad instance for as long as it lives. The
    // destructor clears the registration, so no pointer to a dead local object is left for the
    // next test.
    KyRaceRulesPads() { setInstance(this); }
    ~KyRaceRulesPads() override { setInstance(nullptr); }
    // Any index but 0 yields null, so only the first pad can record anything.
    KyController* getController(int32_t index) override { return index == 0 ? &pad : nullptr; }
    void resetInstance() override {}
    const char* getComponentName() const override { return "KyRaceRulesPads"; }
    Pad pad;
};

// The audio component on the silent loopback output with a bank of the
// boat's one-shots.
struct KyRaceRulesAudio {
    KyRaceRulesAudio() {
        audio.create();
        KyAlAudioSystem::Output out;
        out.loopback = true;
        out.realTime = false;
        EXPECT_TRUE(audio->init(out, 32));
        // All four events share one half-second tone, since the tests ask only whether a sound
        // exists and never what it sounds like. Tests name the events without the "event:/"
        // prefix. The flow event loops, so it does not run out, and declares the parameters the
        // engine writes to.
        const std::string bank = R"({"Bank": "bank:/Rules", "Buses": ["bus:/game"],
          "Samples": {"tone": {"Synth": {"Wave": "Sine", "Frequency": 330, "Duration": 0.5, "Attack": 0, "Release": 0}}},
          "Events": {"event:/Boat/Open": {"Sample": "tone", "Bus": "bus:/game"},
                     "event:/Boat/Close": {"Sample": "tone", "Bus": "bus:/game"},
                     "event:/Boat/Pad": {"Sample": "tone", "Bus": "bus:/game"},
                     "event:/Water/Flow": {"Sample": "tone", "Bus": "bus:/game", "3D": true, "Loop": true,
                       "Parameters": {"speed": {"Volume": [0, 1]}, "load": {"Volume": [0, 1]}, "nozzle": {"Volume": [0, 1]}}}}})";
        KyAlAudioBank* b = audio->getSystem()->loadBankMemory(reinterpret_cast<const uint8_t*>(bank.data()),
                                                              uint32_t(bank.size()), true);
        EXPECT_NE(b, nullptr);
        // EXPECT_NE records a failure but carries on, and the ASSERT forms cannot be used in a
        // constructor because they return, so the null case needs its own check.
        if (b) b->loadSampleData();
    }
    KyScopedComponent<KyAudio> audio;
};

// Builds the arguments of "OnExplosion" in the order the handler reads them: position, distance,
// type, entity. Only the address of the type is stored, so the container must live until the
// dispatch has finished.
KyParams explosionParams(float distance, const KyJsonContainer& type) {
    KyParams p;
    p.addVector3(KyVector3());
    p.addFloat(distance);
    p.addPointer(&type);
    p.addEntity(nullptr);
    return p;
}
}  // namespace

TEST(KyBestWakeFinder, ScoresAlignmentTimesFreshness) {
    // About 0.7071, which makes (r, r) a unit vector whose dot product with +Y is r itself.
    const float r = std::sqrt(0.5f);
    struct Case {
        float wx, wy, tx, ty, age, expected;
        const char* what;
    } cases[] = {
        {0, 1, 0, 1, 0.0f, 1.0f, "age 0 dead ahead"},
        {0, 1, 0, 1, 0.1f, 1.0f, "fresh up to a tenth of a second"},
        {0, 1, 0, 1, 0.55f, 0.5f, "half way through its life"},
        {0, 1, 0, 1, 1.0f, 0.0f, "age 1"},
        {0, 1, 0, 1, 3.0f, 0.0f, "older"},
        {1, 0, 0, 1, 0.0f, 0.0f, "at right angles"},
        {0, -1, 0, 1, 0.0f, 0.0f, "head on"},
        {r, r, 0, 1, 0.0f, r, "at 45 degrees"},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(KyBestWakeFinder::score(c.wx, c.wy, c.tx, c.ty, c.age), c.expected, 1e-5f) << c.what;
}

TEST(KyBestWakeFinder, WakesItSkipsNeverChangeTheBest) {
    // Wakes over the probe (0, 2) whose scores tie, nearly tie, lie between
    // their ends' (ages and directions differing along the wake) or reach 1;
    // in every visiting order the finder keeps the best of every wake's own
    // score at the probe.
    const auto wake = [](KyWaterWakeWaveParams tail, KyWaterWakeWaveParams head) {
        // A wake starts as its tail node and gets its second end from update(). The caller owns
        // the reference from new and must give it back with removeRef().
        auto* w = new KyWaterWakeWave(KyWaterWakeWaveDesc{}, tail);
        w->update(head);
        return w;
    };
    // The tail points 45 degrees off and the head straight along +Y, so the direction at the probe
    // belongs to neither end. A bound taken from one end alone could wrongly skip this wake.
    KyWaterWakeWaveParams turnTail = raceRulesNode(0, -10, 0.4f), turnHead = raceRulesNode(0, 20, 0.2f);
    turnTail.direction = {std::sqrt(0.5f), std::sqrt(0.5f)};
    // The first set holds ties and differences near float precision, the second a wake fresh
    // enough for the full score beside ones that are too old, and the third a misleading head age.
    // The probe lies 12 m along the 30 m from tail to head; an even blend of ages 0 and 0.9 there
    // would be 0.36, beating the rival's 0.5.
    std::vector<std::vector<KyWaterWakeWave*>> sets = {
        {wake(raceRulesNode(0, -10, 0.3f), raceRulesNode(0, 20, 0.3f)),
         wake(raceRulesNode(1, -10, 0.3f), raceRulesNode(1, 20, 0.3f)),
         wake(raceRulesNode(0, -10, 0.3000001f), raceRulesNode(0, 20, 0.2999999f)),
         wake(raceRulesNode(0, -10, 0.9f), raceRulesNode(0, 20, 0.1f)), wake(turnTail, turnHead)},
        {wake(raceRulesNode(0, -10, 0.05f), raceRulesNode(0, 20, 0.05f)),
         wake(raceRulesNode(0, -10, 0.5f), raceRulesNode(0, 20, 0.7f)),
         wake(raceRulesNode(0, -10, 1.5f), raceRulesNode(0, 20, 1.0f)), wake(turnTail, turnHead)},
        // The best is the wake whose head is nearly a second old: its young
        // tail makes it fresh at the probe.
        {wake(raceRulesNode(0, -10, 0.5f), raceRulesNode(0, 20, 0.5f)),
         wake(raceRulesNode(0, -10, 0.0f), raceRulesNode(0, 20, 0.9f))},
    };
    const float px = 0.0f, py = 2.0f;
    for (std::vector<KyWaterWakeWave*>& set : sets) {
        // The reference result is brute force: every wake gets the full shape test and is scored,
        // with nothing skipped. Starting at 0 means that a set without any hit expects 0.
        float expected = 0.0f;
        for (const KyWaterWakeWave* w : set) {
            KyWaterWakeWaveParams n;
            if (w->testPoint(px, py, n))
                expected = std::max(expected, KyBestWakeFinder::score(n.direction.x, n.direction.y, 0, 1, n.age));
        }
        // If no wake scored, a finder that skipped everything would also pass, so such a set stops
        // the test.
        ASSERT_GT(expected, 0.0f);
        std::vector<size_t> order(set.size());
        // The indices must start in ascending order, because next_permutation returns false once
        // it wraps back to that order. The sets of five, four and two wakes give 120, 24 and 2
        // orders.
        for (size_t i = 0; i < order.size(); ++i) order[i] = i;
        do {
            // The best accumulates inside the finder, so each order needs a new one.
            KyBestWakeFinder finder(px, py, 0.0f, 1.0f);
            for (size_t i : order) finder.onWakeWave(set[i], 0.0f);
            // Exact equality is intended: skipping may save work but must not change even the last
            // bit of the result.
            EXPECT_EQ(finder.getBest(), expected);
        } while (std::next_permutation(order.begin(), order.end()));
        for (KyWaterWakeWave* w : set) w->removeRef();
    }
}

TEST(KyBestWakeFinder, TheBoundsAndTheShortShapeTestKeepTheExactBestOverATable) {
    // Wakes of every pairing of end ages (fresh to past a second) and end
    // directions (along, across, away), probed over a grid with travel in
    // eight directions: the finder's best equals, to the bit, the best of
    // each wake's own score from its full shape test, in either visiting
    // order and through the water's visitor as through the callback.
    const float ages[] = {0.0f, 0.05f, 0.1f, 0.3f, 0.55f, 0.95f, 1.0f, 1.4f};
    const float r = std::sqrt(0.5f);
    const KyVector2 dirs[] = {{0, 1}, {r, r}, {1, 0}, {-r, r}, {0.6f, 0.8f}};
    std::vector<KyWaterWakeWave*> wakes;
    for (size_t i = 0; i < std::size(ages) * std::size(dirs); ++i) {
        // Because 5 and 8 share no factor, the head index also runs through all eight ages, in a
        // different order from the tail. For i = 0 the tail is 0 s old and the head 0.3 s.
        const float tailAge = ages[i % std::size(ages)], headAge = ages[(i * 5 + 3) % std::size(ages)];
        KyWaterWakeWaveParams tail = raceRulesNode(float(i % 3) - 1.0f, -10, tailAge);
        KyWaterWakeWaveParams head = raceRulesNode(float(i % 5) - 2.0f, 20, headAge);
        // The tail direction changes with every wake and the head direction only every five, so
        // the two cycle independently and most wakes turn along their length.
        tail.direction = dirs[i % std::size(dirs)];
        head.direction = dirs[(i / std::size(dirs)) % std::size(dirs)];
        auto* w = new KyWaterWakeWave(KyWaterWakeWaveDesc{}, tail);
        w->update(head);
        wakes.push_back(w);
    }
    int scored = 0;
    for (int t = 0; t < 8; ++t) {
        // An eighth of a turn in radians, so the eight steps cover the full circle, including
        // travel against the wakes.
        const float a = 0.7853982f * float(t);
        const float tx = std::cos(a), ty = std::sin(a);
        // Both steps are exact in binary, so the loops reach their end values without drift. With
        // 9 by 14 points, 8 directions and 6 starting wakes, the body runs 6048 times.
        for (float px = -6.0f; px <= 6.0f; px += 1.5f)
            for (float py = -8.0f; py <= 18.0f; py += 2.0f)
                for (size_t first = 0; first < wakes.size(); first += 7) {
                    // Sets of up to four wakes, so that earlier bests skip later wakes.
                    const std::vector<KyWaterWakeWave*> set(wakes.begin() + std::ptrdiff_t(first),
                                                            wakes.begin() + std::ptrdiff_t(std::min(first + 4, wakes.size())));
                    float expected = 0.0f;
                    for (const KyWaterWakeWave* w : set) {
                        KyWaterWakeWaveParams n;
                        if (w->testPoint(px, py, n))
                            expected = std::max(expected, KyBestWakeFinder::score(n.direction.x, n.direction.y, tx, ty, n.age));
                    }
                    // Counts the combinations in which some wake really scored; the total is
                    // checked after the loops so that the table cannot pass on zeros alone.
                    scored += expected > 0.0f;
                    KyBestWakeFinder forward(px, py, tx, ty), backward(px, py, tx, ty);
                    // The two finders differ in both order and entry point: visit() takes the
                    // wakes first to last, onWakeWave() last to first. Either difference would
                    // show up as an unequal best.
                    for (KyWaterWakeWave* w : set) forward.visit(w, true, 0.0f);
                    for (auto it = set.rbegin(); it != set.rend(); ++it) backward.onWakeWave(*it, 0.0f);
                    // ASSERT stops at the first mismatch and names the point, direction and set,
                    // instead of printing thousands of failures.
                    ASSERT_EQ(forward.getBest(), expected) << px << "," << py << " travel " << t << " from " << first;
                    ASSERT_EQ(backward.getBest(), expected) << px << "," << py << " travel " << t << " from " << first;
                }
    }
    EXPECT_GT(scored, 1000);
    for (KyWaterWakeWave* w : wakes) w->removeRef();
}

TEST(KyBoatDrafting, ARacerMovingOnTheWaterTakesTheBestWakeAtItsBow) {
    KyBoatWorld w;
    KyBoatEntity& boat = w.addBoat(KyVector3(0, 0, 0.3f));
    // One second of frames lets the boat settle from its drop height, so the water contact checked
    // next is real.
    w.frames(30);
    ASSERT_TRUE(boat.getHull().touchingWater);
    boat.race.racer = true;
    boat.draftingAbility = 0.5f;
    // Two wakes over the bow at (0, 2): a fresh one (its front has spread
    // 2.5 m, and it is young enough to score in full) and an older one.
    KyWaterWakeWave* fresh = w.course.water->createWakeWave(KyWaterWakeWaveDesc{}, raceRulesNode(0, -10, 0.05f));
    fresh->update(raceRulesNode(0, 20, 0.05f));
    KyWaterWakeWave* old = w.course.water->createWakeWave(KyWaterWakeWaveDesc{}, raceRulesNode(1, -10, 0.6f));
    old->update(raceRulesNode(1, 20, 0.6f));

    struct Case {
        bool racer;
        btVector3 velocity;
        float expected;
        const char* what;
    } cases[] = {
        {true, {0, 10, 0}, 0.5f, "the fresh wake scores 1, times the ability"},
        {true, {10, 0, 0}, 0.0f, "across the wakes"},
        {true, {0, 0, 0}, 0.0f, "standing still"},
        {false, {0, 10, 0}, 0.0f, "a boat of no player"},
    };
    // Only tickDecision() runs here, not whole world frames. The velocity is set by hand for each
    // case while boat and wakes stay where they are, so just the decision is measured.
    for (const Case& c : cases) {
        boat.race.racer = c.racer;
        boat.getBody().setLinearVelocity(c.velocity);
        boat.tickDecision(KyBoatWorld::kFrame);
        EXPECT_NEAR(boat.draftValue, c.expected, 1e-4f) << c.what;
        // The engine's draft extras follow the value.
        const KyBoatEngine::Settings& e = boat.getEngine().getSettings();
        // The argument of getMaxSpeed() adds the extras, so the difference isolates them: the
        // draft speed scaled by the draft value, plus the boost speed while boosting. The settings
        // are in mph and the result in m/s.
        EXPECT_NEAR(boat.getMaxSpeed(true) - boat.getMaxSpeed(false),
                    (e.draftSpeed * c.expected + (boat.isBoosting() ? e.boostSpeed : 0.0f)) * KyBoatEntity::kMphToMs,
                    1e-3f)
            << c.what;
    }
    // Only the old wake left: (1 - 0.6) / 0.9 of a full score.
    w.course.water->removeWave(fresh);
    fresh->removeRef();
    // The last case left the boat without a player, which would hold the draft at 0. With an
    // ability of 1 the draft value equals the bare score, here about 0.444.
    boat.race.racer = true;
    boat.draftingAbility = 1.0f;
    boat.getBody().setLinearVelocity(btVector3(0, 10, 0));
    boat.tickDecision(KyBoatWorld::kFrame);
    EXPECT_NEAR(boat.draftValue, 0.4f / 0.9f, 1e-3f);
    w.course.water->removeWave(old);
    old->removeRef();
}

TEST(KyBoatDrafting, ARacerTuckedBehindAnotherOutrunsOneAlone) {
    // The edited settings are handed to the boats by address, so they are kept outside the lambda,
    // where they outlive both worlds it creates.
    KyJsonContainer db = KyBoatWorld().boatDB;
    db["Sample"]["Engine"]["Draft Speed"].putValue(15.0f);
    db["Sample"]["Engine"]["Draft Power"].putValue(60.0f);
    auto topSpeed = [&](bool withLeader) {
        KyBoatWorld w;
        KyBoatEntity& follower = w.addBoat(KyVector3(0, -300, 0.3f), "Human", &db);
        follower.race.racer = true;
        // Sixty seconds of full throttle straight ahead outlasts the 12 s run, so the script never
        // ends early.
        KyBoatWorld::driverOf(follower).setScript({{60.0f, 1.0f, 0.0f, false, false}});
        if (withLeader) {
            // The leader starts 12 m in front on the same line with the same settings and script,
            // so drafting is the only advantage the follower can have.
            KyBoatEntity& leader = w.addBoat(KyVector3(0, -288, 0.3f), "Human", &db);
            leader.race.racer = true;
            KyBoatWorld::driverOf(leader).setScript({{60.0f, 1.0f, 0.0f, false, false}});
        }
        float fastest = 0.0f, drafted = 0.0f;
        for (int i = 0; i < 12 * 30; ++i) {
            w.frames(1);
            w.course.water->tick(KyBoatWorld::kFrame);
            // The peaks are kept rather than the final values, because the follower's draft may
            // come and go as it moves through the wake.
            fastest = std::max(fastest, follower.getSpeed());
            drafted = std::max(drafted, follower.draftValue);
        }
        return std::make_pair(fastest, drafted);
    };
    const auto alone = topSpeed(false);
    const auto tucked = topSpeed(true);
    // The check is for exactly 0: the wake the boat leaves behind itself must not count as a
    // draft.
    EXPECT_EQ(alone.second, 0.0f) << "no wake ahead, no draft";
    EXPECT_GT(tucked.second, 0.2f);
    EXPECT_GT(tucked.first, alone.first + 0.5f) << "alone " << alone.first << " m/s, tucked " << tucked.first;
}

// The share is 1 inside the inner radius and then (15 - distance) / 10 down to 0 at the outer one,
// so 12.5 m gives 0.25 and a shake of 2 * 0.25 = 0.5.
TEST(KyBoatExplosion, ShakeAndRumbleFallOffBetweenTheInnerAndOuterRadius) {
    KyBoatWorld w;
    KyRaceRulesPads pads;
    const KyJsonContainer type = parse(R"({"InnerRadius": 5, "OuterRadius": 15, "CamShakeMagnitude": 2,
        "CamShakeDuration": 0.5, "CamShakeFalloffTime": 0.25, "CamShakeFrequency": 8, "RumbleIntensity": 1})");
    struct Case {
        float distance, share;
    } cases[] = {{0.0f, 1.0f}, {5.0f, 1.0f}, {10.0f, 0.5f}, {12.5f, 0.25f}, {15.0f, 0.0f}, {40.0f, 0.0f}};
    for (const Case& c : cases) {
        // Each distance gets a new boat, so no shake carries over from the case before. No frames
        // are run, so the boats stacked on one spot never collide.
        KyBoatEntity& boat = w.addBoat(KyVector3(0, 0, 0.3f));
        boat.setDriver(std::make_unique<KyHumanDriver>(boat));
        pads.pad.played.clear();
        EXPECT_TRUE(boat.getEventMap().dispatch("OnExplosion", explosionParams(c.distance, type)));
        EXPECT_NEAR(boat.getCamera().getShakeMagnitude(), 2.0f * c.share, 1e-5f) << c.distance;
        // Duration plus falloff time, 0.5 + 0.25. Distance scales only the strength, so even a
        // blast beyond the outer radius sets the full time.
        EXPECT_NEAR(boat.getCamera().getShakeRemaining(), 0.75f, 1e-5f) << c.distance;
        // Rumble effect 2, scaled by the driver's splash curve above 0.2.
        const float expected = KyHumanDriver::rumbleIntensity(c.share, 0.2f);
        if (expected > 0.0f) {
            // Must be an ASSERT, since the next lines index the first entry.
            ASSERT_EQ(pads.pad.played.size(), 1u) << c.distance;
            EXPECT_EQ(pads.pad.played[0].first, 2);
            EXPECT_NEAR(pads.pad.played[0].second, expected, 1e-5f) << c.distance;
        } else {
            EXPECT_TRUE(pads.pad.played.empty()) << c.distance;
        }
    }
    // A type without shake keys, and one without data at all, shake nothing.
    KyBoatEntity& boat = w.addBoat(KyVector3(0, 30, 0.3f));
    // The parsed type is a temporary whose address goes into the parameters. It lives until the
    // whole expression is done, which covers the dispatch.
    EXPECT_TRUE(boat.getEventMap().dispatch("OnExplosion", explosionParams(1.0f, parse(R"({"OuterRadius": 15})"))));
    EXPECT_EQ(boat.getCamera().getShakeMagnitude(), 0.0f);
    // The list ends after position and distance, so the handler has to cope with a missing type
    // argument.
    KyParams noType;
    noType.addVector3(KyVector3());
    noType.addFloat(1.0f);
    boat.getEventMap().dispatch("OnExplosion", noType);
    EXPECT_EQ(boat.getCamera().getShakeMagnitude(), 0.0f);
}

TEST(KyBoatExplosion, CameraShakeEventShakesTheBoatsCamera) {
    KyBoatWorld w;
    KyBoatEntity& boat = w.addBoat(KyVector3(0, 0, 0.3f));
    KyParams p;
    // The order is magnitude, duration, falloff time, frequency. The remaining time is therefore
    // 2.0 + 0.5 = 2.5.
    for (float f : {1.5f, 2.0f, 0.5f, 6.0f}) p.addFloat(f);
    EXPECT_TRUE(boat.getEventMap().dispatch("OnCameraShake", p));
    EXPECT_FLOAT_EQ(boat.getCamera().getShakeMagnitude(), 1.5f);
    EXPECT_FLOAT_EQ(boat.getCamera().getShakeRemaining(), 2.5f);
}

TEST(KyBoatTransformAnim, OpensAndClosesByTheTimeStepOverTheTransformTime) {
    KyBoatTransformAnim anim;
    struct Step {
        bool open;
        float dt, expected;
    } steps[] = {{true, 0.5f, 0.25f}, {true, 1.0f, 0.75f}, {true, 1.0f, 1.0f}, {false, 0.2f, 0.9f},
                 {false, 4.0f, 0.0f}, {false, 1.0f, 0.0f}};
    // The position carries over from step to step, so the order of the table matters. Each step
    // moves it by dt / 2: 0.5 s gives 0.25, 1 s more gives 0.75, and the next is clamped at 1.
    // Closing for 0.2 s takes off 0.1, and 4 s is clamped at 0.
    for (const Step& s : steps) {
        anim.tick(s.dt, s.open, 2.0f, false);
        EXPECT_NEAR(anim.getPosition(), s.expected, 1e-6f);
    }
    // A transform time of 0 cannot be divided by, so the move has to finish in a single tick,
    // however short.
    anim.tick(0.01f, true, 0.0f, false);
    EXPECT_EQ(anim.getPosition(), 1.0f) << "no transform time: at once";
}

TEST(KyBoatTransformAnim, SoundsPlayLeavingClosedAndLeavingOpenForTheLocalPlayerOnly) {
    KyRaceRulesAudio a;
    for (bool local : {true, false}) {
        KyBoatTransformAnim anim;
        anim.setSounds("Boat/Open", "Boat/Close");
        // A sound starts on the tick that leaves an end position. This one goes from 0 to 0.25,
        // the next stops at 1, and the closing tick then leaves 1 for 0.75.
        anim.tick(0.25f, true, 1.0f, local);
        EXPECT_EQ(anim.hasOpenSound(), local) << "leaving 0";
        anim.tick(1.0f, true, 1.0f, local);
        EXPECT_EQ(anim.hasOpenSound(), local);
        EXPECT_FALSE(anim.hasCloseSound());
        anim.tick(0.25f, false, 1.0f, local);
        EXPECT_FALSE(anim.hasOpenSound()) << "closing cuts the open sound";
        EXPECT_EQ(anim.hasCloseSound(), local) << "leaving 1";
        // Dropping the close sound gives the next checks a clean start. The position stays at
        // 0.75, moves to 0.85 and back, and so never touches an end.
        anim.releaseSounds();
        // Closing again from part way, or opening from part way, plays nothing.
        anim.tick(0.1f, true, 1.0f, local);
        anim.tick(0.1f, false, 1.0f, local);
        EXPECT_FALSE(anim.hasOpenSound());
        EXPECT_FALSE(anim.hasCloseSound());
    }
}

TEST(KyBoatTransformAnim, TheBoatOpensOnAnyBoostEnergyAndClosesAfterTheFinish) {
    KyBoatWorld w;
    KyBoatEntity& boat = w.addBoat(KyVector3(0, 0, 0.3f));
    ASSERT_FLOAT_EQ(boat.getTransformTime(), 0.5f) << "the shipped boat";
    // Some energy is stored but no boost is started, which separates holding energy from using it.
    boat.setBoostEnergy(3.0f);
    w.frames(3);
    EXPECT_EQ(boat.getTransformAnim().getPosition(), 0.0f) << "without a clip the rule rests";

    // The shipped clip, as the boat's models would hold it.
    KyJsonContainer source;
    ASSERT_TRUE(kyReadJsonFile(std::string(KY_SOURCE_DIR) + "/data/Data/Models/BoatTransform.json", source));
    auto* clip = new KyAnimation;
    ASSERT_TRUE(clip->loadSource(source["KyAnimation"], false));
    auto* control = new KyAnimationControl(clip);
    // The control is what allows the position to move. The test keeps its own references to clip
    // and control and has to detach the control before releasing them.
    boat.getTransformAnim().setControl(control);
    // With frames of 1/30 s this is 1/15 of the way, so three frames reach 0.2 and the 30 frames
    // used below are twice what a full move needs.
    const float f = KyBoatWorld::kFrame / 0.5f;  // one frame's move

    w.frames(3);
    EXPECT_FALSE(boat.isBoosting()) << "holding energy is enough";
    EXPECT_NEAR(boat.getTransformAnim().getPosition(), 3.0f * f, 1e-5f);
    // The clip is driven by position rather than by playing: its local time is the position times
    // its end time.
    EXPECT_NEAR(control->localTime, 3.0f * f * clip->getEndTime(), 1e-5f);
    w.frames(30);
    EXPECT_EQ(boat.getTransformAnim().getPosition(), 1.0f);
    EXPECT_NEAR(control->localTime, clip->getEndTime(), 1e-5f);
    boat.race.finished = true;
    w.frames(2);
    EXPECT_NEAR(boat.getTransformAnim().getPosition(), 1.0f - 2.0f * f, 1e-5f) << "closes after the finish";
    boat.race.finished = false;
    // Two closing frames left the position two steps below 1. One frame of opening regains one
    // step, so the move resumes from where it was instead of restarting.
    w.frames(1);
    EXPECT_NEAR(boat.getTransformAnim().getPosition(), 1.0f - f, 1e-5f) << "opens again with energy";
    boat.setBoostEnergy(0.0f);
    w.frames(30);
    EXPECT_EQ(boat.getTransformAnim().getPosition(), 0.0f) << "closed without energy";

    boat.getTransformAnim().setControl(nullptr);
    control->removeRef();
    clip->removeRef();
}

TEST(KyBoatBoostStart, NotifyBoostStartTellsTheNearestSlot) {
    KyBoatWorld w;
    KyBoatEntity& boat = w.addBoat(KyVector3(0, 0, 0.3f));
    struct KySlot : KyEntity {
        KySlot() : KyEntity(0) {
            getEventMap().registerHandler("OnBoostStart", [this](const KyParams&) { ++heard; });
        }
        int heard = 0;
    };
    // Being static, it can be used by the hook's lambda without a capture, and the test can switch
    // the answer between calls.
    static KySlot* nearest = nullptr;
    auto* slot = new KySlot;
    auto& hook = KyBoatEntity::hooks().findNearestGridPosition;
    // The hooks are shared by all boats, so the previous one is saved here and put back at the
    // end; otherwise later tests would still call this lambda.
    const auto saved = hook.get();
    hook = [](const KyVector3&) -> KyEntity* { return nearest; };
    boat.notifyBoostStart();  // no slot: nothing to tell
    nearest = slot;
    boat.notifyBoostStart();
    // Exactly one notice: the first call had no slot to reach, and the second must not tell it
    // twice.
    EXPECT_EQ(slot->heard, 1);
    hook = saved;
    nearest = nullptr;
    slot->removeRef();
}

TEST(KyBoatSounds, BoostPadAndWaterFlowSoundsGoToTheLocalRacerOnly) {
    KyRaceRulesAudio a;
    KyScopedComponent<KyViewportManager> viewports;
    viewports.create();
    viewports->setViewportCount(1);
    // Declared after the audio and viewport components, so it is destroyed before them and its
    // boats are torn down while both still exist.
    KyBoatWorld w;
    w.constantDB["Boat"]["BoostPadSfx"].putValue("Boat/Pad");
    struct Case {
        bool human, racer;
        int viewportCount;
        bool pad, flow;
    } cases[] = {
        {true, true, 1, true, true},
        {true, false, 1, true, false},
        {true, true, 2, true, false},
        {false, true, 1, false, false},
    };
    for (const Case& c : cases) {
        viewports->setViewportCount(c.viewportCount);
        KyBoatEntity& boat = w.addBoat(KyVector3(0, 0, 0.3f), c.human ? "Human" : "Cinematic");
        if (!c.human) {
            class KyRulesAiDriver final : public KyBoatDriver {
            public:
                using KyBoatDriver::KyBoatDriver;
                void tick(float) override {}
                bool isAi() const override { return true; }
            };
            boat.setDriver(std::make_unique<KyRulesAiDriver>(boat));
        }
        boat.race.racer = c.racer;
        // Whether there is a flow sound is decided when the engine sound starts. Restarting makes
        // that choice again with the driver, racer flag and viewport count set just above.
        boat.getEngine().stopSound();
        boat.getEngine().startSound();
        EXPECT_EQ(boat.getEngine().hasFlowSound(), c.flow) << c.human << c.racer << c.viewportCount;
        boat.playBoostPadSound();
        EXPECT_EQ(boat.hasBoostPadSound(), c.pad) << c.human << c.racer << c.viewportCount;
    }
    // The flow sound takes the speed share, the engine's load and the water
    // contact.
    KyBoatEntity& boat = w.boats.front().operator*();
    viewports->setViewportCount(1);
    boat.race.racer = true;
    boat.getEngine().startSound();
    // Half of the top speed without extras, so the speed share should come out at about 0.5.
    boat.getBody().setLinearVelocity(btVector3(0, boat.getMaxSpeed(false) * 0.5f, 0));
    boat.tickDecision(KyBoatWorld::kFrame);
    ASSERT_TRUE(boat.getEngine().hasFlowSound());
    // The pointer belongs to the engine's sound, so it is read only before stopSound() below.
    const KyAlEventInstance* flow = boat.getEngine().getFlowSound().getInstance();
    EXPECT_NEAR(flow->getParameterValue("speed"), 0.5f, 0.05f);
    EXPECT_FLOAT_EQ(flow->getParameterValue("nozzle"), boat.getEngine().waterContact);
    boat.getEngine().stopSound();
    EXPECT_FALSE(boat.getEngine().hasFlowSound());
}
