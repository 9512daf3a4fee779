// The boat's rules one at a time: body set-up, drivers, effective controls,
// the beached rule, engine thrust and gears, steering, hard landings,
// contacts and the wall guard of a local player's boat.
#include "KyBoatWorld.h"
#include "KyContactImpulse.h"
#include "KyContactInfo.h"
#include "KyBtTransform.h"
#include "KyMathUtil.h"
#include "KyParseJson.h"
#include "KyRigidBody.h"

#include <cmath>
#include <vector>

namespace {
constexpr float kPi = 3.14159265358979f;

// A boat of a BoatDB written by the test, outside any world.
struct KyLoneBoat {
    // The type and name are set first because createDriver and reloadData work from them. A human
    // driver, or none, is then replaced by the scripted one; a driver that is not human stays. The
    // boat does not enter play, so tests call its ticks and steps themselves.
    explicit KyLoneBoat(const char* boatDB, const char* driverType = "Human") {
        boat.driverType = driverType;
        boat.boatName = "Test";
        boat.createDriver();
        boat.reloadData(parse(boatDB));
        // Scripted: every boat here plays through the test driver.
        if (!boat.getDriver() || boat.getDriver()->isHuman()) boat.setDriver(std::make_unique<KyBoatTestDriver>(boat));
    }
    // The body keeps a pointer to this boat as its contact callback, so the boat has to stay where
    // it was built.
    KyBoatEntity boat;
};

// Speeds are in mph and power in horsepower: 60 mph is 26.82 m/s and 150 hp about 111,855 W. The
// box measures 2 x 4 x 0.8 m, and no reverse speed is given, which the thrust test relies on.
const char* const kPlainBoat = R"({"Default": {"Mass": 500, "Collision Box": {"Min": {"X": -1, "Y": -2, "Z": -0.3},
    "Max": {"X": 1, "Y": 2, "Z": 0.5}}, "Engine": {"Max Forward Speed": 60, "Max Power": 150,
    "RPM Range": [800, 6000], "Gear Count": [3, 5]}, "Hull": {"Steering Speed": 90}}})";

// A driver that is no local human (an AI stand-in).
class KyOtherDriver final : public KyBoatDriver {
public:
    using KyBoatDriver::KyBoatDriver;
    void tick(float) override {}
    bool isAi() const override { return true; }
};
}  // namespace

TEST(KyBoatEntity, BodyIsABoatOfAllGroupsWithBoxInertiaFromItsData) {
    struct Case {
        const char* db;
        // dx, dy and dz are the sides of the collision box, and factor is the InertiaFactor, 1
        // where the data has none. In the second case the section named after the boat overrides
        // "Default", so the mass is 800 and not 500.
        float mass, dx, dy, dz, factor;
    } cases[] = {
        {kPlainBoat, 500.0f, 2.0f, 4.0f, 0.8f, 1.0f},
        {R"({"Default": {"Mass": 500}, "Test": {"Mass": 800, "InertiaFactor": 2.5,
            "Collision Box": {"Min": {"X": -2, "Y": -3, "Z": 0}, "Max": {"X": 2, "Y": 5, "Z": 1}}}})",
         800.0f, 4.0f, 8.0f, 1.0f, 2.5f},
    };
    for (const Case& c : cases) {
        KyLoneBoat b(c.db);
        const KyRigidBody& body = b.boat.getBody();
        EXPECT_EQ(body.getCollisionGroup(), 16);
        EXPECT_EQ(body.getCollisionMask(), 0xFFFF);
        EXPECT_EQ(body.extendedFlags, 24u);
        EXPECT_EQ(body.contactCallback, &b.boat);
        EXPECT_FLOAT_EQ(float(1.0 / body.getInvMass()), c.mass);
        // A solid box has the inertia m / 12 times the sum of the squares of the two sides across
        // the axis. For the plain boat about X that is 500 / 12 x (16 + 0.64), about 693. The body
        // stores inverses, so the checks invert them back.
        const float k = c.factor * c.mass / 12.0f;
        const btVector3 inv = body.getInvInertiaDiagLocal();
        EXPECT_NEAR(1.0f / float(inv.x()), k * (c.dy * c.dy + c.dz * c.dz), 1e-2f);
        EXPECT_NEAR(1.0f / float(inv.y()), k * (c.dx * c.dx + c.dz * c.dz), 1e-2f);
        EXPECT_NEAR(1.0f / float(inv.z()), k * (c.dx * c.dx + c.dy * c.dy), 1e-2f);
        const KyAabb& box = b.boat.getCollisionBox();
        EXPECT_FLOAT_EQ(b.boat.getBodyCentre().z, (box.min.z + box.max.z) * 0.5f);
    }
}

