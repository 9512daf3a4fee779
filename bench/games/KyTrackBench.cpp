// Finding the sector of a lost boat (far from every sector, so each one's
// distance to the point is measured) on a 1000-sector course, against a
// plain loop of KyTrackSector::contains over the same sectors, alternately in
// the same run. Reports both times and their ratio.
#include "KyAiWaypointEntity.h"
#include "KyScriptComponent.h"
#include "KyTrackManager.h"
#include "KyTrackSector.h"
#include "KyTransformComponent.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

namespace {

// 1001 gates, 20 m apart along a gentle S-curve, each 30 m wide.
std::vector<KyAiWaypointEntity*> winding(int gates) {
    std::vector<KyAiWaypointEntity*> w;
    for (int i = 0; i < gates; ++i) {
        auto* e = new KyAiWaypointEntity();
        const float t = float(i);
        const KyVector3 p{40.0f * std::sin(t * 0.05f), 20.0f * t, 0.0f};
        const KyVector3 y = KyVector3{2.0f * std::cos(t * 0.05f), 20.0f, 0.0f}.normalized();
        KyMatrix m;
        m.setRow(0, KyVector3{y.y, -y.x, 0.0f}, 0.0f);
        m.setRow(1, y, 0.0f);
        m.setRow(2, KyVector3{0.0f, 0.0f, 1.0f}, 0.0f);
        m.setTranslation(p);
        e->getTransform()->setWorldTransform(m, false);
        e->getTransform()->setLocalScale({30.0f, 1.0f, 1.0f}, false);
        if (!w.empty()) w.back()->getScript()->getRef("NextA")->connectTo(e->getScript());
        w.push_back(e);
    }
    return w;
}

void BM_FindSectorLostBoatAgainstContainsLoop(benchmark::State& state) {
    KyTrackManager* track = KyTrackManager::create();
    track->init();
    std::vector<KyAiWaypointEntity*> gates = winding(1001);
    for (KyAiWaypointEntity* g : gates) track->addWaypoint(g);
    track->buildGraph(1);
    const KyVector3 lost{5000.0f, -3000.0f, 0.0f};

    using Clock = std::chrono::steady_clock;
    Clock::duration findTime{}, loopTime{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        benchmark::DoNotOptimize(track->findSector(lost, 1, -1));
        const auto t1 = Clock::now();
        int inside = 0;
        for (int32_t i = 0; i < track->getSectorCount(); ++i) inside += track->getSector(i)->contains(lost) ? 1 : 0;
        benchmark::DoNotOptimize(inside);
        const auto t2 = Clock::now();
        findTime += t1 - t0;
        loopTime += t2 - t1;
    }
    const double findUs = std::chrono::duration<double, std::micro>(findTime).count();
    const double loopUs = std::chrono::duration<double, std::micro>(loopTime).count();
    const double n = double(state.iterations());
    state.counters["sectors"] = track->getSectorCount();
    state.counters["find_sector_us"] = findUs / n;
    state.counters["contains_loop_us"] = loopUs / n;
    state.counters["ratio_find_to_loop"] = loopUs > 0 ? findUs / loopUs : 0.0;

    track->freeGraph();
    track->preRelease();
    track->resetInstance();
    delete track;
    for (KyAiWaypointEntity* g : gates) g->removeRef();
}

}  // namespace

BENCHMARK(BM_FindSectorLostBoatAgainstContainsLoop)->Unit(benchmark::kMicrosecond);
