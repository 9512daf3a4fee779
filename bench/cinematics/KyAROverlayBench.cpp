// Twenty 2D AR overlays drawn in four viewports a frame. Each overlay plays
// one timeline (a panel opening on a rect track and a text typing out on an
// int track, 24 keys each): viewports that started it at different times
// make it stop, start and advance back for each one in turn, while viewports
// that share one start time only move it forward once. Both cases run in the
// same benchmark over the same frames; "ratio" is the staggered case's time
// over the shared one's.
#include "Ky2dAREntity.h"
#include "KyCinematicsRegistration.h"
#include "KyFastContainerData.h"
#include "KyJsonReader.h"
#include "KyTimeline.h"
#include "KyTimelineFactory.h"
#include "KyTimelineRegistration.h"
#include "KyTypeRegistry.h"
#include "KyUICinematic.h"
#include "KyViewportManager.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {
constexpr int kOverlays = 20, kViewports = 4, kKeys = 24;
constexpr double kFrame = 1.0 / 60.0;
constexpr float kDistance = 100.0f;

std::string overlayTimeline() {
    std::string rects, lengths;
    for (int k = 0; k < kKeys; ++k) {
        const std::string t = std::to_string(0.1 * k);
        rects += std::string(k ? "," : "") + R"({"KeyType": "KyTimelineRectPropertyKey", "Time": )" + t +
                 R"(, "Value": {"X": 800, "Y": 440, "W": )" + std::to_string(20 + 20 * k) + R"(, "H": 80}})";
        lengths += std::string(k ? "," : "") + R"({"KeyType": "KyTimelineIntPropertyKey", "Time": )" + t +
                   R"(, "Value": )" + std::to_string(k + 1) + "}";
    }
    return R"({"Total Time": 3.0, "Layers": [
        {"LayerType": "KyUICinematicImageActor", "Name": "Panel", "Tracks": [
          {"TrackType": "KyTimelineRectPropertyTrack", "Property Name": "Rect", "Keys": [)" + rects + R"(]}]},
        {"LayerType": "KyUICinematicTextActor", "Name": "Name", "String ID": "AR_TrackLabel", "Tracks": [
          {"TrackType": "KyTimelineIntPropertyTrack", "Property Name": "Random Length", "Keys": [)" + lengths + "]}]}]}";
}

struct OverlaySet {
    std::vector<Ky2dAREntity*> overlays;
    std::unique_ptr<KyFastContainerData> data;

    OverlaySet() {
        KyJsonContainer doc;
        KyJsonReader().loadFromString(doc, overlayTimeline());
        data = std::make_unique<KyFastContainerData>(doc);
        for (int i = 0; i < kOverlays; ++i) {
            auto* e = new Ky2dAREntity();
            e->getTimeline()->load(data->getRoot());
            e->finishLoad(nullptr, 0x811c9dc5u);
            e->postLoad();
            overlays.push_back(e);
        }
    }
    ~OverlaySet() {
        for (Ky2dAREntity* e : overlays) {
            e->preRelease();
            e->removeRef();
        }
    }
    // One frame: every overlay in every viewport, as the draw manager asks.
    void frame(double time) {
        for (Ky2dAREntity* e : overlays)
            for (int v = 0; v < kViewports; ++v) {
                float alpha = 0.0f;
                if (e->prepareViewport(v, kDistance, time, alpha))
                    static_cast<KyUICinematic*>(e->getTimeline())->draw();
                benchmark::DoNotOptimize(alpha);
            }
    }
};

void BM_AROverlaysStaggeredAgainstSharedTime(benchmark::State& state) {
    KyTypeRegistry registry;
    registerTimelineTypes(registry);
    registerCinematicsTypes(registry);
    KyTimelineFactory* factory = KyTimelineFactory::create();
    factory->init();
    factory->registerAll(registry);
    KyViewportManager* viewports = KyViewportManager::create();
    viewports->init();
    viewports->setViewportCount(kViewports);
    {
        OverlaySet staggered, shared;
        // Viewport v comes near 0.4 s after viewport v - 1 in the staggered
        // set, all at once in the shared one.
        for (int v = 0; v < kViewports; ++v)
            for (Ky2dAREntity* e : staggered.overlays) {
                float a = 0.0f;
                e->prepareViewport(v, kDistance, 0.4 * v, a);
            }
        shared.frame(0.0);
        double time = 2.0, staggeredSeconds = 0.0, sharedSeconds = 0.0;
        for (auto _ : state) {
            time += kFrame;
            if (time > 4.0) time = 2.0;  // inside every viewport's run, not yet clamped for all
            const auto t0 = std::chrono::steady_clock::now();
            staggered.frame(time);
            const auto t1 = std::chrono::steady_clock::now();
            shared.frame(time);
            const auto t2 = std::chrono::steady_clock::now();
            staggeredSeconds += std::chrono::duration<double>(t1 - t0).count();
            sharedSeconds += std::chrono::duration<double>(t2 - t1).count();
        }
        const double n = double(state.iterations());
        state.counters["staggered_us"] = staggeredSeconds / n * 1e6;
        state.counters["shared_us"] = sharedSeconds / n * 1e6;
        state.counters["ratio"] = sharedSeconds > 0.0 ? staggeredSeconds / sharedSeconds : 0.0;
    }
    viewports->release();
    viewports->resetInstance();
    delete viewports;
    factory->release();
    factory->resetInstance();
    delete factory;
}
BENCHMARK(BM_AROverlaysStaggeredAgainstSharedTime)->Unit(benchmark::kMicrosecond);
}  // namespace