// The type is compared with its case, so "human" is refused just as an unknown name is. A refused
// boat still goes through loading, entering play, ticking, recovery and leaving, and must stay out
// of the world all the way.
TEST(KyBoatEntity, OnlyADriverTypeWithADriverClassPutsTheBoatIntoPlay) {
    KyBoatWorld w;
    struct Case {
        const char* type;
        bool plays;
    } cases[] = {{"Human", true}, {"human", false}, {"AI", false}, {"Bogus", false}, {"", false}};
    for (const Case& c : cases) {
        KyBoatEntity boat;
        boat.driverType = c.type;
        EXPECT_EQ(boat.createDriver(), c.plays) << c.type;
        EXPECT_EQ(boat.getDriver() != nullptr, c.plays) << c.type;
        EXPECT_EQ(boat.isRefused(), !c.plays) << c.type;
        boat.reloadData(w.boatDB);
        boat.enterPlay();
        EXPECT_EQ(boat.isInPlay(), c.plays) << c.type;
        EXPECT_EQ(boat.isInWorld(), c.plays) << c.type;
        boat.tickDecision(1.0f / 30.0f);  // a refused boat does nothing here
        boat.recover();
        boat.leavePlay();
        EXPECT_FALSE(boat.isInWorld());
    }
}

// The driver's full throttle is ignored after the finish. The result is minus the forward speed
// over the top speed, clamped to -1: twice the top speed still gives -1, and going backwards at
// half of it gives 0.5, which also brakes.
TEST(KyBoatEntity, AfterTheFinishTheThrottleBrakesAgainstTheForwardSpeed) {
    KyLoneBoat b(kPlainBoat);
    b.boat.race.finished = true;
    b.boat.controls.throttle = 1.0f;
    const float top = 60.0f * 0.44704f;
    struct Case {
        float forward, throttle;
    } cases[] = {{top, -1.0f}, {2.0f * top, -1.0f}, {0.0f, 0.0f}, {-top / 2.0f, 0.5f}};
    for (const Case& c : cases) {
        b.boat.getBody().setLinearVelocity(btVector3(0, c.forward, 0));
        EXPECT_NEAR(b.boat.getThrottle(), c.throttle, 1e-4f) << c.forward;
    }
}

TEST(KyBoatEntity, ADisableCountZeroesTheControlsAndHoldsRecoveryButNotTheKillPlane) {
    // Static, so that the lambda below can count without capturing it.
    static int recoveries = 0;
    KyBoatEntity::hooks().findRecoveryPose = [](const KyVector3&, int32_t, int32_t, KyVector3& p, KyVector3& d) {
        ++recoveries;
        p = KyVector3(0, 10, 0);
        d = KyVector3(0, 1, 0);
        return true;
    };
    KyLoneBoat b(kPlainBoat);
    KyBoatTestDriver& driver = KyBoatWorld::driverOf(b.boat);
    // The step asks for throttle, steering, boost and recovery at once, so each effective value
    // checked below is held back by the disable count and not by a lack of input.
    driver.setScript({{1.0f, 1.0f, -0.5f, true, true}});
    b.boat.setBoostEnergy(4.0f);
    b.boat.race.disableCount = 1;
    recoveries = 0;
    b.boat.tickDecision(0.1f);
    EXPECT_EQ(b.boat.controls.throttle, 1.0f) << "the driver still writes";
    EXPECT_EQ(b.boat.getThrottle(), 0.0f);
    EXPECT_EQ(b.boat.getSteering(), 0.0f);
    EXPECT_FALSE(b.boat.isBoosting());
    EXPECT_TRUE(b.boat.isAnchored());
    EXPECT_EQ(recoveries, 0);

    KyMatrix low = KyMatrix::kIdentity;
    // At z = -150 the boat is below the kill plane, which recovers it without the driver asking
    // and regardless of the disable count. The hook's pose then puts it at y = 10.
    low.setTranslation(KyVector3(0, 0, -150));
    b.boat.setModelTransform(low);
    b.boat.tickDecision(0.1f);
    EXPECT_EQ(recoveries, 1) << "below the kill plane even while disabled";
    EXPECT_TRUE(b.boat.isGhosted());
    EXPECT_NEAR(b.boat.getModelTransform().getTranslation().y, 10.0f, 1e-5f);
    EXPECT_TRUE(b.boat.isAnchored());

    // Enabled again: the anchor lets go; the steering reads through.
    b.boat.race.disableCount = 0;
    driver.setScript({{1.0f, 0.5f, -0.5f, false, false}});
    b.boat.tickDecision(0.1f);
    EXPECT_FALSE(b.boat.isAnchored());
    EXPECT_EQ(b.boat.getSteering(), -0.5f);
    // The hooks are shared by all boats, so a test that sets one has to clear it or later tests
    // would run with it.
    KyBoatEntity::hooks().findRecoveryPose = nullptr;
}

