// The AABB tree's plane cull over 5,000 leaves (a view frustum of 6 planes,
// and 7 with a reflection clip plane) against a loop testing every leaf's
// box against the same planes, plus insert and update churn.
#include "KyAabbTree.h"
#include "KyRand.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {
constexpr int kLeafCount = 5000;

struct KyBenchLeaves {
    KyBenchLeaves() {
        KyRand rand(1234);
        for (int i = 0; i < kLeafCount; ++i) {
            const KyVector3 c(rand.rand() * 2000.0f - 1000.0f, rand.rand() * 2000.0f - 1000.0f, rand.rand() * 50.0f);
            const float r = 0.5f + rand.rand() * 4.0f;
            boxes.push_back(KyAabb(c - KyVector3(r, r, r), c + KyVector3(r, r, r)));
        }
    }
    std::vector<KyAabb> boxes;
};

const KyBenchLeaves& leaves() {
    static const KyBenchLeaves l;
    return l;
}

// A 90-degree frustum from the origin along +Y out to 600 m, and a water
// clip plane z >= 0.
const KyVector4 kPlanes[7] = {
    {0.7071f, 0.7071f, 0, 0}, {-0.7071f, 0.7071f, 0, 0}, {0, 0.7071f, 0.7071f, 0},
    {0, 0.7071f, -0.7071f, 0}, {0, 1, 0, -0.1f},           {0, -1, 0, 600},
    {0, 0, 1, 0},
};

class KyCountPolicy final : public KyAabbTree::Policy {
public:
    void process(KyAabbTree::Node*) override { ++count; }
    int count = 0;
};

bool boxInsidePlanes(const KyAabb& b, const KyVector4* planes, int n) {
    for (int i = 0; i < n; ++i) {
        const KyVector4& p = planes[i];
        const float fx = p.x >= 0 ? b.max.x : b.min.x, fy = p.y >= 0 ? b.max.y : b.min.y,
                    fz = p.z >= 0 ? b.max.z : b.min.z;
        if (fx * p.x + fy * p.y + fz * p.z + p.w < 0.0f) return false;
    }
    return true;
}

void BM_AabbTreeCull(benchmark::State& state) {
    const int planes = int(state.range(0));
    KyAabbTree tree;
    for (const KyAabb& b : leaves().boxes) tree.insert(b, nullptr);
    for (auto _ : state) {
        KyCountPolicy policy;
        tree.cullPlanes(kPlanes, planes, policy);
        benchmark::DoNotOptimize(policy.count);
    }
}
BENCHMARK(BM_AabbTreeCull)->Arg(6)->Arg(7);

void BM_BruteForceCull(benchmark::State& state) {
    const int planes = int(state.range(0));
    const std::vector<KyAabb>& boxes = leaves().boxes;
    for (auto _ : state) {
        int count = 0;
        for (const KyAabb& b : boxes) count += boxInsidePlanes(b, kPlanes, planes) ? 1 : 0;
        benchmark::DoNotOptimize(count);
    }
}
BENCHMARK(BM_BruteForceCull)->Arg(6)->Arg(7);

// Removing and re-inserting every leaf once per iteration.
void BM_AabbTreeInsertChurn(benchmark::State& state) {
    const std::vector<KyAabb>& boxes = leaves().boxes;
    KyAabbTree tree;
    std::vector<KyAabbTree::Node*> nodes;
    for (const KyAabb& b : boxes) nodes.push_back(tree.insert(b, nullptr));
    for (auto _ : state) {
        for (size_t i = 0; i < nodes.size(); ++i) {
            tree.remove(nodes[i]);
            nodes[i] = tree.insert(boxes[i], nullptr);
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(nodes.size()));
}
BENCHMARK(BM_AabbTreeInsertChurn);

// Every leaf moved by a small step, as moving objects do each frame.
void BM_AabbTreeUpdateChurn(benchmark::State& state) {
    const std::vector<KyAabb>& boxes = leaves().boxes;
    KyAabbTree tree;
    std::vector<KyAabbTree::Node*> nodes;
    for (const KyAabb& b : boxes) nodes.push_back(tree.insert(b, nullptr));
    float t = 0.0f;
    for (auto _ : state) {
        t += 0.1f;
        const KyVector3 step(t, 0, 0);
        for (size_t i = 0; i < nodes.size(); ++i) tree.update(nodes[i], KyAabb(boxes[i].min + step, boxes[i].max + step));
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(nodes.size()));
}
BENCHMARK(BM_AabbTreeUpdateChurn);
}  // namespace
