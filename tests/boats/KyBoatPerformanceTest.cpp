// Performance values from stat levels reach the engine and hull settings
// before they initialise; values the lookup does not give keep the data's.
#include "KyBoatEntity.h"
#include "KyBoatPerformance.h"
#include "KyParseJson.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {
// Speed gives 40 mph + 10 per level, Accel 100 hp per level, Handling a
// traction of level / 100; boost and power slide come from nowhere.
bool lookup(const std::string& boat, float level, const char* stat, const char* performance, float& out) {
    // A false return leaves out untouched, which is how a value from the data survives.
    if (boat != "Test") return false;
    if (!std::strcmp(performance, "Max Speed")) out = 40.0f + 10.0f * level;
    else if (!std::strcmp(performance, "Max Power")) out = 100.0f * level;
    else if (!std::strcmp(performance, "Traction")) out = level / 100.0f;
    else return false;
    // Reached only for a performance value given above; an unexpected stat name then fails the
    // test that set the hook.
    EXPECT_TRUE(!std::strcmp(stat, "Speed") || !std::strcmp(stat, "Accel") || !std::strcmp(stat, "Handling"));
    return true;
}

// Speed, power and friction differ from what the lookup yields at the first test's levels, so the
// assertions show which source won.
const char* const kBoatDB = R"({"Default": {"Mass": 500,
  "Hull": {"Lat Skin Friction Coeff": 0.08},
  "Engine": {"Max Forward Speed": 60, "Max Power": 150, "Boost Speed": 7, "Boost Power": 9, "Gear Count": [2, 2]}}})";

// The hook is global and outlives a test, so the destructor clears it, even when an ASSERT returns
// early. It resets to null and does not restore an earlier hook.
struct HookGuard {
    explicit HookGuard(decltype(&lookup) fn) { KyBoatPerformance::hooks().lookup = fn; }
    ~HookGuard() { KyBoatPerformance::hooks().lookup = nullptr; }
};
}  // namespace

TEST(KyBoatPerformance, StatLevelsSetTheEngineAndHullBeforeTheyInitialise) {
    HookGuard guard(&lookup);
    KyBoatEntity boat;
    boat.boatName = "Test";
    boat.statSpeed = 3.0f;
    boat.statAccel = 3.0f;
    boat.statHandling = 5.0f;
    // Name and levels are set first because the reload consults the lookup: level 3 gives 40 + 30
    // = 70 mph and 300 hp, and handling 5 gives 5 / 100 = 0.05 in place of 0.08.
    boat.reloadData(parse(kBoatDB));
    const KyBoatEngine::Settings& e = boat.getEngine().getSettings();
    EXPECT_FLOAT_EQ(e.maxForwardSpeed, 70.0f);
    EXPECT_FLOAT_EQ(e.maxPower, 300.0f);
    EXPECT_FLOAT_EQ(e.boostSpeed, 7.0f) << "not given: as loaded";
    EXPECT_FLOAT_EQ(e.boostPower, 9.0f);
    EXPECT_FLOAT_EQ(boat.getHull().getSettings().latSkinFriction, 0.05f);

    boat.statSpeed = 4.0f;
    // Same data, new level: 40 + 40 = 80 mph has to replace the 70 of the first load, in the
    // gearbox as well as in the settings.
    boat.reloadData(parse(kBoatDB));
    EXPECT_FLOAT_EQ(boat.getEngine().getSettings().maxForwardSpeed, 80.0f);
    const int gears = boat.getEngine().getGearCount();
    ASSERT_GT(gears, 0);
    EXPECT_NEAR(boat.getEngine().getGearTopSpeed(gears - 1), 80.0f * KyBoatEntity::kMphToMs, 1e-4f)
        << "the gearbox is built for the new top speed";
    EXPECT_NEAR(boat.getMaxSpeed(false), 80.0f * KyBoatEntity::kMphToMs, 1e-4f);
}

TEST(KyBoatPerformance, WithoutALookupOrATableEntryTheDataStands) {
    // Two ways to get no value: no hook at all, and a hook that returns false because "Other" is
    // not the boat it knows.
    for (bool withHook : {false, true}) {
        HookGuard guard(withHook ? &lookup : nullptr);
        KyBoatEntity boat;
        boat.boatName = "Other";
        boat.statSpeed = 2.0f;
        boat.reloadData(parse(kBoatDB));
        EXPECT_FLOAT_EQ(boat.getEngine().getSettings().maxForwardSpeed, 60.0f) << withHook;
        EXPECT_FLOAT_EQ(boat.getHull().getSettings().latSkinFriction, 0.08f) << withHook;
    }
}