TEST(KyBoatEntity, BeachedOnAnAirContactBelowTenMphOrAfterTenSecondsAirborne) {
    const float mph = 0.44704f;
    struct Case {
        const char* what;
        float speed;  // m/s, horizontal
        bool contact;
        float airTime;
        bool beached;
    } cases[] = {
        {"slow, touching a wall", 9.0f * mph, true, 0.125f, true},
        {"fast, touching a wall", 11.0f * mph, true, 0.125f, false},
        {"slow, in the air 10 s", 5.0f * mph, false, 10.0f, false},
        {"slow, in the air over 10 s", 5.0f * mph, false, 10.25f, true},
        {"fast, in the air over 10 s", 12.0f * mph, false, 10.25f, false},
    };
    for (const Case& c : cases) {
        KyLoneBoat b(kPlainBoat);
        b.boat.race.disableCount = 1;  // keeps the boat still on its anchor
        // An eighth of a second is exact in binary, so the summed air time has no rounding error:
        // 80 ticks make exactly 10 s, which is not yet too long, and 82 make 10.25 s, which is.
        const float dt = 0.125f;
        const int ticks = int(std::lround(c.airTime / dt));
        for (int i = 0; i < ticks; ++i) {
            // The speed is set before every tick, so the rule sees the same value each time. The
            // contact comes in the last tick alone, since the contact rule must not need a
            // history.
            b.boat.getBody().setLinearVelocity(btVector3(c.speed, 0, 0));
            b.boat.contactFlag = c.contact && i == ticks - 1;
            b.boat.tickDecision(dt);
        }
        EXPECT_EQ(b.boat.isBeached(), c.beached) << c.what;
        // Water contact lifts the beached state even though the boat is as slow as before.
        b.boat.getHull().touchingWater = true;
        b.boat.tickDecision(dt);
        b.boat.tickDecision(dt);
        EXPECT_FALSE(b.boat.isBeached()) << c.what << ": back on the water";
    }
}

// Each gear covers a third of the top speed, and the thrust is the power over the top speed of the
// chosen gear. In gear 0 that is 111,855 / 8.94, about 12,511 N; at half the top speed, 13.41 m/s,
// gear 0 is exceeded and gear 1 gives about 6,255 N. From the top speed on the thrust is zero.
TEST(KyBoatEntity, ThrustIsPowerOverTheGearsTopSpeedTimesThrottleUpToTheTopSpeed) {
    KyLoneBoat b(kPlainBoat);
    KyBoatEngine& engine = b.boat.getEngine();
    ASSERT_EQ(engine.getGearCount(), 3) << "speed stat 0 of 2 levels: the low end of [3, 5]";
    b.boat.race.disableCount = 0;
    b.boat.getHull().touchingWater = true;
    const float power = 150.0f * 745.6999f;
    const float top = 60.0f * 0.44704f;
    struct Case {
        float forward, throttle;
        int gear;
        float thrust;
    } cases[] = {
        {0.0f, 1.0f, 0, power / (top / 3.0f)},
        {0.5f * top, 1.0f, 1, power / (2.0f * top / 3.0f)},
        {0.5f * top, 0.25f, 1, 0.25f * power / (2.0f * top / 3.0f)},
        {0.9f * top, 1.0f, 2, power / top},
        {top, 1.0f, 2, 0.0f},
        {1.2f * top, 1.0f, 2, 0.0f},
        {-1.0f, -1.0f, 0, 0.0f},  // beyond the reverse limit (0 mph)
        {-1.0f, 1.0f, 0, power / (top / 3.0f)},
    };
    for (const Case& c : cases) {
        b.boat.getBody().setLinearVelocity(btVector3(0, c.forward, 0));
        b.boat.controls.throttle = c.throttle;
        // Starting each case in gear 0 shows that one tick finds the right gear directly, even two
        // gears up.
        engine.gear = engine.previousGear = 0;
        engine.tick(1.0f / 30.0f);
        EXPECT_EQ(engine.gear, c.gear) << c.forward;
        EXPECT_NEAR(engine.thrust, c.thrust, 1e-2f) << c.forward << " " << c.throttle;
    }
}

// The stat picks a point between the two gear counts: with three levels a stat of 1 is halfway, so
// [3, 5] gives 4, and with two levels it is the high end, 5. One level or none leaves no span to
// divide by and gives the low end. An entry that is not a pair of numbers, or a result below 1,
// gives one gear.
TEST(KyBoatEntity, AnUnusableGearCountOrOneStatLevelGivesOneGearAndNoDivision) {
    struct Case {
        const char* gearCount;
        int levels;
        float speedStat;
        int gears;
    } cases[] = {
        {"", 2, 0.0f, 1},           // absent
        {"\"Gear Count\": 4,", 2, 0.0f, 1},
        {"\"Gear Count\": [3],", 2, 0.0f, 1},
        {"\"Gear Count\": [3, 5, 7],", 2, 0.0f, 1},
        {"\"Gear Count\": [\"a\", 5],", 2, 0.0f, 1},
        {"\"Gear Count\": [0, 0],", 2, 1.0f, 1},
        {"\"Gear Count\": [-66E313333, 5],", 2, 0.0f, 1},  // beyond int: no overflow in the span
        {"\"Gear Count\": [3, 5],", 1, 1.0f, 3},
        {"\"Gear Count\": [3, 5],", 0, 1.0f, 3},
        {"\"Gear Count\": [3, 5],", 2, 1.0f, 5},
        {"\"Gear Count\": [3, 5],", 3, 1.0f, 4},
    };
    for (const Case& c : cases) {
        // The gear text is pasted into the JSON, which is why each nonempty one in the table ends
        // in a comma.
        const std::string db = std::string(R"({"Default": {"Mass": 500, "Engine": {)") + c.gearCount +
                               R"("Max Forward Speed": 60, "Max Power": 150, "RPM Range": [800, 6000]}}})";
        KyBoatEntity boat;
        boat.driverType = "Human";
        boat.createDriver();
        // The levels and the stat are set before reloadData, so they are in place when the gear
        // count is worked out.
        boat.constants.numBoatStatLevels = c.levels;
        boat.statSpeed = c.speedStat;
        boat.reloadData(parse(db.c_str()));
        KyBoatEngine& engine = boat.getEngine();
        EXPECT_EQ(engine.getGearCount(), c.gears) << c.gearCount << " levels " << c.levels;
        boat.getHull().touchingWater = true;
        // 10 m/s is well below the top speed of 26.8 m/s, so a usable engine must push; a division
        // by zero gears or levels would show up as a value that is not finite.
        boat.getBody().setLinearVelocity(btVector3(0, 10, 0));
        boat.controls.throttle = 1.0f;
        boat.race.disableCount = 0;
        engine.tick(1.0f / 30.0f);
        EXPECT_TRUE(std::isfinite(engine.thrust) && std::isfinite(engine.rpm)) << c.gearCount;
        EXPECT_GT(engine.thrust, 0.0f) << c.gearCount;
        EXPECT_LT(engine.gear, engine.getGearCount());
    }
}

