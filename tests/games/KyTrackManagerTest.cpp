// The sector graph built from waypoint chains: point-to-point and closed
// loops unrolled over laps, branches that rejoin, the queries, the bounded
// walks of a loop whose only checkpoint is the start line, and slalom order.
#include "KyTrackTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
// Gives one lap number per sector in build order, so a single comparison with a vector checks the
// number of sectors and their order together.
std::vector<int32_t> laps(const KyTrackManager& t) {
    std::vector<int32_t> r;
    for (int32_t i = 0; i < t.getSectorCount(); ++i) r.push_back(t.getSector(i)->lap);
    return r;
}
// The same walk over the sectors for checkpoint indices. Together the two lists show where the
// build starts a new lap and where it only passes a gate.
std::vector<int32_t> checkpoints(const KyTrackManager& t) {
    std::vector<int32_t> r;
    for (int32_t i = 0; i < t.getSectorCount(); ++i) r.push_back(t.getSector(i)->checkpointIndex);
    return r;
}
}  // namespace

TEST(TrackGraph, PointToPointCourseHasNoFinishSectorWhenNoGateFollowsTheFinish) {
    KyTrackCourse c;
    c.add({0, 0, 0}, {0, 1, 0}, 20, R"({"Start": true})");
    c.add({0, 50, 0}, {0, 1, 0}, 20, R"({"CheckPoint": true})");
    c.add({0, 100, 0}, {0, 1, 0}, 20, R"({"Finish": true})");
    // This gate only closes the last sector. Four gates in an open chain make three sectors of 50,
    // 50 and 30 m, which add up to the track length of 130 m.
    c.add({0, 130, 0}, {0, 1, 0}, 20);
    c.chain(false);
    c.registerAll();
    c.track->buildGraph(1);
    ASSERT_TRUE(c.track->isBuilt());
    ASSERT_EQ(c.track->getSectorCount(), 3);
    // The index starts at 1 and rises at each sector that begins at a marked gate: Start gives 1,
    // CheckPoint 2 and Finish 3.
    EXPECT_EQ(checkpoints(*c.track), (std::vector<int32_t>{1, 2, 3}));
    for (int32_t i = 0; i < 3; ++i) EXPECT_TRUE(c.track->getSector(i)->isCheckpoint()) << i;
    EXPECT_EQ(c.track->getStartSector(), c.track->getSector(0));
    EXPECT_EQ(c.track->getFinishSector(), nullptr);
    EXPECT_FLOAT_EQ(c.track->getTrackLength(), 130.0f);
    // distanceToEnd is measured from a sector's start gate and includes its own length, so the
    // last sector has 30 m left, not 0.
    EXPECT_FLOAT_EQ(c.track->getSector(2)->distanceToEnd, c.track->getSector(2)->length);
    EXPECT_FALSE(c.track->isCircuit());
}

TEST(TrackGraph, ClosedLoopUnrollsOverEveryLapAndLinksTheLapEndBothWays) {
    KyTrackCourse c;
    c.square(100, 40);
    c.registerAll();
    c.track->buildGraph(2);
    // Four gates in a loop give four sectors a lap. Two laps make eight, and one more sector lies
    // past the last line, hence 4 * 2 + 1 = 9.
    ASSERT_EQ(c.track->getSectorCount(), 9);
    EXPECT_EQ(laps(*c.track), (std::vector<int32_t>{0, 0, 0, 0, 1, 1, 1, 1, 2}));
    // Only the first gate of the square is marked, so the index rises once a lap and stays the
    // same for the three sectors that follow.
    EXPECT_EQ(checkpoints(*c.track), (std::vector<int32_t>{1, 1, 1, 1, 2, 2, 2, 2, 3}));
    EXPECT_EQ(c.track->getStartSector(), c.track->getSector(0));
    EXPECT_EQ(c.track->getFinishSector(), c.track->getSector(4));
    const KyTrackSector* lapEnd = c.track->getSector(3);
    ASSERT_EQ(lapEnd->next.size(), 2);
    // The order of the successors matters: the link back to the lap's own start comes first and
    // the link into the next lap second. Code that takes next[0] stays in the lap.
    EXPECT_EQ(lapEnd->next[0], c.track->getSector(0));
    EXPECT_EQ(lapEnd->next[1], c.track->getSector(4));
    EXPECT_TRUE(c.track->isCircuit());
    // A second build without new registrations changes nothing.
    c.track->buildGraph(2);
    EXPECT_EQ(c.track->getSectorCount(), 9);
    c.track->freeGraph();
    EXPECT_FALSE(c.track->isBuilt());
    EXPECT_EQ(c.track->getSectorCount(), 0);
}

