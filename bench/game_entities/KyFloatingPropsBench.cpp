// 200 floating props and 20 slalom buoys (sphere water force, linear and
// angular anchors) on a flat 1 km water surface, stepped by the physics
// world with their sub-step callbacks, against the same 220 bodies stepped
// without them, alternately in the same run. The props are 3 m apart and
// the buoys 5 m apart in a row beyond them, so neither set has a contact:
// the floating ones bob at the waterline, the others fall freely, both stay
// awake, and the difference is the callbacks' own. Reports both frames' CPU
// times and their ratio.
#include "KyDynamicGamePropEntity.h"
#include "KyDynamics.h"
#include "KyJsonContainer.h"
#include "KyJsonReader.h"
#include "KyRigidBodyComponent.h"
#include "KySlalomGateEntity.h"
#include "KyTransformComponent.h"
#include "KyWater.h"
#include "KyWaterSurface.h"

#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>
#include <vector>

namespace {
constexpr int kFloatingProps = 200;
constexpr int kFloatingGates = 20;
constexpr float kFloatFrame = 1.0f / 30.0f;

KyJsonContainer floatJson(const char* text) {
    KyJsonContainer doc;
    KyJsonReader reader;
    reader.loadFromString(doc, text);
    return doc;
}

struct KyFloatingPropsWorld {
    KyWater* water = nullptr;
    KyWaterSurface* surface = nullptr;
    KyDynamics* dynamics = nullptr;
    std::vector<std::unique_ptr<KyDynamicGamePropEntity>> props;
    std::vector<std::unique_ptr<KySlalomGateEntity>> gates;

    explicit KyFloatingPropsWorld(bool callbacks) {
        water = KyWater::create();
        water->init(false);
        KyWaterSurfaceDesc desc;
        desc.sizeXLog2 = desc.sizeYLog2 = 10;
        desc.maxWaveDepth = desc.maxWaveHeight = 5.0f;
        surface = water->createSurface(desc, nullptr);
        dynamics = KyDynamics::create();
        dynamics->init(false, 6, 1.0f / 90.0f);
        dynamics->setGravity(KyVector3(0.0f, 0.0f, -19.612f));
        const KyJsonContainer body = floatJson(
            R"({"Collision Type": "sphere", "Collision Radius": 0.4, "Initially Active": true})");
        const KyJsonContainer floating = floatJson(
            R"({"Fluids Radius": 0.45, "Fluids Density": 0.4, "Linear Anchor": true, "Angular Anchor": true})");
        for (int i = 0; i < kFloatingProps; ++i) {
            auto prop = std::make_unique<KyDynamicGamePropEntity>();
            prop->getRigidBody()->getProperties().loadJson(body);
            if (callbacks) prop->getProperties().loadJson(floating);
            prop->getTransform()->setLocalPosition({float(i % 20) * 3.0f, float(i / 20) * 3.0f, 0.2f}, false);
            prop->onLoadFinished();
            prop->onPostLoad();
            props.push_back(std::move(prop));
        }
        const KyJsonContainer buoy = floatJson(
            R"({"Collision Type": "sphere", "Collision Radius": 0.6, "Initially Active": true})");
        const KyJsonContainer gateFloating = floatJson(R"({"Mass": 80, "Fluids Radius": 0.6, "Fluids Density": 0.5,
            "Linear Anchor": true, "Angular Anchor": true, "Anchor Spring Coeff": 0.6, "Anchor Damping Coeff": 0.8})");
        for (int i = 0; i < kFloatingGates; ++i) {
            auto gate = std::make_unique<KySlalomGateEntity>();
            gate->getRigidBody()->getProperties().loadJson(buoy);
            if (callbacks) gate->getProperties().loadJson(gateFloating);
            gate->getTransform()->setLocalPosition({float(i) * 5.0f, 40.0f, 0.1f}, false);
            gate->onLoadFinished();
            gate->onPostLoad();
            gates.push_back(std::move(gate));
        }
    }
    ~KyFloatingPropsWorld() {
        for (auto& p : props) p->onPreRelease();
        props.clear();
        for (auto& g : gates) g->onPreRelease();
        gates.clear();
        dynamics->release();
        dynamics->resetInstance();
        delete dynamics;
        surface->removeRef();
        water->release();
        water->resetInstance();
        delete water;
    }
    void frame() const {
        dynamics->onSync(kFloatFrame);
        dynamics->onKick(kFloatFrame);
    }
};

// The calling thread's CPU time in microseconds: the step runs on this thread
// (synchronous physics), so a busy machine does not stretch it.
double threadMicros() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e6 + double(t.tv_nsec) * 1e-3;
}

void BM_FloatingPropsStepWithAndWithoutCallbacks(benchmark::State& state) {
    double withUs = 0.0, withoutUs = 0.0;
    // The worlds take turns as the only one: both use the service instances.
    for (auto _ : state) {
        {
            KyFloatingPropsWorld with(true);
            if (!with.props.front()->hasStepCallback() || !with.gates.front()->hasStepCallback())
                state.SkipWithError("no step callback");
            for (int f = 0; f < 15; ++f) with.frame();  // settle
            const double t0 = threadMicros();
            for (int f = 0; f < 30; ++f) with.frame();
            withUs += threadMicros() - t0;
        }
        {
            KyFloatingPropsWorld without(false);
            for (int f = 0; f < 15; ++f) without.frame();
            const double t0 = threadMicros();
            for (int f = 0; f < 30; ++f) without.frame();
            withoutUs += threadMicros() - t0;
        }
    }
    const double frames = 30.0 * double(state.iterations());
    state.counters["with_callbacks_us_per_frame"] = withUs / frames;
    state.counters["without_callbacks_us_per_frame"] = withoutUs / frames;
    state.counters["ratio_with_to_without"] = withoutUs > 0 ? withUs / withoutUs : 0.0;
}
}  // namespace

BENCHMARK(BM_FloatingPropsStepWithAndWithoutCallbacks)->Unit(benchmark::kMillisecond)->Iterations(20);
