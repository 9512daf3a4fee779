// One 1280×720 OpenGL race frame of the composer with the water's full family
// (normal-mapped, shadowed, colour-ramped, refracting and reflecting:
// "Engine/Water/ShadowSSS/RefractReflect") against the same frame with its
// simple family ("Engine/Water/Simple/Basic"), in one run; the counter
// "water_full_ratio" is the first's time over the second's. The frame is the
// sample race's: 1024 m of water at z 0 from a chase camera, a pack of the
// sample boat's hulls ahead, and rocks, crates, a jetty and start lamps
// about the course, drawn in the normal and the reflection pass. Reflection
// and refraction are on in the settings for both, so the difference is what
// the full family reads (the composer leaves out the reflection pass and the
// scene copy that no program reads). Every frame ends with a read-back.
#include "KyComposerBench.h"

#include "KyLightManager.h"
#include "KyStaticModelInstance.h"
#include "KyWater.h"
#include "KyWaterRenderer.h"
#include "KyWaterShader.h"
#include "KyWaterSurface.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

struct KyWaterBenchModel {
    KyStaticModelInstance instance;
    KyMatrix world;
};

// The models in every pass, the water in the normal pass only.
class KyWaterBenchWorld : public KyGfxComposer::WorldDrawer {
public:
    void drawWorld(const KyGfxDrawParams& params, uint32_t, Scope scope) override {
        if (scope != Scope::All) return;
        for (auto& m : models)
            m->instance.draw(m->world, params, std::sqrt(distanceSquared(params.eye, m->world.getTranslation())));
        if (!params.flag && surface && shader && params.camera)
            KyWater::instance()->getWaterRenderer()->drawSurface(surface, shader, *params.camera);
    }
    std::vector<std::unique_ptr<KyWaterBenchModel>> models;
    KyWaterSurface* surface = nullptr;
    KyWaterShader* shader = nullptr;
};

void composerWaterFamilyRatio(benchmark::State& state) {
    KyScopedComponent<KyLightManager> lights(std::in_place);
    KyComposerTestMaterialHooks hooks;
    KyGfxSort::materialHooks() = &hooks;
    KyComposerTestWaterTargets targets;
    {
        KyComposerBench bench(state, "water bench", true);
        if (!bench.ok()) {
            KyGfxSort::materialHooks() = nullptr;
            return;
        }
        KyComposerTestServices& services = bench.services();
        services.config->setBool("Water/Reflection", true);
        services.config->setBool("Water/Refraction", true);
        services.config->notifyChanges();
        KyScopedComponent<KyWater> water;
        water.create();
        water->init(false);
        KyWaterComposerIF::install(&targets);
        services.engine->removeWorldDrawer(&services.drawable);
        KyWaterBenchWorld world;
        services.engine->addWorldDrawer(&world);
        lights->directionalLight.direction = KyVector3(0.3f, 0.5f, -0.8f).normalized();

        auto add = [&](const char* model, float x, float y, float z) {
            auto m = std::make_unique<KyWaterBenchModel>();
            m->instance.setModelAsset(model);
            m->world = KyMatrix::kIdentity;
            m->world.setTranslation(KyVector3(x, y, z));
            const bool loaded = m->instance.asset != nullptr;
            world.models.push_back(std::move(m));
            return loaded;
        };
        bool loaded = true;
        for (int i = 0; i < 8; ++i) loaded &= add("SampleBoat", 4.0f * float(i % 4) - 6.0f, 6.0f + 7.0f * float(i / 4), 0.1f);
        const char* scenery[] = {"Rock", "Crate", "Jetty", "StartLamp"};
        for (int i = 0; i < 12; ++i)
            loaded &= add(scenery[i % 4], (i % 2 ? 18.0f : -18.0f) + float(i % 3), 10.0f * float(i), 0.0f);
        KyWaterSurfaceDesc course;
        course.sizeXLog2 = course.sizeYLog2 = 10;
        course.maxWaveDepth = course.maxWaveHeight = 5.0f;
        world.surface = water->createSurface(course, nullptr);
        KyWaterShaderDesc full;
        full.colorRampTexture = "Water/ColorRamp";
        KyWaterShaderDesc simple;
        simple.normalMapEnabled = false;
        simple.proceduralReflection = false;
        KyWaterShader* shaders[2] = {water->createShader(full), water->createShader(simple)};
        if (!loaded || !shaders[0]->getMaterial() || !shaders[1]->getMaterial()) {
            state.SkipWithError("a sample model or a water program did not load");
        } else {
            services.viewports->setViewportCount(1);
            KyCamera camera = services.viewports->getViewport(0).camera;
            camera.setProjection(0.9f, float(KyComposerBench::kWidth) / float(KyComposerBench::kHeight), 0.5f, 600.0f);
            camera.setViewMatrix(KyVector3(0, -8, 4), KyVector3(0, 20, 0), KyVector3(0, 0, 1));
            services.viewports->setCamera(0, camera);
            auto timedFrames = [&](KyWaterShader* shader, int64_t count) {
                world.shader = shader;
                double seconds = 0.0;
                for (int64_t i = -1; i < count; ++i) {  // one frame first for the passes the switch changes
                    water->getWaterRenderer()->kick();
                    water->getWaterRenderer()->flip();
                    const double t = bench.timeFrames(1);
                    if (i >= 0) seconds += t;
                }
                return seconds;
            };
            double withFull = 0.0, withSimple = 0.0;
            for (auto _ : state) {
                withFull += timedFrames(shaders[0], 4);
                withSimple += timedFrames(shaders[1], 4);
            }
            const double frames = 4.0 * double(state.iterations());
            state.counters["water_full_ratio"] = withSimple > 0.0 ? withFull / withSimple : 0.0;
            state.counters["full_ms"] = 1000.0 * withFull / frames;
            state.counters["simple_ms"] = 1000.0 * withSimple / frames;
        }
        services.sort->flush();
        world.shader = nullptr;
        for (KyWaterShader* s : shaders) s->removeRef();
        world.surface->removeRef();
        world.models.clear();
        services.engine->removeWorldDrawer(&world);
        KyWaterComposerIF::install(nullptr);
    }
    KyGfxSort::materialHooks() = nullptr;
}
BENCHMARK(composerWaterFamilyRatio)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
