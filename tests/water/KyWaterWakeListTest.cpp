#include "KyWaterFlatCourse.h"
#include "KyWaterFlatWakeWave.h"
#include "KyWaterWakeList.h"
#include "KyWaterWakeWave.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

namespace {
// A reproducible stream of floats in [lo, hi).
struct KyWakeListRandom {
    uint32_t state = 12345u;
    float next(float lo, float hi) {
        state = state * 1664525u + 1013904223u;
        return lo + (hi - lo) * float(state >> 8) / float(1u << 24);
    }
};

KyWaterWakeWaveParams wakeListNode(KyWakeListRandom& r) {
    KyWaterWakeWaveParams n;
    n.position = {r.next(-60.0f, 60.0f), r.next(-60.0f, 60.0f), 0.0f};
    const float a = r.next(0.0f, 6.2831853f);
    n.direction = {std::cos(a), std::sin(a)};
    n.falloffTime = 2.0f;
    n.decayTime = 1.5f;
    n.magnitude = 0.3f;
    n.range = r.next(0.5f, 14.0f);
    n.speed = 10.0f;
    n.frequency = 8.0f;
    n.age = r.next(0.0f, 2.0f);
    return n;
}

// What a walk of the surface's wave tree reports at a point, as the
// enumeration did before it kept its own list: every wake leaf whose box
// holds the point and whose circle holds it strictly. Each entry names the
// wave by its index in `waves`, with its kind and squared distance.
using KyWakeReport = std::tuple<int, bool, float>;

std::vector<KyWakeReport> treeWakesAt(const KyWaterSurface& surface, const std::map<const KyWaterWave*, int>& index,
                                      float x, float y) {
    std::vector<KyWakeReport> out;
    surface.waveTree->walkPoint(x, y, [&](const KyWaterTree::Node* leaf) {
        const auto* w = static_cast<const KyWaterWave*>(leaf->child0);
        if (w->wakeKind == KyWaterWave::WakeKind::kNone) return;
        const float dx = x - w->center.x, dy = y - w->center.y;
        const float d = dx * dx + dy * dy;
        if (d < w->radius * w->radius) out.emplace_back(index.at(w), w->wakeKind == KyWaterWave::WakeKind::kFull, d);
    });
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<KyWakeReport> enumeratedAt(const KyWater& water, const std::map<const KyWaterWave*, int>& index, float x,
                                       float y) {
    std::vector<KyWakeReport> out;
    water.forEachWakeWave({x, y, 0.0f}, [&](KyWaterWave* w, bool full, float d) {
        out.emplace_back(index.at(w), full, d);
    });
    // The callback object is told of the same wakes in the same order.
    struct KyCollect final : KyWater::KyWakeWaveEnumCB {
        const std::map<const KyWaterWave*, int>* index;
        std::vector<KyWakeReport> seen;
        void onWakeWave(KyWaterWakeWave* w, float d) override { seen.emplace_back(index->at(w), true, d); }
        void onFlatWakeWave(KyWaterFlatWakeWave* w, float d) override { seen.emplace_back(index->at(w), false, d); }
    } collect;
    collect.index = &index;
    water.enumWakeWaves({x, y, 0.0f}, collect);
    EXPECT_EQ(collect.seen, out) << x << "," << y;
    std::sort(out.begin(), out.end());
    return out;
}
}  // namespace

TEST(KyWaterWakeList, TheEnumerationReportsTheWakesOfTheWaveTreeWhileWakesMoveComeAndGo) {
    // Full and foam-only wakes, some turned more than a right angle, among
    // the course's swell (a wave, not a wake), checked on a grid of points
    // after each change: new wakes, moved heads (rebound every frame in a
    // race), removed wakes and a re-placed surface.
    KyWaterFlatCourse course;
    KyWakeListRandom r;
    std::vector<KyWaterWave*> waves;
    std::map<const KyWaterWave*, int> index;
    const auto addWake = [&](bool full) {
        const KyWaterWakeWaveParams tail = wakeListNode(r);
        KyWaterWave* w = full ? static_cast<KyWaterWave*>(course.water->createWakeWave(KyWaterWakeWaveDesc{}, tail))
                              : course.water->createFlatWakeWave(KyWaterWakeWaveDesc{}, tail);
        index[w] = int(waves.size());
        waves.push_back(w);
    };
    const auto move = [&](size_t i) {
        if (!waves[i]) return;
        KyWaterWakeWaveParams head = wakeListNode(r);
        if (waves[i]->wakeKind == KyWaterWave::WakeKind::kFull) static_cast<KyWaterWakeWave*>(waves[i])->update(head);
        else static_cast<KyWaterFlatWakeWave*>(waves[i])->update(head);
    };
    const auto drop = [&](size_t i) {
        course.water->removeWave(waves[i]);
        waves[i]->removeRef();
        index.erase(waves[i]);
        waves[i] = nullptr;
    };
    size_t checkedReports = 0;
    const auto check = [&](const char* step) {
        for (float x = -75.0f; x <= 75.0f; x += 2.5f)
            for (float y = -75.0f; y <= 75.0f; y += 2.5f) {
                const std::vector<KyWakeReport> expected = treeWakesAt(*course.surface, index, x, y);
                ASSERT_EQ(enumeratedAt(*course.water, index, x, y), expected) << step << " at " << x << "," << y;
                checkedReports += expected.size();
            }
    };

    for (int i = 0; i < 23; ++i) addWake(i % 3 != 2);
    check("created");
    for (size_t i = 0; i < waves.size(); ++i) move(i);
    check("moved");
    for (size_t i : {0u, 5u, 6u, 7u, 22u}) drop(i);
    for (int i = 0; i < 6; ++i) addWake(i % 2 == 0);
    for (size_t i = 8; i < waves.size(); i += 2) move(i);
    check("some gone, others come, moved again");
    KyWaterSurfaceDesc placed = KyWaterFlatCourse::surfaceDesc();
    placed.position = {40.0f, -30.0f, 0.0f};
    course.surface->setDesc(placed);
    check("surface re-placed");
    EXPECT_GT(checkedReports, 500u) << "the grid meets the wakes";

    for (size_t i = 0; i < waves.size(); ++i)
        if (waves[i]) drop(i);
    EXPECT_EQ(course.surface->wakes.size(), 0);
    EXPECT_TRUE(enumeratedAt(*course.water, index, 0.0f, 0.0f).empty());
}

TEST(KyWaterWakeList, AWaveTakesTheLastFreedSlotAndOnlyBoxesHoldingThePointAreVisited) {
    // Up to ten wakes over three blocks of four lanes, listed with boxes 10 m
    // wide ending at x = 10 i; their circles (100 m) hold every point here.
    std::vector<KyWaterWakeWave*> waves;
    for (int i = 0; i < 10; ++i) {
        KyWaterWakeWaveParams n;
        n.position = {10.0f * float(i), 0.0f, 0.0f};
        n.direction = {0.0f, 1.0f};
        n.range = 100.0f;
        waves.push_back(new KyWaterWakeWave(KyWaterWakeWaveDesc{}, n));
    }
    const auto box = [](int i) {
        return KyWaterBox2{10.0f * float(i) - 10.0f, -5.0f, 10.0f * float(i), 5.0f};
    };
    KyWaterWakeList list;
    const auto visited = [&](float x, float y) {
        std::vector<int> out;
        list.forEachAt(x, y, [&](KyWaterWave* w, bool full, float) {
            EXPECT_TRUE(full);
            out.push_back(int(std::find(waves.begin(), waves.end(), w) - waves.begin()));
        });
        return out;
    };
    for (int i = 0; i < 9; ++i) list.add(waves[size_t(i)], box(i));
    EXPECT_EQ(list.size(), 9);
    EXPECT_EQ(visited(30.0f, 0.0f), (std::vector<int>{3, 4})) << "edges included";
    EXPECT_EQ(visited(35.0f, 0.0f), (std::vector<int>{4}));
    EXPECT_EQ(visited(85.0f, 0.0f), (std::vector<int>{}))
        << "lanes past the last hold nothing";
    EXPECT_EQ(visited(35.0f, 5.5f), (std::vector<int>{}));

    list.remove(waves[4]);
    list.remove(waves[4]);  // no longer listed: nothing
    list.remove(waves[1]);
    EXPECT_EQ(list.size(), 7);
    EXPECT_EQ(visited(35.0f, 0.0f), (std::vector<int>{})) << "a free slot holds nothing";
    list.add(waves[9], box(4));
    list.add(waves[4], box(1));
    EXPECT_EQ(visited(30.0f, 0.0f), (std::vector<int>{9, 3})) << "9 in the slot 1 left, before 3";
    EXPECT_EQ(visited(10.0f, 0.0f), (std::vector<int>{2, 4})) << "4 in the slot 4 left, after 2";
    list.add(waves[1], box(1));
    EXPECT_EQ(visited(10.0f, 0.0f), (std::vector<int>{2, 4, 1})) << "no free slot: a new one at the end";

    list.clear();
    EXPECT_EQ(list.size(), 0);
    EXPECT_EQ(visited(10.0f, 0.0f), (std::vector<int>{}));
    for (KyWaterWakeWave* w : waves) w->removeRef();
}