// Full steering gives 90 degrees per second and half steering a quarter of that, 22.5, which is pi
// / 8. The sign of the steering survives the squaring, and positive steering turns clockwise seen
// from above.
TEST(KyBoatEntity, SteeringSetsAYawRateOfTheSquareOfTheSteering) {
    KyLoneBoat b(kPlainBoat);
    b.boat.race.disableCount = 0;
    struct Case {
        float steering, yaw;
    } cases[] = {{1.0f, -kPi / 2.0f}, {0.5f, -kPi / 8.0f}, {-1.0f, kPi / 2.0f}, {0.0f, 0.0f}};
    for (const Case& c : cases) {
        b.boat.controls.steering = c.steering;
        // The yaw of 3 is overwritten rather than added to, while the rates about the other two
        // axes must pass through unchanged.
        b.boat.getBody().setAngularVelocity(btVector3(0.25f, -0.5f, 3.0f));
        b.boat.getHull().step(1.0f / 90.0f);
        const btVector3 w = b.boat.getBody().getAngularVelocity();
        EXPECT_NEAR(float(w.z()), c.yaw, 1e-5f) << c.steering;
        EXPECT_FLOAT_EQ(float(w.x()), 0.25f);
        EXPECT_FLOAT_EQ(float(w.y()), -0.5f);
    }
}

TEST(KyBoatEntity, AHardLandingOnlyCancelsTheApproachInItsSubStep) {
    KyBoatWorld w;
    // Strong water damping, so that the water could stop the boat at once.
    KyJsonContainer db = w.boatDB;
    db["Default"]["Hull"]["Water Damping Coeff"].putValue(10.0f);
    db["Default"]["Hull"]["Lin Vel Factor 1"].putValue(1.0f);
    // The boat sits at water level, so its hull touches the water in the very first step.
    KyBoatEntity& boat = w.addBoat(KyVector3(0, 0, 0.0f), "Human", &db);
    boat.race.disableCount = 1;
    const float h = 1.0f / 90.0f;
    struct Case {
        float approach;  // m/s downwards
        bool limited;
        float splash;
    } cases[] = {{25.0f, true, 0.25f}, {40.0f, true, 1.0f}, {0.5f, false, 0.0f}};
    for (const Case& c : cases) {
        // One boat serves all the cases, so the forces, velocities and the splash request of the
        // previous case are cleared first.
        boat.getBody().clearForces();
        boat.getBody().setLinearVelocity(btVector3(0, 0, -c.approach));
        boat.getBody().setAngularVelocity(btVector3(0, 0, 0));
        boat.getHull().bigSplashRequest = 0.0f;
        boat.getHull().step(h);
        ASSERT_TRUE(boat.getHull().touchingWater);
        // Turns the collected force into the change of speed it causes in one sub-step. For a hard
        // landing this must equal the approach speed: the boat stops but is not thrown back up,
        // however strong the damping is. Both splash values fit (approach - 20) / 20, so 25 m/s
        // gives 0.25 and 40 m/s gives 1.
        const float dv = float(boat.getBody().getTotalForce().z()) / boat.getMass() * h;
        if (c.limited) EXPECT_NEAR(dv, c.approach, 1e-3f * c.approach) << c.approach;
        EXPECT_NEAR(boat.getHull().bigSplashRequest, c.splash, 1e-5f) << c.approach;
    }
}

