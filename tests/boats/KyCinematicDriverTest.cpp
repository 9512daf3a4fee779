// The driver a cinematic plays: "Cinematic" boats get it (and are not
// refused), and its queue plays request after request, each for its
// duration, back to driving once empty.
#include "KyBoatWorld.h"
#include "KyCinematicDriver.h"

#include <gtest/gtest.h>

TEST(KyCinematicDriverPlay, QueuedClipsPlayInTurnThenTheDriverDrives) {
    KyBoatWorld w;
    KyBoatEntity& boat = w.addBoat(KyVector3(0, 0, 0.3f), "Cinematic");
    ASSERT_FALSE(boat.isRefused());
    auto* driver = dynamic_cast<KyCinematicDriver*>(boat.getDriver());
    ASSERT_NE(driver, nullptr);
    EXPECT_TRUE(driver->isCinematic());
    EXPECT_FALSE(driver->isHuman() || driver->isAi() || driver->isLocal());
    EXPECT_STREQ(driver->getStateName(), "Drive");

    // Clips this world has no asset for: each still ends after its duration.
    driver->queueAnimation("Driver/WaveA", 0.5f, 0.2f, 0.0f);
    driver->queueAnimation("Driver/WaveB", 0.4f, 0.0f, 0.0f);
    w.frames(1);
    EXPECT_STREQ(driver->getStateName(), "PlayAnim");
    EXPECT_EQ(driver->getPlaying().name, "Driver/WaveA");
    ASSERT_EQ(driver->getQueue().size(), 1u);
    w.frames(3);  // 0.1 s into a 0.2 s blend
    EXPECT_NEAR(driver->getDriveWeight(), 0.5f, 0.2f);
    w.frames(14);  // past 0.5 s: the next request plays
    EXPECT_STREQ(driver->getStateName(), "PlayAnim");
    EXPECT_EQ(driver->getPlaying().name, "Driver/WaveB");
    EXPECT_TRUE(driver->getQueue().empty());
    w.frames(15);
    EXPECT_STREQ(driver->getStateName(), "Drive");
    EXPECT_EQ(driver->getPlaying().name, "");
    EXPECT_FLOAT_EQ(driver->getDriveWeight(), 1.0f);
    EXPECT_EQ(driver->getPlayingControl(), nullptr);
    // It writes no controls: the boat stays still.
    EXPECT_EQ(boat.controls.throttle, 0.0f);
}

TEST(KyCinematicDriverPlay, OtherDriverTypesAreNotCinematic) {
    KyBoatWorld w;
    KyBoatEntity& boat = w.addBoat(KyVector3(0, 0, 0.3f), "Human");
    EXPECT_FALSE(boat.getDriver()->isCinematic());
    KyBoatEntity refused;
    refused.driverType = "cinematic";  // names are exact
    EXPECT_FALSE(refused.createDriver());
}
