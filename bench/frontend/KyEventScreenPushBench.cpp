// The career's event screen pushed as the front end shows it (its project
// loaded with its textures and pictures, initialised, brought in by its
// transitions over 40 ticked and drawn frames of 1/60 s, then released)
// against loading the same project and releasing it without showing it,
// in turns in one run, on the recording device over the shipped screens,
// series, events and textures. The counter "push_over_load" is the ratio
// of the median times.
#include <benchmark/benchmark.h>

#include "KyBenchFrameTimes.h"
#include "KyEntitiesRegistration.h"
#include "KyEventManager.h"
#include "KyFrontendRegistration.h"
#include "KyGameConfig.h"
#include "KyGameUtil.h"
#include "KyNullGfx.h"
#include "KyParseJson.h"
#include "KyProject.h"
#include "KyProjectAsset.h"
#include "KySheetFile.h"
#include "KyUIScreenEntity.h"
#include "KyUIScreenTestContent.h"
#include "KyUITransitions.h"
#include "KyWidgetsRegistration.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {
std::string eventPushDataFile(const std::string& path) {
    std::ifstream in(std::string(KY_SOURCE_DIR) + "/data/" + path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct EventPushScene {
    bool open() {
        gfx = KyNullGfx::create();
        if (!gfx->init(nullptr)) return false;
        events.create();
        util.create();
        util->setDatabase("SeriesDB", parse(eventPushDataFile("Data/DBs/SeriesDB.json").c_str()));
        util->setDatabase("ConstantDB", parse(eventPushDataFile("Data/DBs/ConstantDB.json").c_str()));
        util->setDatabase("MultiEventDB", parse(eventPushDataFile("Data/DBs/MultiEventDB.json").c_str()));
        util->setSheet("Events", kyReadSheetFile(std::string(KY_SOURCE_DIR) + "/data/Data/Spreadsheets/Events.tsv"));
        KyGameConfig::current() = KyGameConfig();
        KyGameConfig::current().seriesName = "S1";
        content.extraProjects["Screens/EventOverview"] = eventPushDataFile("Projects/Screens/EventOverview.kyprj");
        content.extraTextures["UI/Lock"] = "Data/Textures/UI/Lock.tga";
        // Every badge and track picture the events may show.
        for (const char* folder : {"UI/Overlays", "UI/SelectionIcons"})
            for (const std::filesystem::directory_entry& e :
                 std::filesystem::directory_iterator(std::string(KY_SOURCE_DIR) + "/data/Data/Textures/" + folder))
                if (e.path().extension() == ".tga")
                    content.extraTextures[std::string(folder) + "/" + e.path().stem().string()] =
                        std::string("Data/Textures/") + folder + "/" + e.path().filename().string();
        if (!content.open()) return false;
        KyTypeRegistry registry;
        registerEntitiesTypes(registry);
        registerWidgetTypes(registry);
        registerFrontendTypes(registry);
        for (const KyTypeRegistry::EntityType& type : registry.getEntityTypes())
            content.entities->registerCreateFunction(type.name.c_str(), type.create);
        return true;
    }
    ~EventPushScene() {
        content.close();
        util.reset();
        events.reset();
        if (gfx) gfx->resetInstance();
        delete gfx;
    }
    // The project loaded from its asset; null when it does not load.
    KyProject* load() {
        KyProjectAsset* asset = content.factory->createAsset<KyProjectAsset>("Screens/EventOverview");
        if (!asset) return nullptr;
        KyProject* project = new KyProject();
        const bool loaded = project->load(asset);
        content.factory->releaseAsset(asset);
        if (loaded) return project;
        project->removeRef();
        return nullptr;
    }
    void release(KyProject* project, bool initialized) {
        if (initialized) project->release();
        content.sort->flush();
        project->removeRef();
    }
    // Seconds to load the project and release it unshown; negative when it
    // does not load.
    double loadOnly() {
        const auto start = std::chrono::steady_clock::now();
        KyProject* project = load();
        if (!project) return -1.0;
        release(project, false);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    // Seconds to load, show and bring in the screen, then release it.
    double push() {
        const auto start = std::chrono::steady_clock::now();
        KyProject* project = load();
        if (!project) return -1.0;
        project->initialize();
        auto* screen = dynamic_cast<KyUIScreenEntity*>(project->getRootEntity());
        if (!screen) {
            release(project, true);
            return -1.0;
        }
        KyUITransitions::transitionIn(screen);
        content.ui->commitFocus(0.0f);
        for (int frame = 0; frame < 40; ++frame) {
            screen->tick(1.0f / 60.0f, 0);
            gfx->beginScene(nullptr);
            screen->draw();
            content.sort->submitFrame();
            content.sort->flush();
            gfx->clearRecording();
        }
        release(project, true);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    KyNullGfx* gfx = nullptr;
    KyScopedComponent<KyEventManager> events;
    KyScopedComponent<KyGameUtil> util;
    KyUIScreenTestContent content;
};

void BM_EventScreenPushAgainstLoad(benchmark::State& state) {
    EventPushScene scene;
    if (!scene.open()) {
        state.SkipWithError("the recording device or the screens' content does not open");
        return;
    }
    KyBenchFrameTimes times;
    for (auto _ : state) {
        const double pushed = scene.push();
        const double loaded = scene.loadOnly();
        if (pushed < 0.0 || loaded < 0.0) {
            state.SkipWithError("the event screen does not load");
            return;
        }
        times.add(pushed, loaded);
    }
    times.report(state, "push_over_load", "push", "load");
}
BENCHMARK(BM_EventScreenPushAgainstLoad)->Iterations(40)->Unit(benchmark::kMillisecond);
}  // namespace
