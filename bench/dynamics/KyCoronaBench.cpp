// 200 glows round the eye, every one drawn in the one viewport, among 20
// boxes that hide some of them: the "Corona" tick of all 200, against the
// baseline of 200 bare corona ray tests of the same segments (eye to the
// point the query radius short of each glow). BM_CoronaTickRatio times both
// in each iteration and reports "ratio" = tick / rays. Drawing the glows
// (which marks them drawn) and handing the frame over are not timed.
#include "KyCamera.h"
#include "KyCorona.h"
#include "KyCoronaEntity.h"
#include "KyCoronaRayTestResult.h"
#include "KyDynamics.h"
#include "KyGfxDrawParams.h"
#include "KyGfxSort.h"
#include "KyNullGfx.h"
#include "KyRigidBody.h"
#include "KyTransformComponent.h"
#include "KyViewportManager.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

namespace {
constexpr int kCoronas = 200;
constexpr int kBoxes = 20;

struct KyCoronaBenchScene {
    KyCoronaBenchScene() {
        gfx.reset(KyNullGfx::create());
        gfx->init(nullptr);
        sort.reset(KyGfxSort::create());
        sort->init(false);
        viewports.reset(KyViewportManager::create());
        viewports->init();
        viewports->setViewportCount(1);
        camera.setProjection(1.2f, 16.0f / 9.0f, 0.1f, 2000.0f);
        camera.setViewMatrix(eye, KyVector3(0, 10, 2), KyVector3(0, 0, 1));
        viewports->setCamera(0, camera);
        dynamics.reset(KyDynamics::create());
        dynamics->init(false, 6, 1.0f / 90.0f);
        KyCorona::isOccluded = &KyCoronaRayTestResult::isOccluded;

        shape = std::make_unique<btBoxShape>(btVector3(1.5f, 1.5f, 1.5f));
        for (int i = 0; i < kBoxes; ++i) {
            const float a = 6.2831853f * (float(i) + 0.5f) / kBoxes;
            states.push_back(std::make_unique<btDefaultMotionState>(
                btTransform(btQuaternion::getIdentity(), btVector3(30.0f * std::cos(a), 30.0f * std::sin(a), 2.0f))));
            btRigidBody::btRigidBodyConstructionInfo info(0.0f, states.back().get(), shape.get());
            bodies.push_back(std::make_unique<KyRigidBody>(info, nullptr, 2, 0xFFFF));
            dynamics->addRigidBody(bodies.back().get());
        }
        for (int i = 0; i < kCoronas; ++i) {
            const float a = 6.2831853f * float(i) / kCoronas;
            const KyVector3 p(60.0f * std::cos(a), 60.0f * std::sin(a), 2.0f + float(i % 5));
            coronas.push_back(std::make_unique<KyCoronaEntity>());
            coronas.back()->getTransform()->setLocalPosition(p, false);
            const KyVector3 toEye = eye - p;
            ends.push_back(p + toEye * (coronas.back()->getCorona().queryRadius / toEye.length()));
        }
    }
    ~KyCoronaBenchScene() {
        KyCorona::isOccluded = nullptr;
        coronas.clear();
        for (auto& b : bodies) dynamics->removeRigidBody(b.get());
    }

    // Not timed: every glow drawn once, so the tick tests each of them.
    void drawAll() {
        sort->setViewport(0);
        const KyGfxDrawParams params(camera);
        for (auto& c : coronas) c->draw(params);
        sort->submitFrame();
        sort->flush();
    }
    void tickCoronas() {
        for (auto& c : coronas) c->tickCorona(1.0f / 60.0f);
    }
    int bareRays() {
        int hidden = 0;
        for (const KyVector3& end : ends) {
            KyCoronaRayTestResult result(0xFFFFFFFFu);
            KyDynamicsRayTest::test(eye, end, result, 0);
            hidden += result.body != nullptr;
        }
        return hidden;
    }

    const KyVector3 eye{0, 0, 2};
    std::unique_ptr<KyNullGfx> gfx;
    std::unique_ptr<KyGfxSort> sort;
    std::unique_ptr<KyViewportManager> viewports;
    std::unique_ptr<KyDynamics> dynamics;
    KyCamera camera;
    std::unique_ptr<btBoxShape> shape;
    std::vector<std::unique_ptr<btDefaultMotionState>> states;
    std::vector<std::unique_ptr<KyRigidBody>> bodies;
    std::vector<std::unique_ptr<KyCoronaEntity>> coronas;
    std::vector<KyVector3> ends;
};

KyCoronaBenchScene& coronaBenchScene() {
    static KyCoronaBenchScene* scene = new KyCoronaBenchScene();  // lives to the end of the run
    return *scene;
}
}  // namespace

static void BM_CoronaTickRatio(benchmark::State& state) {
    KyCoronaBenchScene& scene = coronaBenchScene();
    using Clock = std::chrono::steady_clock;
    double tick = 0.0, rays = 0.0;
    int hidden = 0;
    for (auto _ : state) {
        scene.drawAll();
        const auto t0 = Clock::now();
        hidden = scene.bareRays();
        const auto t1 = Clock::now();
        scene.tickCoronas();
        const auto t2 = Clock::now();
        rays += std::chrono::duration<double>(t1 - t0).count();
        tick += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["ratio"] = rays > 0.0 ? tick / rays : 0.0;
    state.counters["hidden"] = hidden;
    state.SetItemsProcessed(int64_t(state.iterations()) * kCoronas);
}
BENCHMARK(BM_CoronaTickRatio);
