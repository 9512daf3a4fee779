// The decision tick of 8 racing boats moving over flat water among 16 live
// wakes (two lying over every bow), with the drafting wake enumeration and
// without it (the same boats as non-racers, which skip it), alternately in
// the same run. Reports both times and their ratio. The enumeration alone
// over the same scene follows.
#include "KyBestWakeFinder.h"
#include "KyBoatBenchWorld.h"
#include "KyRigidBody.h"
#include "KyWaterWakeWave.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kDraftBoats = 8;
constexpr float kDraftFixed = 1.0f / 90.0f;
constexpr float kDraftFrame = 1.0f / 30.0f;

KyWaterWakeWaveParams draftBenchNode(float x, float y, float age) {
    KyWaterWakeWaveParams n;
    n.position = {x, y, 0.0f};
    n.direction = {0.0f, 1.0f};
    n.falloffTime = 10.0f;
    n.decayTime = 2.0f;
    n.magnitude = 0.2f;
    n.range = 6.0f;
    n.speed = 30.0f;
    n.frequency = 3.0f;
    n.age = age;
    return n;
}

// Eight boats 12 m apart with two wakes lying over every bow, afloat after a
// second of decision ticks and physics; the wakes go with the fixture.
struct KyDraftBenchScene {
    KyBoatBenchWorld world{kDraftFixed};
    std::vector<KyWaterWakeWave*> wakes;

    KyDraftBenchScene() {
        if (!world.ok) return;
        for (int i = 0; i < kDraftBoats; ++i) {
            const float x = float(i) * 12.0f;
            world.addBoat(x);
            for (float age : {0.2f, 0.6f}) {
                KyWaterWakeWave* w =
                    world.water->createWakeWave(KyWaterWakeWaveDesc{}, draftBenchNode(x, -10.0f, age));
                w->update(draftBenchNode(x + age, 20.0f, age));
                wakes.push_back(w);
            }
        }
        for (int f = 0; f < 30; ++f) {
            world.dynamics->onSync(kDraftFrame);
            for (auto& b : world.boats) b->tickDecision(kDraftFrame);
            world.dynamics->onKick(kDraftFrame);
        }
        world.dynamics->onSync(kDraftFrame);
    }
    ~KyDraftBenchScene() {
        for (KyWaterWakeWave* w : wakes) {
            world.water->removeWave(w);
            w->removeRef();
        }
    }
    KyDraftBenchScene(const KyDraftBenchScene&) = delete;
    KyDraftBenchScene& operator=(const KyDraftBenchScene&) = delete;
};

void BM_BoatDecisionTickWithAndWithoutDrafting(benchmark::State& state) {
    KyDraftBenchScene scene;
    if (!scene.world.ok) {
        state.SkipWithError("no shipped boat data");
        return;
    }
    std::vector<std::unique_ptr<KyBoatEntity>>& boats = scene.world.boats;
    // Moving along the wakes.
    auto tick = [&](bool racer) {
        for (auto& b : boats) {
            b->race.racer = racer;
            b->getBody().setLinearVelocity(btVector3(0, 15, 0));
            b->getHull().touchingWater = true;
        }
        for (auto& b : boats) b->tickDecision(kDraftFrame);
    };

    using Clock = std::chrono::steady_clock;
    Clock::duration withTime{}, withoutTime{};
    float drafted = 0.0f;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        tick(true);
        const auto t1 = Clock::now();
        drafted = boats[0]->draftValue;
        tick(false);
        const auto t2 = Clock::now();
        withTime += t1 - t0;
        withoutTime += t2 - t1;
    }
    if (!(drafted > 0.0f)) state.SkipWithError("the wakes gave no draft");
    const double withUs = std::chrono::duration<double, std::micro>(withTime).count();
    const double withoutUs = std::chrono::duration<double, std::micro>(withoutTime).count();
    const double n = double(state.iterations());
    state.counters["with_drafting_us_per_tick"] = withUs / n;
    state.counters["without_drafting_us_per_tick"] = withoutUs / n;
    state.counters["ratio_with_to_without"] = withoutUs > 0 ? withUs / withoutUs : 0.0;
}

// The drafting share of the tick alone: the wake enumeration and the best
// wake at the eight bows of the same scene, heading along the wakes.
void BM_BestWakeAtEightBows(benchmark::State& state) {
    KyDraftBenchScene scene;
    if (!scene.world.ok) {
        state.SkipWithError("no shipped boat data");
        return;
    }
    std::vector<KyVector3> bows;
    for (auto& b : scene.world.boats)
        bows.push_back(b->getModelTransform().transformPoint(KyVector3(0.0f, b->getCollisionBox().max.y, 0.0f)));
    float best = 0.0f;
    for (auto _ : state) {
        for (const KyVector3& bow : bows) {
            KyBestWakeFinder finder(bow.x, bow.y, 0.0f, 1.0f);
            scene.world.water->forEachWakeWave(
                bow, [&finder](KyWaterWave* w, bool full, float d) { finder.visit(w, full, d); });
            best += finder.getBest();
        }
        benchmark::DoNotOptimize(best);
    }
    if (!(best > 0.0f)) state.SkipWithError("the wakes gave no draft");
}

}  // namespace

BENCHMARK(BM_BoatDecisionTickWithAndWithoutDrafting)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BestWakeAtEightBows);
