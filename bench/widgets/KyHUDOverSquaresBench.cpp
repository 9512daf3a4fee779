// The split-screen HUD's own cost, with little else in the frame: the game
// composer's passes for four viewports over the composer test content's
// world (one square a pass, 8 draws) on the recording device, against the
// same frame with the four-player HUD of data/ ticked and drawn over it
// (each player's texts in the HUD fonts, its boost meter filling, its chain
// counting a stunt's boost, each reading its own boat) and a mini map on the
// sample course showing 60 icons. The queue is drawn and emptied in each
// frame, on the main thread, and timed with it. One run times both in turns
// and reports the ratio of the median frames as "hud_over_squares"; the
// difference of "hud_us" and "squares_us" is the HUD's time a frame. (The
// split-screen race frame itself is KyHUDSplitScreenBench.cpp's.)
#include "KyBenchFrameTimes.h"
#include "KyBoatDriver.h"
#include "KyBoatEntity.h"
#include "KyBoatManager.h"
#include "KyComposerTestContent.h"
#include "KyEntitiesRegistration.h"
#include "KyEntityFactory.h"
#include "KyEventManager.h"
#include "KyFastContainerData.h"
#include "KyFontAsset.h"
#include "KyFontDB.h"
#include "KyGameConfig.h"
#include "KyGameEntitiesRegistration.h"
#include "KyHUDEntity.h"
#include "KyHUDMiniMapEntity.h"
#include "KyJsonReader.h"
#include "KyNullGfx.h"
#include "KyProject.h"
#include "KyTextureAsset.h"
#include "KyTrackManager.h"
#include "KyTypeRegistry.h"
#include "KyUI.h"
#include "KyViewportManager.h"
#include "KyWidgetsRegistration.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {
KyJsonContainer hudSquaresJson(const std::string& text) {
    KyJsonContainer doc;
    KyJsonReader reader;
    reader.loadFromString(doc, text.c_str());
    return doc;
}

std::string hudSquaresFile(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void hudSquaresRegisterTypes() {
    kyComposerTestRegisterShaders();
    KyAssetFactory* f = KyAssetFactory::instance();
    f->registerType("KyFontAsset", &KyFontAsset::create, &KyFontAsset::schema, &KyFontAsset::bake,
                    KyFontAsset::kVersion, true);
    f->registerType("KyTextureAsset", &KyTextureAsset::create, &KyTextureAsset::schema, &KyTextureAsset::bake,
                    KyTextureAsset::kVersion, true);
}

// A local player's seat with a stunt in the air worth 6 units.
class HudSquaresDriver final : public KyBoatDriver {
public:
    using KyBoatDriver::KyBoatDriver;
    void tick(float) override {}
    bool isHuman() const override { return true; }
    bool isLocal() const override { return true; }
    bool isStuntRunning() const override { return true; }
    float getStuntBoost() const override { return 6.0f; }
};

// The composer's content root with the fonts and the HUD's pictures added.
struct HudSquaresRoot : KyComposerTestRoot {
    HudSquaresRoot() {
        namespace fs = std::filesystem;
        if (path.empty()) return;
        const fs::path data = fs::path(KY_SOURCE_DIR) / "data";
        fs::copy(data / "Data/Fonts", path + "Data/Fonts", fs::copy_options::recursive);
        fs::copy_file(data / "Data/AssetLists/Fonts.json", path + "Data/AssetLists/Fonts.json");
        fs::create_directories(path + "Data/Textures/UI");
        fs::create_directories(path + "Data/Textures/UI/MiniMaps");
        fs::create_directories(path + "Data/DBs");
        std::ofstream list(path + "Data/AssetLists/Textures.json");
        list << "{";
        const char* sep = "";
        for (const char* t : {"HUDBoostBar", "HUDBoostIndicator", "HUDMiniMapMask", "HUDMapOwner", "HUDMapBoat",
                              "HUDMapGate", "MiniMaps/Sample"}) {
            const std::string file = std::string("Data/Textures/UI/") + t + ".tga";
            fs::copy_file(data / file, path + file);
            list << sep << "\"UI/" << t << "\": {\"File\": \"" << file << "\"}";
            sep = ", ";
        }
        list << "}";
        fs::copy_file(data / "Data/DBs/MiniMapDB.json", path + "Data/DBs/MiniMapDB.json");
        std::ofstream(path + "Data/AssetLists/DBs.json") << R"({"MiniMapDB": {"File": "Data/DBs/MiniMapDB.json"}})";
        std::ofstream(path + "Data/AssetLists/Assets.json")
            << R"({"KyShaderAsset": "Data/AssetLists/Shaders.json", "KyFontAsset": "Data/AssetLists/Fonts.json",
                  "KyTextureAsset": "Data/AssetLists/Textures.json", "KyDBAsset": "Data/AssetLists/DBs.json"})";
    }
};