TEST(KyBoatEntity, ABigSplashPutsDropsOnTheLensOfItsCamera) {
    KyBoatWorld w;
    KyBoatEntity& boat = w.addBoat(KyVector3(0, 0, 0.0f), "Human");
    static std::vector<float> splashes;
    splashes.clear();
    KyBoatEntity::hooks().addLensDroplets = [](const KyBoatEntity&, float amount) { splashes.push_back(amount); };
    boat.getHull().tick(1.0f / 30.0f);
    EXPECT_TRUE(splashes.empty()) << "no splash requested";
    // The tick uses up the request by setting it back to zero, so the following tick adds no more
    // drops. The size of the request does not reach the hook, which gets 256 either way.
    boat.getHull().bigSplashRequest = 0.25f;
    boat.getHull().tick(1.0f / 30.0f);
    ASSERT_EQ(splashes.size(), 1u);
    EXPECT_EQ(splashes[0], 256.0f) << "the same for every big splash";
    EXPECT_EQ(boat.getHull().bigSplashRequest, 0.0f);
    boat.getHull().tick(1.0f / 30.0f);
    EXPECT_EQ(splashes.size(), 1u) << "once per request";
    KyBoatEntity::hooks().addLensDroplets = nullptr;
}

// The rumble is (approach - 0.5) / 34.5, at most 1: 5 m/s gives 0.13 and 40 m/s is capped, while
// exactly 0.5 m/s gives none. A lighter body scales it by the mass ratio, 250 / 500 = 0.5; a
// heavier or static one counts in full. A crash needs both flag 64 and more than 50 mph, about
// 22.4 m/s, so 20 m/s only rumbles.
TEST(KyBoatEntity, ContactsRumbleByApproachSpeedAndCrashOnlyOnCrashSurfaces) {
    btSphereShape shape(1.0f);
    struct Case {
        float vn;         // own velocity along the normal
        float otherMass;  // 0: static
        uint32_t flags;
        float rumble;     // -1: none
        bool crash;
    } cases[] = {
        {-0.4f, 0.0f, 0, -1.0f, false},
        {-0.5f, 0.0f, 0, -1.0f, false},
        {-5.0f, 0.0f, 0, 4.5f / 34.5f, false},
        {-5.0f, 250.0f, 0, 0.5f * 4.5f / 34.5f, false},
        {-5.0f, 1000.0f, 0, 4.5f / 34.5f, false},
        {-40.0f, 0.0f, 0, 1.0f, false},
        {-40.0f, 0.0f, 64, 1.0f, true},
        {-20.0f, 0.0f, 64, 19.5f / 34.5f, false},  // below "CrashSpeed" 50 mph
        {-40.0f, 0.0f, 32, -1.0f, false},          // no impacts on it
    };
    for (const Case& c : cases) {
        // A new boat and driver per case, so that no flag or rumble count carries over.
        KyLoneBoat fresh(kPlainBoat);
        KyBoatTestDriver& d = KyBoatWorld::driverOf(fresh.boat);
        btRigidBody::btRigidBodyConstructionInfo info(c.otherMass, nullptr, &shape, btVector3(1, 1, 1));
        KyRigidBody other(info, nullptr, 1, 0xFFFF);
        other.extendedFlags = c.flags;
        fresh.boat.getBody().setLinearVelocity(btVector3(0, 0, c.vn));
        KyContactInfo contact;
        contact.other = &other;
        // The normal points from the other body to the boat, so a negative speed along it is an
        // approach.
        contact.normal = KyVector3(0, 0, 1);
        EXPECT_TRUE(fresh.boat.onContact(contact));
        if (c.rumble < 0.0f) EXPECT_EQ(d.collisionRumbles.load(), 0) << c.vn;
        else EXPECT_NEAR(d.lastCollisionRumble.load(), c.rumble, 1e-5f) << c.vn << " " << c.otherMass;
        EXPECT_EQ(fresh.boat.isCrashPending(), c.crash) << c.vn << " flags " << c.flags;
        // The contact flag is set even when the contact is too weak to be felt or its surface
        // allows no impacts, because the beached rule needs it.
        EXPECT_TRUE(fresh.boat.contactFlag.load());
    }
}

TEST(KyBoatEntity, LaunchSurfacesAlignOnlyOutOfTheWaterAndBodiesWithoutResponseOnlyTouch) {
    btSphereShape shape(1.0f);
    btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, &shape);
    KyRigidBody ramp(info, nullptr, 1, 0xFFFF);
    // 128 makes the surface a launch surface and 32 suppresses impacts. The approach here is 30 x
    // 0.8 = 24 m/s, far above the rumble threshold, so the missing rumble is due to 32.
    ramp.extendedFlags = 32 | 128;
    for (bool inWater : {false, true}) {
        KyLoneBoat b(kPlainBoat);
        b.boat.getHull().touchingWater = inWater;
        b.boat.getBody().setLinearVelocity(btVector3(0, 0, -30));
        KyContactInfo contact;
        contact.other = &ramp;
        contact.normal = KyVector3(0, 0.6f, 0.8f);
        b.boat.onContact(contact);
        EXPECT_EQ(b.boat.isLaunched(), !inWater);
        if (!inWater) EXPECT_FLOAT_EQ(b.boat.getLaunchUp().y, 0.6f);
        EXPECT_EQ(KyBoatWorld::driverOf(b.boat).collisionRumbles.load(), 0);
    }
    KyRigidBody trigger(info, nullptr, 1, 0xFFFF);
    // Bullet reports contacts with such bodies but does not push them apart. At 40 m/s on a body
    // with flag 64 a solid one would cause a crash, so here the missing response must be what
    // prevents it.
    trigger.setCollisionFlags(trigger.getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    trigger.extendedFlags = 64;
    KyLoneBoat b(kPlainBoat);
    b.boat.getBody().setLinearVelocity(btVector3(0, 0, -40));
    KyContactInfo contact;
    contact.other = &trigger;
    contact.normal = KyVector3(0, 0, 1);
    b.boat.onContact(contact);
    EXPECT_TRUE(b.boat.contactFlag.load());
    EXPECT_FALSE(b.boat.isCrashPending());
    EXPECT_EQ(KyBoatWorld::driverOf(b.boat).collisionRumbles.load(), 0);
}

