// The front-end display boat: its driver's machine playing three or four
// idles between actions, the owner's custom animations kept for good, and
// repainting without reloading when only the racing number changes.
#include "KyAnimationEventIF.h"
#include "KyJsonContainer.h"
#include "KyUiBoat.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {
void animDone(KyUiBoat& boat) {
    boat.onAnimationEvent(KyAnimationEventIF::kAnimDone, KyJsonContainer::null);
    boat.tickFsm(0.1f);
}

std::string state(KyUiBoat& boat) { return boat.getStateMachine().getCurrentState()->name; }
}  // namespace

TEST(UiBoat, PlaysThreeOrFourIdlesBetweenActions) {
    KyUiBoat boat;
    EXPECT_EQ(state(boat), "Action");
    std::set<int> runs;
    for (int cycle = 0; cycle < 20; ++cycle) {
        ASSERT_EQ(state(boat), "Action");
        int idles = 0;
        animDone(boat);
        while (state(boat) == "Idle" && idles < 10) {
            ++idles;
            animDone(boat);
        }
        runs.insert(idles);
        EXPECT_TRUE(idles == 3 || idles == 4) << idles;
    }
    EXPECT_EQ(runs, (std::set<int>{3, 4}));
    // Other events do not move it.
    boat.onAnimationEvent(KyAnimationEventIF::kAnimLoop, KyJsonContainer::null);
    boat.tickFsm(0.1f);
    EXPECT_EQ(state(boat), "Action");
}

TEST(UiBoat, CustomAnimationsAreKeptForGood) {
    KyUiBoat boat;
    boat.getStateMachine().pulseCondition("OnDriverSkinChanged");
    boat.tickFsm(0.1f);
    EXPECT_EQ(state(boat), "SkinChange");
    animDone(boat);
    EXPECT_EQ(state(boat), "Idle");
    boat.enableCustomAnims();
    boat.tickFsm(0.1f);
    EXPECT_EQ(state(boat), "Custom");
    boat.getStateMachine().pulseCondition("OnDriverSkinChanged");
    boat.tickFsm(0.1f);
    EXPECT_EQ(state(boat), "Custom");
    animDone(boat);
    EXPECT_EQ(state(boat), "Custom");
}

TEST(UiBoat, OnlyTheRacingNumberChangedRepaintsWithoutReloading) {
    KyUiBoat::hooks().lookupColor = [](const char* name, KyColor& out) {
        if (std::string(name) != "Red") return false;
        out = {255, 0, 0, 255};
        return true;
    };
    KyUiBoat boat;
    KyUiBoat::Config config;
    config.boat = "Sample";
    config.driver = "Default";
    config.decal = "Flame";
    config.racingNumber = 7;
    config.colors[0] = "Red";
    config.colors[1] = "NoSuchColour";
    boat.setConfig(config);
    EXPECT_EQ(boat.getPaint()[0], (KyColor{255, 0, 0, 255}));
    EXPECT_EQ(boat.getPaint()[1], (KyColor{0, 0, 0, 255}));  // unknown: opaque black
    EXPECT_EQ(boat.getBoatPatch().getConstantCount(), 3) << "both models wear the three paint colours";
    EXPECT_EQ(boat.getDriverPatch().getConstantCount(), 3);
    const int loads = boat.getBoatLoadCount(), drivers = boat.getDriverLoadCount(), paints = boat.getPaintCount();
    EXPECT_TRUE(boat.isSameConfig(config));

    KyUiBoat::Config numbered = config;
    numbered.racingNumber = 8;
    EXPECT_FALSE(boat.isSameConfig(numbered));
    boat.setConfig(numbered);
    EXPECT_EQ(boat.getPaintCount(), paints + 1);
    EXPECT_EQ(boat.getBoatLoadCount(), loads);
    EXPECT_EQ(boat.getDriverLoadCount(), drivers);

    // Boat and driver names are not part of the paint.
    KyUiBoat::Config other = numbered;
    other.boat = "Other";
    EXPECT_TRUE(boat.isSameConfig(other));
    boat.setConfig(other);
    EXPECT_EQ(boat.getBoatLoadCount(), loads + 1);
    EXPECT_EQ(boat.getPaintCount(), paints + 1);
    KyUiBoat::hooks().lookupColor = nullptr;
}