TEST(TrackGraph, BranchThatRejoinsIsBuiltAfterTheMainWalkWithItsOwnProbability) {
    KyTrackCourse c;
    auto* w0 = c.add({0, 0, 0}, {0, 1, 0}, 20, R"({"Start": true})");
    auto* w1 = c.add({0, 50, 0}, {0, 1, 0}, 20);
    // The two weights need not add up to 1. The build divides each by their sum, so 3 and 1 become
    // the 0.75 and 0.25 checked below.
    auto* w2 = c.add({0, 100, 0}, {0, 1, 0}, 20, R"({"Branch A Probability": 3, "Branch B Probability": 1})");
    auto* w3 = c.add({0, 150, 0}, {0, 1, 0}, 20);
    auto* w4 = c.add({0, 200, 0}, {0, 1, 0}, 20);
    auto* w5 = c.add({0, 250, 0}, {0, 1, 0}, 20, R"({"Finish": true})");
    auto* x1 = c.add({40, 140, 0}, {0, 1, 0}, 20);
    auto* x2 = c.add({40, 170, 0}, {0, 1, 0}, 20);
    for (auto [a, b] : {std::pair{w0, w1}, {w1, w2}, {w2, w3}, {w3, w4}, {w4, w5}, {x1, x2}, {x2, w4}})
        KyTrackCourse::link(a, b);
    // Only this link uses "NextB", which makes W2 the fork. X2 leads to W4 by an ordinary "NextA",
    // so W4 has two predecessors.
    KyTrackCourse::link(w2, x1, "NextB");
    c.registerAll();
    c.track->buildGraph(1);
    // The main walk along "NextA" gives sectors 0 to 4, from W0 to W5. The branch then adds W2 to
    // X1, X1 to X2 and X2 to W4 as sectors 5 to 7, so the indices do not follow the distance along
    // the course.
    ASSERT_EQ(c.track->getSectorCount(), 8);
    const KyTrackSector* b0 = c.track->getSector(5);
    EXPECT_EQ(b0->startWaypoint, w2);
    EXPECT_EQ(c.track->getSector(6)->startWaypoint, x1);
    EXPECT_EQ(c.track->getSector(7)->startWaypoint, x2);
    EXPECT_FLOAT_EQ(b0->branchProbability, 0.25f);
    EXPECT_FLOAT_EQ(c.track->getSector(2)->branchProbability, 0.75f);
    EXPECT_FALSE(b0->isCheckpoint());
    // W1->W2 continues into both W2->W3 (main first) and W2->X1.
    const KyTrackSector* intoBranch = c.track->getSector(1);
    ASSERT_EQ(intoBranch->next.size(), 2);
    EXPECT_EQ(intoBranch->next[0], c.track->getSector(2));
    EXPECT_EQ(intoBranch->next[1], b0);
    // The branch's last sector leads back into W4->W5.
    ASSERT_EQ(c.track->getSector(7)->next.size(), 1);
    EXPECT_EQ(c.track->getSector(7)->next[0], c.track->getSector(4));

    // Changing W2's probabilities reaches the sectors ending at each successor.
    int notified = 0;
    // The callback keeps the size of the list it was last given, so the 2 expected below counts
    // sectors and not calls.
    c.track->onBranchProbabilitiesChanged = [&](const KyArray<KyTrackSector*>& s) { notified = s.size(); };
    w2->setBranchProbabilities(1, 3);
    EXPECT_FLOAT_EQ(c.track->getSector(1)->branchProbability, 1.0f);  // ends at W2: untouched
    // Sectors 2 and 5 both start at W2, and each carries the share of its own way out: 1 / (1 + 3)
    // = 0.25 for A and 0.75 for B.
    EXPECT_FLOAT_EQ(c.track->getSector(2)->branchProbability, 0.25f);
    EXPECT_FLOAT_EQ(c.track->getSector(5)->branchProbability, 0.75f);
    EXPECT_EQ(notified, 2);
    EXPECT_FLOAT_EQ(w2->getBranchAProbability(), 0.25f);
}