TEST(KyBoatEntity, ARacerPushesABoatOfNoPlayerAwayByItsContactImpulseTimesTheAdvantage) {
    KyLoneBoat racer(kPlainBoat), other(kPlainBoat);
    // Only one of the two boats is a racer, and both have the same advantage, so the different
    // outcomes below come from that flag.
    racer.boat.race.racer = true;
    other.boat.constants.humanAiCollisionAdvantage = 2.0f;
    racer.boat.constants.humanAiCollisionAdvantage = 2.0f;
    KyMatrix at = KyMatrix::kIdentity;
    at.setTranslation(KyVector3(3, 0, 0));
    other.boat.setModelTransform(at);
    racer.boat.getBody().setLinearVelocity(btVector3(5, 0, 0));
    const KyVector3 point(2, 0, 0.1f), towardsOther(1, 0, 0);
    // The impulse has to be computed before onContact, which changes the velocity it depends on.
    const float impulse = computeContactImpulse(other.boat.getBody(), racer.boat.getBody(), point, towardsOther);
    ASSERT_GT(impulse, 0.0f);

    KyContactInfo hit;
    hit.other = &racer.boat.getBody();
    hit.position = point;
    hit.normal = towardsOther;
    other.boat.onContact(hit);
    // The other boat was at rest, so its speed is the whole effect: the impulse times the
    // advantage of 2, divided by its mass of 500.
    EXPECT_NEAR(float(other.boat.getBody().getLinearVelocity().x()), impulse * 2.0f / 500.0f, 1e-4f);

    // This is the same contact as the racer sees it, with the normal turned round to point at the
    // racer.
    KyContactInfo back;
    back.other = &other.boat.getBody();
    back.position = point;
    back.normal = KyVector3(-1, 0, 0);
    racer.boat.onContact(back);
    EXPECT_FLOAT_EQ(float(racer.boat.getBody().getLinearVelocity().x()), 5.0f) << "the racer gets nothing";
}

TEST(KyBoatEntity, ALocalHumanBoatMovingOverHalfItsWidthIntoAWallKeepsItsPlace) {
    KyBoatWorld w;
    btBoxShape wallShape(btVector3(0.25f, 20, 20));
    btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, &wallShape);
    // The wall reaches from x = 1.75 to 2.25, so the jump from 0 to 4 m ends beyond it, where a
    // check of the end position alone would find nothing.
    info.m_startWorldTransform.setOrigin(btVector3(2, 0, 0));
    KyRigidBody wall(info, nullptr, 1, 0xFFFF);
    w.dynamics->addRigidBody(&wall);
    for (bool human : {true, false}) {
        KyBoatEntity& boat = w.addBoat(KyVector3(0, 0, 0.3f));
        if (!human) boat.setDriver(std::make_unique<KyOtherDriver>(boat));
        boat.getBody().setLinearVelocity(btVector3(120, 10, 0));
        // One step carried it 4 m to the right, through the wall, turned.
        KyMatrix moved = KyMathUtil::eulerAnglesToMatrix(KyVector3(0.0f, 0.0f, 0.3f));
        moved.setTranslation(KyVector3(4, 0.5f, 0.3f));
        KyMatrix bodyMatrix = moved;
        // setWorldTransform takes the pose of the body, whose origin is the body centre, so the
        // model matrix is shifted by that centre first. The later checks read the model pose
        // again.
        bodyMatrix.setTranslation(moved.transformPoint(boat.getBodyCentre()));
        boat.setWorldTransform(toBtTransform(bodyMatrix));
        const KyVector3 p = boat.getModelTransform().getTranslation();
        const btVector3 v = boat.getBody().getLinearVelocity();
        if (human) {
            EXPECT_NEAR(p.x, 0.0f, 1e-4f);
            // The whole position goes back, including the 0.5 m along the wall. Of the velocity
            // only the part into the wall is removed, so the 10 m/s along it remain.
            EXPECT_NEAR(p.y, 0.0f, 1e-4f);
            EXPECT_NEAR(float(v.x()), 0.0f, 1e-4f) << "the velocity into the wall is gone";
            EXPECT_NEAR(float(v.y()), 10.0f, 1e-4f);
        } else {
            EXPECT_NEAR(p.x, 4.0f, 1e-4f) << "other drivers are not tested";
            EXPECT_NEAR(float(v.x()), 120.0f, 1e-4f);
        }
        EXPECT_NEAR(boat.getModelTransform().getRow(1).x, moved.getRow(1).x, 1e-5f) << "the new rotation stays";
        // Takes the boat out of the world so that the next one does not start inside it.
        boat.leavePlay();
    }
    // The wall and its shape were declared after the world and are destroyed before it, so the
    // wall has to be removed here.
    w.dynamics->removeRigidBody(&wall);
}

