// One 1280×720 OpenGL frame of the composer with heat-haze columns drawn
// against the same frame with them hidden, in one run; the counter
// "heat_haze_ratio" is the first's time over the second's. The haze stays
// on in both, so the difference is the haze pass itself: the scene copy,
// the columns' amount map, its downsample and two blurs, and the shimmer
// composite. The scene is the sample's jetty, rocks and decks drawn through
// the 3D draw manager with three haze columns over them; every frame ends
// with a read-back so the GPU work counts.
#include "KyComposerBench.h"

#include "Ky3dDrawComponent.h"
#include "Ky3dDrawManager.h"
#include "KyEntity.h"
#include "KyHeatHazeEntity.h"
#include "KyHeatHazeManager.h"
#include "KyStaticModelInstance.h"
#include "KyTransformComponent.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// One static model at a fixed place, drawn through the 3D draw manager.
class KyHazeBenchProp : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;
    KyHazeBenchProp(const char* model, const KyVector3& at) : KyEntity(0) {
        m_world.setTranslation(at);
        m_instance.setModelAsset(model);
        m_draw = addComponent(new Ky3dDrawComponent(this, false, false));
        m_draw->drawFunction = [this](const KyGfxDrawParams& p) {
            m_instance.draw(m_world, p, std::sqrt(distanceSquared(p.eye, m_world.getTranslation())));
        };
        m_draw->updateVisibilityFromLocal(m_instance.getAabb(), m_world);
        m_draw->show();
    }
    ~KyHazeBenchProp() override { m_draw->hide(); }
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    bool hasModel() const { return m_instance.asset != nullptr; }

private:
    KyMatrix m_world = KyMatrix::kIdentity;
    KyStaticModelInstance m_instance;
    Ky3dDrawComponent* m_draw = nullptr;
};
const KyTypeRecord KyHazeBenchProp::kTypeRecord{"KyHazeBenchProp", &KyEntity::kTypeRecord};

class KyHazeBenchWorld : public KyGfxComposer::WorldDrawer {
public:
    void drawWorld(const KyGfxDrawParams& params, uint32_t zoneMask, Scope scope) override {
        if (scope != Scope::All) return;
        KyGfxDrawParams view = params;
        view.second = int32_t(zoneMask);
        Ky3dDrawManager::instance()->draw(view);
    }
};

void composerHeatHazeRatio(benchmark::State& state) {
    KyScopedComponent<Ky3dDrawManager> draw3d(std::in_place);
    KyComposerTestMaterialHooks hooks;
    KyGfxSort::materialHooks() = &hooks;
    {
        KyComposerBench bench(state, "heat haze bench", true);
        if (!bench.ok()) {
            KyGfxSort::materialHooks() = nullptr;
            return;
        }
        KyComposerTestServices& services = bench.services();
        KyScopedComponent<KyHeatHazeManager> haze(std::in_place);
        haze->init();
        haze->setEnabled(true);
        services.engine->removeWorldDrawer(&services.drawable);
        KyHazeBenchWorld world;
        services.engine->addWorldDrawer(&world);

        std::vector<std::unique_ptr<KyHazeBenchProp>> props;
        props.push_back(std::make_unique<KyHazeBenchProp>("Jetty", KyVector3(0.0f, 12.0f, 0.0f)));
        props.push_back(std::make_unique<KyHazeBenchProp>("Rock", KyVector3(-8.0f, 16.0f, 0.0f)));
        props.push_back(std::make_unique<KyHazeBenchProp>("Rock", KyVector3(8.0f, 20.0f, 0.0f)));
        for (int y = 0; y < 6; ++y)
            for (int x = -3; x <= 3; ++x)
                props.push_back(std::make_unique<KyHazeBenchProp>(
                    "LitDeck", KyVector3(6.0f * float(x), 6.0f * float(y), -0.25f)));
        std::vector<std::unique_ptr<KyHeatHazeEntity>> columns;
        for (int k = 0; k < 3; ++k) {
            auto column = std::make_unique<KyHeatHazeEntity>();
            const KyVector3 at(-6.0f + 6.0f * float(k), 10.0f + 3.0f * float(k), 0.0f);
            column->getTransform()->setLocalPositionScale(at, KyVector3(1.5f, 1.5f, 6.0f), true);
            column->setModelAsset("HeatHazeColumn");
            columns.push_back(std::move(column));
        }
        bool loaded = true;
        for (const auto& p : props) loaded = loaded && p->hasModel();
        for (const auto& c : columns) loaded = loaded && c->getModel();
        if (!loaded) {
            state.SkipWithError("a sample model did not load");
        } else {
            services.viewports->setViewportCount(1);
            KyCamera camera = services.viewports->getViewport(0).camera;
            camera.setProjection(0.9f, float(KyComposerBench::kWidth) / float(KyComposerBench::kHeight), 0.5f,
                                 300.0f);
            camera.setViewMatrix(KyVector3(0, -10, 4), KyVector3(0, 14, 2), KyVector3(0, 0, 1));
            services.viewports->setCamera(0, camera);

            auto timedFrames = [&](bool drawn, int64_t count) {
                for (const auto& c : columns) drawn ? c->getDrawComponent()->show() : c->getDrawComponent()->hide();
                bench.timeFrames(1);
                return bench.timeFrames(count);
            };
            double hazy = 0.0, plain = 0.0;
            for (auto _ : state) {
                hazy += timedFrames(true, 4);
                plain += timedFrames(false, 4);
            }
            const double frames = 4.0 * double(state.iterations());
            state.counters["heat_haze_ratio"] = plain > 0.0 ? hazy / plain : 0.0;
            state.counters["heat_haze_ms"] = 1000.0 * hazy / frames;
            state.counters["plain_ms"] = 1000.0 * plain / frames;
        }
        for (const auto& c : columns) c->getDrawComponent()->hide();
        services.sort->flush();
        columns.clear();
        props.clear();
        services.engine->removeWorldDrawer(&world);
        haze.reset();
    }
    KyGfxSort::materialHooks() = nullptr;
}
BENCHMARK(composerHeatHazeRatio)->Iterations(8)->Unit(benchmark::kMillisecond);

}  // namespace
