// The pause menu's stand-in: it holds one pause request on the tick manager
// while open with "pause the game", guards against double opening and
// closing, respects the pause block and gives everything back when
// destroyed open.
#include "KyFakeSys.h"
#include "KyGameUtil.h"
#include "KyPauseMenu.h"
#include "KyScopedComponent.h"
#include "KyTickManager.h"

#include <gtest/gtest.h>

#include <memory>

class PauseMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        ticks.create()->init();
        util.create()->init();
    }
    int count() const { return ticks->getPauseRequestCount(); }

    KyFakeSys sys;
    KyScopedComponent<KyTickManager> ticks;
    KyScopedComponent<KyGameUtil> util;
};

TEST_F(PauseMenuTest, OpeningPausesOnceAndClosingGivesItBack) {
    KyPauseMenu menu;
    menu.pause("", true, true, 255);
    EXPECT_TRUE(menu.isOpen());
    EXPECT_EQ(menu.getCurrentScreen(), "Screens/Pause");
    EXPECT_EQ(count(), 1);
    EXPECT_TRUE(util->isGamePaused());
    menu.pause("Screens/Other", true, true, 255);  // already open: dropped
    EXPECT_EQ(menu.getCurrentScreen(), "Screens/Pause");
    EXPECT_EQ(count(), 1);
    menu.unpause();
    menu.tick(0.1f);
    menu.unpause();
    menu.tick(0.1f);
    EXPECT_FALSE(menu.isOpen());
    EXPECT_EQ(count(), 0);
    EXPECT_FALSE(util->isGamePaused());
}

TEST_F(PauseMenuTest, AMenuThatLeavesTheGameRunningOrIsBlockedHoldsNothing) {
    KyPauseMenu menu;
    menu.pause("Screens/Map", false, false, 1);
    EXPECT_TRUE(menu.isOpen());
    EXPECT_EQ(count(), 0);
    menu.unpause();
    menu.tick(0.1f);
    util->addPauseBlock(1);
    menu.pause("", true, true, 255);
    EXPECT_FALSE(menu.isOpen());
    EXPECT_EQ(count(), 0);
    util->addPauseBlock(-1);
}

TEST_F(PauseMenuTest, DestroyingAnOpenMenuReleasesThePause) {
    auto menu = std::make_unique<KyPauseMenu>();
    menu->pause("", true, true, 255);
    ASSERT_EQ(count(), 1);
    menu.reset();
    EXPECT_EQ(count(), 0);
    EXPECT_FALSE(util->isGamePaused());
}
