// The waypoint gate: its points, sizes and hint units, the normalised branch
// probabilities and the script inputs that change them and recovery.
#include "KyParams.h"
#include "KyTrackTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

// Places waypoints on a small test course and reads back what each derives from its transform, its
// JSON properties and its links. The course builds each point from position, direction, width and
// optional properties, so a test needs no track file. Probabilities are reached in two ways:
// onPostLoad() normalises the authored pair, and a fired script input replaces it later, provided
// both branches are linked.
TEST(AiWaypoint, GatePointsFollowTheXAxisAndScale) {
    KyTrackCourse c;
    auto* w = c.add({10, 5, 0}, {0, 1, 0}, 40, R"({"Left/Right Ratio": 0.5})");
    // Width 40 around x = 10 puts the ends at 10 - 20 and 10 + 20. The ratio counts from the
    // centre in half widths, so 0.5 gives 10 + 0.5 * 20 = 20.
    EXPECT_EQ(w->getLeftPoint(), (KyVector3{-10, 5, 0}));
    EXPECT_EQ(w->getRightPoint(), (KyVector3{30, 5, 0}));
    EXPECT_EQ(w->getLinePoint(), (KyVector3{20, 5, 0}));
}

TEST(AiWaypoint, SizesAndHintsInTheirUnits) {
    KyTrackCourse c;
    auto* hint = c.add({0, 0, 0}, {0, 1, 0}, 0.5f, R"({"Speed Hint": 50})");
    // The hint is authored in miles per hour and returned in metres per second: 50 * 0.44704 =
    // 22.352.
    EXPECT_NEAR(hint->getSpeedHint(), 22.352f, 1e-4f);
    EXPECT_FLOAT_EQ(hint->getCheckPointWidth(), 1.0f);  // the larger of Sx 0.5 and 1
    auto* tall = c.add({0, 0, 0}, {0, 1, 0}, 10);
    tall->getTransform()->setLocalScale({10, 3, 1}, false);
    EXPECT_FLOAT_EQ(tall->getCheckPointHeight(), 3.0f);
    EXPECT_FLOAT_EQ(tall->getCheckPointWidth(), 10.0f);
}

TEST(AiWaypoint, ProbabilitiesAreNormalisedWhenThePointEntersPlay) {
    struct Case {
        const char* props;
        float a, b;
    } cases[] = {
        {"{}", 1.0f, 0.0f},
        {R"({"Branch A Probability": 3, "Branch B Probability": 1})", 0.75f, 0.25f},
    };
    for (const Case& k : cases) {
        KyTrackCourse c;
        auto* w = c.add({0, 0, 0}, {0, 1, 0}, 10, k.props);
        // Dividing by the sum happens here, so the getters are read after it: 3 / (3 + 1) = 0.75.
        w->onPostLoad();
        EXPECT_FLOAT_EQ(w->getBranchAProbability(), k.a) << k.props;
        EXPECT_FLOAT_EQ(w->getBranchBProbability(), k.b) << k.props;
    }
    // Both 0: not numbers, so no weighted choice ever succeeds with them.
    KyTrackCourse c;
    auto* zero = c.add({0, 0, 0}, {0, 1, 0}, 10, R"({"Branch A Probability": 0})");
    zero->onPostLoad();
    // NaN compares unequal even to itself, so an equality check could not confirm it.
    EXPECT_TRUE(std::isnan(zero->getBranchAProbability()));
}

TEST(AiWaypoint, ScriptInputsChangeRecoveryAndOnlyBranchingProbabilities) {
    KyTrackCourse c;
    auto* w = c.add({0, 0, 0}, {0, 1, 0}, 10);
    auto* a = c.add({0, 20, 0}, {0, 1, 0}, 10);
    auto* b = c.add({20, 20, 0}, {0, 1, 0}, 10);
    KyTrackCourse::link(w, a);
    // The input reads its parameters by position: use A, use B, then the values for A and B.
    KyParams update;
    update.addBool(true);
    update.addBool(true);
    update.addFloat(1.0f);
    update.addFloat(3.0f);
    w->getScript()->fire("UpdateBranchProbabilities", update);
    EXPECT_FLOAT_EQ(w->getBranchAProbability(), 1.0f);  // only NextA: nothing changes
    EXPECT_FLOAT_EQ(w->getBranchBProbability(), 0.0f);
    KyTrackCourse::link(w, b, "NextB");
    w->getScript()->fire("UpdateBranchProbabilities", update);
    // With both branches linked the same update now applies: 1 / (1 + 3) = 0.25 and 3 / 4 = 0.75.
    EXPECT_FLOAT_EQ(w->getBranchAProbability(), 0.25f);
    EXPECT_FLOAT_EQ(w->getBranchBProbability(), 0.75f);
    // useA false keeps the current A (0.25) and takes b = 0.75 as given.
    KyParams onlyB;
    onlyB.addBool(false);
    onlyB.addBool(true);
    // This 9 must be ignored. If it were used, A would become 9 / 9.75, about 0.92.
    onlyB.addFloat(9.0f);
    onlyB.addFloat(0.75f);
    w->getScript()->fire("UpdateBranchProbabilities", onlyB);
    EXPECT_FLOAT_EQ(w->getBranchAProbability(), 0.25f);

    EXPECT_TRUE(w->isRecoveryAllowed());
    w->getScript()->fire("DisallowRecovery");
    EXPECT_FALSE(w->isRecoveryAllowed());
    w->getScript()->fire("AllowRecovery");
    EXPECT_TRUE(w->isRecoveryAllowed());
}