TEST(TrackGraph, NothingIsBuiltWithoutRegistrationsOrWithoutAStart) {
    KyTrackCourse none;
    none.track->buildGraph(3);
    EXPECT_FALSE(none.track->isBuilt());
    // A query before a successful build answers null, so callers have to allow for having no
    // sector.
    EXPECT_EQ(none.track->findSector({0, 0, 0}, 1, -1), nullptr);

    // A lone gate has neither predecessors nor a successor.
    KyTrackCourse lone;
    lone.add({0, 0, 0}, {0, 1, 0}, 10, R"({"Start": true})");
    lone.registerAll();
    lone.track->buildGraph(1);
    EXPECT_FALSE(lone.track->isBuilt());
    EXPECT_EQ(lone.track->getSectorCount(), 0);
}

TEST(TrackGraph, FindSectorSearchesTheLapAndPrefersTheLaterSectorOnASharedLine) {
    KyTrackCourse c;
    c.square(100, 40);
    c.registerAll();
    c.track->buildGraph(2);
    // This is the midpoint between the first gate at (50, 0) and the second at (0, 50), so it lies
    // in the first sector of every lap.
    const KyVector3 inFirst{25, 25, 0};
    // The lap passed in counts from 1 while a sector's own lap counts from 0. Laps 0 and 1 both
    // search sector lap 0, and lap 2 searches sector lap 1, which begins at sector 4.
    EXPECT_EQ(c.track->findSector(inFirst, 0, -1), c.track->getSector(0));
    EXPECT_EQ(c.track->findSector(inFirst, 1, -1), c.track->getSector(0));
    EXPECT_EQ(c.track->findSector(inFirst, 2, -1), c.track->getSector(4));
    // The last argument narrows the search by checkpoint index, and -1 leaves it open. The sectors
    // of the first lap all have index 1, so asking for 2 finds nothing, not even the nearest
    // sector.
    EXPECT_EQ(c.track->findSector(inFirst, 1, 2), nullptr);
    // The gate W1 is shared by sectors 0 and 1: the later one wins.
    EXPECT_EQ(c.track->findSector({0, 50, 0}, 1, -1), c.track->getSector(1));
    // Outside every sector the nearest one is found.
    EXPECT_EQ(c.track->findSector({60, 60, 0}, 1, -1), c.track->getSector(0));
    // The gates are 40 m wide, so the outer edge of sector 0 runs from (70, 0) to (0, 70), the
    // line x + y = 70. The point has x + y = 120 and is therefore (120 - 70) / sqrt(2), about 35.4
    // m, outside.
    EXPECT_NEAR(c.track->getSector(0)->distanceOutside({60, 60, 0}), 50.0f / std::sqrt(2.0f), 1e-3f);
    // Recovery looks only at sectors that allow it.
    c.track->getSector(0)->recoveryAllowed = false;
    // The point is inside sector 0 and 10 m from the line shared with sector 1, the nearest sector
    // still allowed. The plain search on the next line ignores the flag.
    EXPECT_EQ(c.track->findRecoverySector({10, 40, 0}, 1, -1), c.track->getSector(1));
    EXPECT_EQ(c.track->findSector({10, 40, 0}, 1, -1), c.track->getSector(0));
}

TEST(TrackSector, ProgressSpeedHintAndOverlap) {
    KyTrackCourse c;
    auto* a = c.add({0, 0, 0}, {0, 1, 0}, 20, R"({"Speed Hint": 22.369363})");
    auto* b = c.add({0, 40, 0}, {0, 1, 0}, 20);
    // A sector can be made directly from two gates, without a manager or a graph. The last
    // argument is its branch probability.
    const KyTrackSector s(*a, *b, 1.0f);
    EXPECT_NEAR(s.getProgress({0, 0, 0}), 0.0f, 1e-6f);
    EXPECT_NEAR(s.getProgress({5, 40, 0}), 1.0f, 1e-6f);
    // Progress is not clamped: a point behind the start gate gives a negative value.
    EXPECT_LT(s.getProgress({0, -10, 0}), 0.0f);
    // The gate width is the full width, so a 20 m gate reaches 10 m to each side: x = 9 is inside
    // and x = 11 is not.
    EXPECT_TRUE(s.contains({9, 20, 0}));
    EXPECT_FALSE(s.contains({11, 20, 0}));
    // Gate a's hint of 22.369363 miles per hour is 10 m/s. Gate b has no hint and takes the
    // default passed in, 20, so halfway between them the result is (10 + 20) / 2 = 15.
    EXPECT_NEAR(s.getSpeedHint(0.5f, 20.0f), 15.0f, 1e-4f);
    EXPECT_FLOAT_EQ(s.length, 40.0f);
    const KyVector3 closest = s.getClosestLinePoint({30, 60, 0});
    // Unlike progress, the closest point is held to the sector's line: y = 60 lies past the end
    // gate and comes back as 40.
    EXPECT_FLOAT_EQ(closest.y, 40.0f);
    auto* c0 = c.add({0, 30, 0}, {0, 1, 0}, 20);
    auto* c1 = c.add({0, 70, 0}, {0, 1, 0}, 20);
    auto* d0 = c.add({50, 0, 0}, {0, 1, 0}, 20);
    auto* d1 = c.add({50, 40, 0}, {0, 1, 0}, 20);
    // The first pair covers y = 30 to 70 on the same axis and shares y = 30 to 40 with s. The
    // second runs 50 m to the side, which leaves 30 m between the edges.
    EXPECT_TRUE(s.overlaps(KyTrackSector(*c0, *c1, 1.0f)));
    EXPECT_FALSE(s.overlaps(KyTrackSector(*d0, *d1, 1.0f)));
}

