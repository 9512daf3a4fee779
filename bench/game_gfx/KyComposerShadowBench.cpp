// One 1280×720 OpenGL frame of the composer with the shadow cascades and
// HBAO on against the same frame with both off, in one run; the counter
// "shadow_hbao_ratio" is the first's time over the second's. The scene is
// real content: a field of the sample's static models (rocks, crates and a
// jetty with the "Stone", "Default" and "Timber" materials) on a ground of
// the deck model, drawn through the 3D draw manager, so the casters queue
// their shadow commands and the depth pass of HBAO runs. Each setting is
// timed in its own block (switching HBAO rebuilds its targets), and every
// frame ends with a read-back so the GPU work counts.
#include "KyComposerBench.h"

#include "Ky3dDrawComponent.h"
#include "Ky3dDrawManager.h"
#include "KyEntity.h"
#include "KyGfxDrawShadowParams.h"
#include "KyLightManager.h"
#include "KyStaticModelInstance.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// One static model at a fixed place, drawn and casting through the 3D draw
// manager as the game's prop entities do.
class KyBenchProp : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;
    KyBenchProp(const char* model, const KyMatrix& world) : KyEntity(0), m_world(world) {
        m_instance.setModelAsset(model);
        m_draw = addComponent(new Ky3dDrawComponent(this, false, true));
        m_draw->drawFunction = [this](const KyGfxDrawParams& p) {
            m_instance.draw(m_world, p, std::sqrt(distanceSquared(p.eye, m_world.getTranslation())));
        };
        m_draw->drawShadowFunction = [this](const KyGfxDrawShadowParams& p) {
            m_instance.drawShadow(m_world, p, std::sqrt(distanceSquared(p.eye, m_world.getTranslation())));
        };
        m_draw->updateVisibilityFromLocal(m_instance.getAabb(), m_world);
        m_draw->show();
    }
    ~KyBenchProp() override { m_draw->hide(); }
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    bool hasModel() const { return m_instance.asset != nullptr; }

private:
    KyMatrix m_world;
    KyStaticModelInstance m_instance;
    Ky3dDrawComponent* m_draw = nullptr;
};
const KyTypeRecord KyBenchProp::kTypeRecord{"KyBenchProp", &KyEntity::kTypeRecord};

// The composer's world pass draws the 3D draw manager, as the program wires it.
class KyBenchWorld : public KyGfxComposer::WorldDrawer {
public:
    void drawWorld(const KyGfxDrawParams& params, uint32_t zoneMask, Scope scope) override {
        if (scope != Scope::All) return;
        KyGfxDrawParams view = params;
        view.second = int32_t(zoneMask);
        Ky3dDrawManager::instance()->draw(view);
    }
};

KyMatrix benchPlace(float x, float y, float z) {
    KyMatrix m;
    m.setTranslation(KyVector3(x, y, z));
    return m;
}

void composerShadowHbaoRatio(benchmark::State& state) {
    KyScopedComponent<Ky3dDrawManager> draw3d(std::in_place);
    KyScopedComponent<KyLightManager> lights(std::in_place);
    KyComposerTestMaterialHooks hooks;
    KyGfxSort::materialHooks() = &hooks;
    {
        KyComposerBench bench(state, "shadow bench", true);
        if (!bench.ok()) {
            KyGfxSort::materialHooks() = nullptr;
            return;
        }
        KyComposerTestServices& services = bench.services();
        KyGameGfxComposer& c = *services.composer;
        if (!c.getShadowRenderer() || !c.getHbao()) {
            state.SkipWithError("the composer's renderers did not start");
            KyGfxSort::materialHooks() = nullptr;
            return;
        }
        services.engine->removeWorldDrawer(&services.drawable);
        KyBenchWorld world;
        services.engine->addWorldDrawer(&world);
        lights->directionalLight.direction = KyVector3(0.3f, 0.5f, -0.8f).normalized();

        std::vector<std::unique_ptr<KyBenchProp>> props;
        const char* models[] = {"Rock", "Crate", "Jetty", "StartLamp"};
        for (int y = 0; y < 6; ++y)
            for (int x = -3; x <= 3; ++x)
                props.push_back(std::make_unique<KyBenchProp>(models[(x + 3 + y) % 4],
                                                              benchPlace(6.0f * float(x), 8.0f * float(y), 0.0f)));
        for (int y = 0; y < 8; ++y)
            for (int x = -3; x <= 3; ++x)
                props.push_back(std::make_unique<KyBenchProp>("LitDeck", benchPlace(6.0f * float(x), 6.0f * float(y), -0.25f)));
        for (const auto& p : props)
            if (!p->hasModel()) {
                state.SkipWithError("a sample model did not load");
                props.clear();
                services.engine->removeWorldDrawer(&world);
                KyGfxSort::materialHooks() = nullptr;
                return;
            }

        services.viewports->setViewportCount(1);
        KyCamera camera = services.viewports->getViewport(0).camera;
        camera.setProjection(0.9f, float(KyComposerBench::kWidth) / float(KyComposerBench::kHeight), 0.5f, 300.0f);
        camera.setViewMatrix(KyVector3(0, -12, 9), KyVector3(0, 16, 0), KyVector3(0, 0, 1));
        services.viewports->setCamera(0, camera);

        auto timedFrames = [&](bool on, int64_t count) {
            c.shadowsOn = on;
            c.hbaoOn = on;
            c.hbaoEnabled = on;
            bench.timeFrames(1);  // rebuilds what the switch changed
            return bench.timeFrames(count);
        };
        double withPasses = 0.0, without = 0.0;
        for (auto _ : state) {
            withPasses += timedFrames(true, 4);
            without += timedFrames(false, 4);
        }
        const double frames = 4.0 * double(state.iterations());
        state.counters["shadow_hbao_ratio"] = without > 0.0 ? withPasses / without : 0.0;
        state.counters["shadow_hbao_ms"] = 1000.0 * withPasses / frames;
        state.counters["plain_ms"] = 1000.0 * without / frames;
        props.clear();
        services.sort->flush();
        services.engine->removeWorldDrawer(&world);
    }
    KyGfxSort::materialHooks() = nullptr;
}
BENCHMARK(composerShadowHbaoRatio)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