TEST(KyBoatTestDriver, PlaysItsScriptStepByStepAndRefusesBadSteps) {
    std::vector<KyBoatTestDriver::Step> script;
    std::string error;
    ASSERT_TRUE(KyBoatTestDriver::parseScript(
        parse(R"([{"Time": 0.25, "Throttle": 1, "Recover": true}, {"Time": 0},
                  {"Time": 0.25, "Throttle": -0.5, "Steering": 0.75, "Boost": true}])"),
        script, error))
        << error;
    ASSERT_EQ(script.size(), 3u);
    KyLoneBoat b(kPlainBoat);
    KyBoatTestDriver& driver = KyBoatWorld::driverOf(b.boat);
    driver.setScript(script);
    // A tick is 0.125 s, so each step of 0.25 s lasts two ticks and the step of no length takes
    // none. Values left out of a step count as zero or false.
    struct Tick {
        float throttle, steering;
        bool boost, recover;
    } ticks[] = {
        {1.0f, 0.0f, false, true},   // the first tick of a step asks for recovery once
        {1.0f, 0.0f, false, false},
        {-0.5f, 0.75f, true, false},  // the empty step is skipped
        {-0.5f, 0.75f, true, false},
        {0.0f, 0.0f, false, false},  // the script is over: controls rest
    };
    for (const Tick& t : ticks) {
        driver.tick(0.125f);
        const KyBoatControls& c = b.boat.controls;
        EXPECT_EQ(c.throttle, t.throttle);
        EXPECT_EQ(c.steering, t.steering);
        EXPECT_EQ(c.boost, t.boost);
        EXPECT_EQ(c.recover, t.recover);
    }
    EXPECT_TRUE(driver.isScriptDone());

    // In order: not an array, an entry that is not an object, no time, a negative time, a throttle
    // above 1 and a steering that is not a number.
    const char* const bad[] = {
        R"({"Time": 1})", R"([1])", R"([{"Throttle": 1}])", R"([{"Time": -1}])",
        R"([{"Time": 1, "Throttle": 2}])", R"([{"Time": 1, "Steering": "left"}])",
    };
    for (const char* text : bad) {
        // parseScript gets a filled vector so the test can see that a refused script leaves its
        // output alone.
        std::vector<KyBoatTestDriver::Step> kept = script;
        EXPECT_FALSE(KyBoatTestDriver::parseScript(parse(text), kept, error)) << text;
        EXPECT_FALSE(error.empty()) << text;
        EXPECT_EQ(kept.size(), script.size()) << "unchanged: " << text;
    }
}

namespace {
int g_recoveries = 0;
// Counts the calls and answers a pose 5 m further along +Y at height 0, so that a recovery visibly
// moves the boat and always succeeds.
bool countedRecovery(const KyVector3& position, int32_t, int32_t, KyVector3& point, KyVector3& direction) {
    ++g_recoveries;
    point = KyVector3(position.x, position.y + 5.0f, 0.0f);
    direction = KyVector3(0, 1, 0);
    return true;
}
float g_outOfBoundsDelay = 0.3f;
// Places the whole world out of bounds, with the delay before recovery taken from the variable
// above.
bool alwaysOutOfBounds(const KyVector3&, float& recoverTime) {
    recoverTime = g_outOfBoundsDelay;
    return true;
}
}  // namespace

TEST(KyBoatEntity, OutOfBoundsRecoversOnceTheTimeCountedBeforeTheTickPassesTheDelay) {
    KyBoatEntity::hooks().findRecoveryPose = &countedRecovery;
    KyBoatEntity::hooks().isOutOfBounds = &alwaysOutOfBounds;
    KyLoneBoat b(kPlainBoat);
    b.boat.race.disableCount = 0;
    g_recoveries = 0;
    const float dt = 0.125f;  // times 0, .125, .25, .375 before the ticks
    // Three ticks bring the time to 0.375 s, but the third saw only 0.25 s before it, which is
    // under the delay of 0.3. The fourth is the first to see more.
    for (int i = 0; i < 3; ++i) b.boat.tickDecision(dt);
    EXPECT_EQ(g_recoveries, 0);
    EXPECT_FLOAT_EQ(b.boat.getOutOfBoundsTime(), 0.375f);
    b.boat.tickDecision(dt);
    EXPECT_EQ(g_recoveries, 1) << "0.375 s out of bounds before this tick passed 0.3";
    // Recovered twice within the ghost time: still 3 s from the second.
    b.boat.tickDecision(1.0f);
    EXPECT_TRUE(b.boat.isGhosted());
    // The long tick has used up part of the ghost time without recovering by itself, as the count
    // of 2 shows. A new recovery sets the time back to 3 s instead of adding to what is left.
    b.boat.recover();
    EXPECT_EQ(g_recoveries, 2);
    EXPECT_FLOAT_EQ(b.boat.getGhostTime(), 3.0f);
    KyBoatEntity::hooks().findRecoveryPose = nullptr;
    KyBoatEntity::hooks().isOutOfBounds = nullptr;
}