struct HudSquaresScene {
    bool open() {
        gfx.reset(KyNullGfx::create());
        if (!gfx->init(nullptr)) return false;
        events.create();
        services = std::make_unique<KyComposerTestServices>(root.path, kComposerTestSettings, &hudSquaresRegisterTypes);
        if (!services->ok) return why("the composer's services");
        services->viewports->setViewportCount(4);
        fonts.create();
        fonts->loadEntries(hudSquaresJson(hudSquaresFile(KY_SOURCE_DIR "/data/Data/DBs/FontDB.json")));
        ui.create();
        ui->setAuthoringSize(1620.0f, 1080.0f);
        entities.create();
        if (!entities->init()) return why("the entity factory");
        const KyFastContainerData typeList(hudSquaresJson(hudSquaresFile(KY_SOURCE_DIR "/data/Data/DBs/EntityFactoryDB.json")));
        entities->addDatabaseLines(typeList.getRoot());
        KyTypeRegistry registry;
        registerEntitiesTypes(registry);
        registerGameEntitiesTypes(registry);
        registerWidgetTypes(registry);
        for (const KyTypeRegistry::EntityType& type : registry.getEntityTypes())
            entities->registerCreateFunction(type.name.c_str(), type.create);
        manager.create();
        for (int i = 0; i < 4; ++i) {
            boats.push_back(std::make_unique<KyBoatEntity>());
            KyBoatEntity* b = boats.back().get();
            b->setDriver(std::make_unique<HudSquaresDriver>(*b));
            b->race.lap = 2;
            b->race.place = i + 1;
            b->race.raceTime = 83.4 + i;
            b->setBoostEnergy(float(2 * i));
            manager->addBoat(b);
        }
        KyGameConfig::current().lapCount = 3;
        KyGameConfig::current().trackName = "Sample";
        // 60 icons: the four boats and 56 gates round the loop.
        tracks.create();
        KyMiniMapIcon boatType, gateType;
        tracks->getMiniMapIconType("Boat", boatType);
        tracks->getMiniMapIconType("LeftGate", gateType);
        for (auto& b : boats) tracks->setMiniMapIcon(b.get(), boatType);
        for (int i = 0; i < kGates; ++i) {
            gates.push_back(std::make_unique<KyEntity>(0));
            const float a = 6.2831853f * float(i) / float(kGates);
            gates.back()->getTransform()->setWorldPosition(KyVector3(150.0f * std::cos(a), 150.0f * std::sin(a), 0.0f),
                                                           false);
            tracks->setMiniMapIcon(gates.back().get(), gateType);
        }
        const KyFastContainerData doc(
            hudSquaresJson(hudSquaresFile(KY_SOURCE_DIR "/data/Projects/HUDs/SplitScreen4GameHUD.kyprj")));
        project = new KyProject();
        if (!project->createRootEntity(doc.getRoot(), "HUDs/SplitScreen4GameHUD", nullptr)) return why("the HUD project");
        project->initialize();
        hud = dynamic_cast<KyHUDEntity*>(project->getRootEntity());
        if (!hud) return why("the HUD root");
        auto* map = new KyHUDMiniMapEntity();
        if (!map->getMapTexture() || !map->getMaterial()) {
            delete map;
            return why("the mini map");
        }
        KyJsonContainer size;
        KyJsonReader().loadFromString(size, "300");
        map->findProperty("Width")->setValue(size, false);
        map->findProperty("Height")->setValue(size, false);
        hud->addChild(map);
        map->postLoad();
        return fonts->getFont("HUDValue").getFont() != nullptr || why("the HUD font");
    }
    bool why(const char* what) {
        failure = what;
        return false;
    }
    ~HudSquaresScene() {
        if (project) {
            project->release();
            if (services) services->sort->flush();
            project->removeRef();
        }
        gates.clear();
        tracks.reset();
        boats.clear();
        manager.reset();
        entities.reset();
        ui.reset();
        fonts.reset();
        services.reset();
        events.reset();
        gfx.reset();
        KyGameConfig::current().lapCount = 0;
        KyGameConfig::current().trackName.clear();
    }
    // Seconds of one frame: the composer's passes, then the HUD when asked.
    // Untimed first: the race clocks move on a frame (both kinds of frame
    // see the same race, and the time texts change as they do in one), and
    // the device forgets the last frame's draws, so no frame pays for
    // growing the recording of all before it.
    double frame(bool withHud) {
        for (auto& b : boats) b->race.raceTime += 1.0 / 60.0;
        gfx->clearRecording();
        const auto start = std::chrono::steady_clock::now();
        services->composer->drawFrame();
        if (withHud) {
            hud->tick(1.0f / 60.0f, 255);
            hud->draw();
        }
        services->sort->submitFrame();
        services->sort->flush();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    HudSquaresRoot root;
    std::unique_ptr<KyNullGfx> gfx;
    KyScopedComponent<KyEventManager> events;
    std::unique_ptr<KyComposerTestServices> services;
    KyScopedComponent<KyFontDB> fonts;
    KyScopedComponent<KyUI> ui;
    KyScopedComponent<KyEntityFactory> entities;
    KyScopedComponent<KyBoatManager> manager;
    std::vector<std::unique_ptr<KyBoatEntity>> boats;
    static constexpr int kGates = 56;
    KyScopedComponent<KyTrackManager> tracks;
    std::vector<std::unique_ptr<KyEntity>> gates;
    KyProject* project = nullptr;
    KyHUDEntity* hud = nullptr;
    const char* failure = "the recording device";
};

void hudOverSquaresFrame(benchmark::State& state) {
    HudSquaresScene scene;
    if (!scene.open()) {
        state.SkipWithError((std::string(scene.failure) + " did not load").c_str());
        return;
    }
    // The device's draws of one frame of each kind, as counters.
    for (bool withHud : {true, false}) {
        scene.gfx->clearRecording();
        scene.frame(withHud);
        state.counters[withHud ? "hud_draws" : "squares_draws"] = double(scene.gfx->getDraws().size());
    }
    for (int i = 0; i < 5; ++i) {
        scene.frame(true);
        scene.frame(false);
    }
    KyBenchFrameTimes times;
    for (auto _ : state) {
        const double withHud = scene.frame(true);
        const double bare = scene.frame(false);
        times.add(withHud, bare);
    }
    times.report(state, "hud_over_squares", "hud", "squares");
}
}  // namespace

BENCHMARK(hudOverSquaresFrame)->Iterations(300)->Unit(benchmark::kMillisecond);
