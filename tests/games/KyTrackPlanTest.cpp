// The AI's racing plan: weighted choice at branches, filling to the plan
// length, signed turns and the bendiness ahead.
#include "KyTrackPlan.h"
#include "KyTrackTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
// Stands in for the driver of a plan, which supplies the velocity that turns a look-ahead time
// into a distance.
struct Owner final : KyTrackPlan::Owner {
    KyVector3 velocity;
    KyVector3 getLinearVelocity() const override { return velocity; }
};
}  // namespace

TEST(TrackPlan, WeightedChoiceTakesTheFirstSuccessorWhoseRunningSumExceedsU) {
    KyTrackCourse c;
    auto* w = c.add({0, 0, 0}, {0, 1, 0}, 10);
    auto* a = c.add({0, 20, 0}, {0, 1, 0}, 10);
    auto* b = c.add({20, 20, 0}, {0, 1, 0}, 10);
    KyTrackSector from(*w, *a, 1.0f), first(*a, *b, 0.75f), second(*b, *a, 0.25f);
    // The successors are attached by hand, so their order is fixed. The running sums are 0.75 and
    // 1.0: 0.8 passes the first and picks the second, while 0.5 stays with the first.
    from.next.push_back(&first);
    from.next.push_back(&second);
    EXPECT_EQ(KyTrackPlan::pickSuccessor(&from, 0.8f), &second);
    EXPECT_EQ(KyTrackPlan::pickSuccessor(&from, 0.5f), &first);
    first.branchProbability = second.branchProbability = 0.0f;
    // With zero weights no sum exceeds even 0, and the choice falls back to the first successor. A
    // NaN weight ends the same way, since comparisons with NaN are false.
    EXPECT_EQ(KyTrackPlan::pickSuccessor(&from, 0.0f), &first);
    first.branchProbability = std::nanf("");
    EXPECT_EQ(KyTrackPlan::pickSuccessor(&from, 0.3f), &first);
    EXPECT_EQ(KyTrackPlan::pickSuccessor(&first, 0.3f), nullptr);
}

TEST(TrackPlan, FillsToItsLengthAndStopsAtTheEndOfTheCourse) {
    KyTrackCourse c;
    for (int i = 0; i < 6; ++i) c.add({0, float(i) * 10, 0}, {0, 1, 0}, 10, i == 0 ? R"({"Start": true})" : "{}");
    c.chain(false);
    c.registerAll();
    c.track->buildGraph(1);
    ASSERT_EQ(c.track->getSectorCount(), 5);
    KyTrackPlan plan(3);
    plan.init(nullptr, c.track->getSector(0));
    EXPECT_EQ(plan.getSectorCount(), 3);
    EXPECT_TRUE(plan.contains(c.track->getSector(2)));
    EXPECT_FALSE(plan.contains(c.track->getSector(3)));
    EXPECT_FALSE(plan.contains(nullptr));
    // Advancing drops the front sector and refills the back, so the plan moves from sectors 0 to 2
    // on to 1 to 3.
    plan.advance();
    EXPECT_EQ(plan.getSector(0), c.track->getSector(1));
    EXPECT_EQ(plan.getSector(2), c.track->getSector(3));
    EXPECT_EQ(plan.getSector(3), nullptr);
    KyTrackPlan tail(8);
    // Only sectors 3 and 4 remain from here, so a plan with room for eight holds two and shrinks
    // as it advances.
    tail.init(nullptr, c.track->getSector(3));
    EXPECT_EQ(tail.getSectorCount(), 2);
    tail.advance();
    EXPECT_EQ(tail.getSectorCount(), 1);
    // With a single sector left the bendiness is NaN and not 0, so a caller must test for it
    // before comparing.
    EXPECT_TRUE(std::isnan(tail.getBendiness(25.0f)));
}

TEST(TrackPlan, TurnsAreSignedLeftPositiveAndBendinessLooksAtMost25MetresAhead) {
    // 10 m north, 10 m west (a left turn of 90 degrees), 10 m north (a
    // right turn), 20 m on, then 100 m west (left again).
    KyTrackCourse c;
    c.add({0, 0, 0}, {0, 1, 0}, 4, R"({"Start": true})");
    c.add({0, 10, 0}, {0, 1, 0}, 4);
    c.add({-10, 10, 0}, {0, 1, 0}, 4);
    c.add({-10, 20, 0}, {0, 1, 0}, 4);
    c.add({-10, 40, 0}, {0, 1, 0}, 4);
    c.add({-110, 40, 0}, {0, 1, 0}, 4);
    c.chain(false);
    c.registerAll();
    c.track->buildGraph(1);
    Owner owner;
    owner.velocity = {0, 50, 7};
    KyTrackPlan plan(8);
    plan.init(&owner, c.track->getSector(0));
    ASSERT_EQ(plan.getSectorCount(), 5);
    // A turn belongs to the sector it leads into, so the first sector has none.
    EXPECT_EQ(plan.getTurn(0), 0.0f);
    EXPECT_NEAR(plan.getTurn(1), float(M_PI / 2), 1e-5f);
    EXPECT_NEAR(plan.getTurn(2), -float(M_PI / 2), 1e-5f);
    EXPECT_NEAR(plan.getTurn(3), 0.0f, 1e-5f);
    // 50 m/s for 3 s would be 135 m; capped at 25 m it stops after the
    // third sector (10 + 10 + 20 m), before the last turn.
    const float ahead = plan.getBendinessAhead(3.0f);
    EXPECT_FLOAT_EQ(ahead, plan.getBendiness(25.0f));
    EXPECT_NEAR(ahead, float(M_PI) / 40.0f * 100.0f, 1e-4f);
    // Bendiness is the sum of the turns' sizes, so left and right do not cancel, per 100 m of
    // whole sectors after the first. Sectors are added until the distance is covered: 135 m takes
    // 10 + 10 + 20 + 100 = 140 m with three quarter turns, and 15 m takes 10 + 10 = 20 m with two.
    EXPECT_NEAR(plan.getBendiness(135.0f), 1.5f * float(M_PI) / 140.0f * 100.0f, 1e-4f);
    EXPECT_NEAR(plan.getBendiness(15.0f), float(M_PI) / 20.0f * 100.0f, 1e-4f);
}