TEST(TrackGraph, WalksOfALoopWhoseOnlyCheckpointIsTheStartEnd) {
    // The lap's last sector links back to the lap's own first sector (same
    // checkpoint index and lap), so first successors circle lap 0 for ever:
    // the walks are bounded by the sector count.
    KyTrackCourse c;
    c.square(100, 40);
    c.registerAll();
    c.track->buildGraph(2);
    const KyTrackSector* first = c.track->getFirstCheckpointSector();
    ASSERT_EQ(first, c.track->getSector(0));
    // Sector 0 is its own next checkpoint here, since the walk comes round to it before it meets
    // any other marked gate.
    EXPECT_EQ(c.track->getNextCheckpointSector(first), c.track->getSector(0));
    const KyVector3 mid = first->getLinePoint(0.5f);
    const float lap = c.track->getSector(1)->length * 3 + first->length;
    const float toLapOne =
        computeTrackDistance(mid, first, c.track->getSector(4), c.track->getSectorCount());
    EXPECT_TRUE(std::isfinite(toLapOne));
    // Only a finite result longer than a lap is required, because sector 4 is not met by following
    // first successors and the walk ends at its bound.
    EXPECT_GT(toLapOne, lap);
    // The distance is the rest of the starting sector plus the whole sectors between, without the
    // target's own length: half of sector 0 and all of sector 1, about 35.4 + 70.7 m.
    EXPECT_NEAR(computeTrackDistance(mid, first, c.track->getSector(2), 9), first->length * 0.5f + c.track->getSector(1)->length,
                1e-3f);
    EXPECT_EQ(computeTrackDistance(mid, nullptr, first, 9), 0.0f);
}

namespace {
// A gate supplies only its successor. The build fills in previousGate, which the test reads back.
struct Gate final : KySlalomGateIF {
    Gate* next = nullptr;
    KySlalomGateIF* getNextGate() const override { return next; }
};
}  // namespace

TEST(TrackGraph, SlalomGatesAreNumberedAlongTheChainAndALoopedChainEnds) {
    KyTrackCourse c;
    c.square(100, 40);
    Gate g[4];
    // The chain runs 2, 0, 3, 1 while the gates are added as 0, 1, 2, 3, so the order must come
    // from the links. Gate 2 is the head because no other gate names it as next.
    g[2].next = &g[0];
    g[0].next = &g[3];
    g[3].next = &g[1];
    for (Gate& x : g) c.track->addSlalomGate(&x);
    c.registerAll();
    c.track->buildGraph(1);
    const auto& ordered = c.track->getSlalomGates();
    ASSERT_EQ(ordered.size(), 4u);
    EXPECT_EQ(ordered[0], &g[2]);
    EXPECT_EQ(ordered[1], &g[0]);
    EXPECT_EQ(ordered[2], &g[3]);
    EXPECT_EQ(ordered[3], &g[1]);
    EXPECT_EQ(g[3].previousGate, &g[0]);

    KyTrackCourse looped;
    looped.square(100, 40);
    Gate h[3];
    // Each gate here is the successor of another, so the chain has no head and no end. The test
    // asks only that the build returns with a graph.
    h[0].next = &h[1];
    h[1].next = &h[2];
    h[2].next = &h[0];
    for (Gate& x : h) looped.track->addSlalomGate(&x);
    looped.registerAll();
    looped.track->buildGraph(1);
    EXPECT_TRUE(looped.track->isBuilt());
}
