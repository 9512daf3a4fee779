// The screen tour of the launch option "ScreenTour": its list, and the
// screens it sets one after another, each once it has settled and been
// held, then the end of the run.
#include "KyFrontEndScreenTour.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

TEST(FrontEndScreenTour, ListDropsEmptyEntries) {
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
        {"", {}},
        {",", {}},
        {"Screens/A", {"Screens/A"}},
        {"Screens/A,,Screens/B,", {"Screens/A", "Screens/B"}},
    };
    for (const auto& [list, expected] : cases) EXPECT_EQ(KyFrontEndScreenTour::parse(list), expected) << list;
}

TEST(FrontEndScreenTour, EachScreenSettlesAndIsHeldBeforeTheNextThenTheRunEnds) {
    KyFrontEndScreenTour tour({"Screens/A", "Screens/B"}, 0.0);
    ASSERT_TRUE(tour.isActive());
    std::string next, mode;
    tour.tick("Screens/Title", next, mode);
    EXPECT_EQ(next, "Screens/A") << "the first at once";
    next.clear();
    for (int i = 0; i < KyFrontEndScreenTour::kSettleFrames; ++i) {
        tour.tick("Screens/A", next, mode);
        EXPECT_EQ(next, "") << "frame " << i << " of the settling";
    }
    tour.tick("Screens/A", next, mode);
    EXPECT_EQ(next, "Screens/B");
    next.clear();
    for (int i = 0; i < KyFrontEndScreenTour::kSettleFrames; ++i) tour.tick("Screens/B", next, mode);
    EXPECT_EQ(mode, "");
    tour.tick("Screens/B", next, mode);
    EXPECT_EQ(next, "");
    EXPECT_EQ(mode, "Shutdown");
}

// The program draws nothing while a settled screen is held; the hold lapses
// on its own time, whether or not the tour is ticked again.
TEST(FrontEndScreenTour, TheHoldOfASettledScreenIsUndrawnAndLapsesByItself) {
    KyFrontEndScreenTour tour({"Screens/A", "Screens/B"}, 0.3);
    std::string next, mode;
    tour.tick("Screens/Title", next, mode);
    for (int i = 0; i < KyFrontEndScreenTour::kSettleFrames; ++i) {
        tour.tick("Screens/A", next, mode);
        EXPECT_FALSE(KyFrontEndScreenTour::isHolding()) << "frame " << i << " of the settling is drawn";
    }
    tour.tick("Screens/A", next, mode);
    EXPECT_EQ(next, "Screens/A") << "still held";
    EXPECT_TRUE(KyFrontEndScreenTour::isHolding());
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    EXPECT_FALSE(KyFrontEndScreenTour::isHolding()) << "lapsed without a tick";
    tour.tick("Screens/A", next, mode);
    EXPECT_EQ(next, "Screens/B");
    EXPECT_FALSE(KyFrontEndScreenTour::isHolding());
}

TEST(FrontEndScreenTour, WithoutTheOptionNothingHappens) {
    KyFrontEndScreenTour tour;
    EXPECT_FALSE(tour.isActive());
    std::string next, mode;
    tour.tick("Screens/Title", next, mode);
    EXPECT_EQ(next, "");
    EXPECT_EQ(mode, "");
}