TEST(KyBoatEntity, TheAnchorPullsBackByMassAndTheFinishDampsOnlyHorizontalMotion) {
    for (float mass : {500.0f, 1000.0f}) {
        const std::string db = std::string(R"({"Default": {"Mass": )") + std::to_string(mass) + "}}";
        KyLoneBoat b(db.c_str());
        ASSERT_TRUE(b.boat.isAnchored());
        btTransform pushed = b.boat.getBody().getWorldTransform();
        // The boat is moved 2, -1 and 3 m away from its anchor, so the spring must answer with -2
        // and +1 times the mass and nothing upwards. Scaling by mass gives light and heavy boats
        // the same acceleration.
        pushed.setOrigin(pushed.getOrigin() + btVector3(2, -1, 3));
        b.boat.getBody().setWorldTransform(pushed);
        b.boat.getBody().clearForces();
        b.boat.onDynamicsStep(1.0f / 90.0f);
        const btVector3 f = b.boat.getBody().getTotalForce();
        EXPECT_NEAR(float(f.x()), -2.0f * mass, 1e-2f) << "AnchorSpringCoefficient 1";
        EXPECT_NEAR(float(f.y()), 1.0f * mass, 1e-2f);
        EXPECT_NEAR(float(f.z()), 0.0f, 1e-3f) << "the height is the water's";

        // A second boat is used because the first is still anchored, and the spring would mix with
        // the damping measured here.
        KyLoneBoat done(db.c_str());
        done.boat.race.disableCount = 0;
        done.boat.tickDecision(0.1f);  // lets go of the anchor
        done.boat.race.finished = true;
        done.boat.getBody().setLinearVelocity(btVector3(3, 4, -2));
        // Clears what the earlier tick may have added, so the total below comes from this one
        // step.
        done.boat.getBody().clearForces();
        done.boat.onDynamicsStep(1.0f / 90.0f);
        const btVector3 d = done.boat.getBody().getTotalForce();
        EXPECT_NEAR(float(d.x()), -3.0f * mass, 1e-2f) << "FinishedDampingCoefficient 1";
        EXPECT_NEAR(float(d.y()), -4.0f * mass, 1e-2f);
        EXPECT_NEAR(float(d.z()), 0.0f, 1e-3f);
    }
}

TEST(KyBoatEntity, BoostBurnsEnergyWithinZeroToEightAndStopsAtTheFinish) {
    KyLoneBoat b(kPlainBoat);
    b.boat.race.disableCount = 0;
    b.boat.addBoostEnergy(20.0f);
    EXPECT_FLOAT_EQ(b.boat.getBoostEnergy(), 8.0f);
    b.boat.tickDecision(0.5f);
    b.boat.tickDecision(0.5f);
    EXPECT_FLOAT_EQ(b.boat.getFullEnergyTime(), 1.0f) << "full for two ticks";
    KyBoatTestDriver& driver = KyBoatWorld::driverOf(b.boat);
    // The step lasts 100 s, longer than the rest of the test, so the driver keeps asking for boost
    // and it ends only through lack of energy or the finish.
    driver.setScript({{100.0f, 0.0f, 0.0f, true, false}});
    b.boat.tickDecision(0.5f);  // the driver asks; the next tick starts it
    b.boat.tickDecision(0.5f);
    b.boat.tickDecision(0.5f);
    EXPECT_TRUE(b.boat.isBoosting());
    // Three ticks of half a second have cost 0.5 energy, since the request takes effect a tick
    // late.
    EXPECT_FLOAT_EQ(b.boat.getBoostEnergy(), 7.5f);
    EXPECT_EQ(b.boat.getThrottle(), 1.0f) << "boosting is full throttle";
    EXPECT_FLOAT_EQ(b.boat.getFullEnergyTime(), 0.0f);
    // Ten more seconds are enough to burn the remaining 7.5, and the energy must stop at zero
    // instead of going below it.
    for (int i = 0; i < 20; ++i) b.boat.tickDecision(0.5f);
    EXPECT_FALSE(b.boat.isBoosting()) << "out of energy";
    EXPECT_FLOAT_EQ(b.boat.getBoostEnergy(), 0.0f);
    b.boat.addBoostEnergy(-3.0f);
    EXPECT_FLOAT_EQ(b.boat.getBoostEnergy(), 0.0f);

    b.boat.addBoostEnergy(4.0f);
    // The script is still asking, so new energy starts the boost again within one tick, and the
    // finish then has to end it with energy left.
    b.boat.tickDecision(0.5f);
    ASSERT_TRUE(b.boat.isBoosting());
    b.boat.race.finished = true;
    b.boat.tickDecision(0.5f);
    EXPECT_FALSE(b.boat.isBoosting()) << "the finish ends the boost";
}
