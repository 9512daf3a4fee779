/*
 * Plays one race on its own, from a single heap object, g_race, which stays null while no level is
 * loaded. Starting loads and initialises the level project, fills the game config, makes the race
 * game on that level, lays the water and only then hands the object to the tick manager. Stopping
 * takes these apart with the tick first and the level last, since the game was built on it. A
 * second start or a second stop does nothing.
 */
#include "KyAppSampleRace.h"

#include "KyAssetFactory.h"
#include "KyGameConfig.h"
#include "KyProject.h"
#include "KyProjectAsset.h"
#include "KyRaceGame.h"
#include "KySys.h"
#include "KyTickManager.h"
#include "KyTrackManager.h"
#include "KyWater.h"
#include "KyWaterSurface.h"

#include <memory>
#include <string>

namespace {
constexpr const char* kSampleRaceLevel = "Games/Sample_Race";

struct KySampleRace {
    KyProject* level = nullptr;
    KyWaterSurface* water = nullptr;
    std::unique_ptr<KyRaceGame> game;
    std::string lastState;

    void tick(float dt) {
        if (!game) return;
        game->tick(dt);
        const KyFSM::KyState* state = game->getStateMachine().getCurrentState();
        // States are compared by name with the last one printed, once a tick, so a state entered
        // and left within one tick is not printed.
        if (state && state->name != lastState) {
            lastState = state->name;
            if (KySys* sys = KySys::instance()) sys->printf("race: %s %s\n", kSampleRaceLevel, lastState.c_str());
        }
    }
};
KySampleRace* g_race = nullptr;

// The flat water the level has no entity for yet.
KyWaterSurface* laySampleWater() {
    KyWater* water = KyWater::instance();
    if (!water) return nullptr;
    KyWaterSurfaceDesc desc;
    // Sizes are given as powers of two: 10 means 2^10 = 1024 along that side.
    desc.sizeXLog2 = 10;
    desc.sizeYLog2 = 10;
    desc.maxWaveDepth = 5.0f;
    desc.maxWaveHeight = 5.0f;
    return water->createSurface(desc, nullptr);
}

// One placed boat: the sample boat with the local stand-in driver.
KyJsonContainer sampleRaceData() {
    KyJsonContainer data;
    KyJsonContainer& props = data["Boats"][0]["Properties"];
    props["DriverType"].putValue("Human");
    props["Boat"].putValue("Sample");
    props["Driver"].putValue("Default");
    return data;
}
}  // namespace

KyRaceGame* getSampleRaceGame() { return g_race ? g_race->game.get() : nullptr; }

void startSampleRace() {
    KyAssetFactory* assets = KyAssetFactory::instance();
    if (!assets || g_race || !assets->doesAssetExist<KyProjectAsset>(kSampleRaceLevel)) return;
    KyProjectAsset* asset = assets->createAsset<KyProjectAsset>(kSampleRaceLevel);
    auto* level = new KyProject();
    const bool ok = level->load(asset);
    // The asset is let go whether or not the load worked, which leaves only the project to drop on
    // failure.
    assets->releaseAsset(asset);
    if (!ok) {
        if (KySys* sys = KySys::instance()) sys->printf("race: %s (not loaded)\n", kSampleRaceLevel);
        level->removeRef();
        return;
    }
    level->initialize();
    g_race = new KySampleRace();
    g_race->level = level;
    KyGameConfig& config = KyGameConfig::current();
    config.projectAsset = kSampleRaceLevel;
    config.gameType = "Race";
    config.lapCount = 3;
    g_race->game = std::make_unique<KyRaceGame>(level);
    // Null when there is no water system; the race then runs without a surface and the stop skips
    // it.
    g_race->water = laySampleWater();
    g_race->game->load(sampleRaceData());
    g_race->game->begin();
    if (KySys* sys = KySys::instance()) {
        const KyTrackManager* track = KyTrackManager::instance();
        sys->printf("race: %s %d sectors, %.0f m\n", kSampleRaceLevel, track ? track->getSectorCount() : 0,
                    double(g_race->game->getTrackLength()));
    }
    KyTickManager::instance()->registerHandler(g_race, &KySampleRace::tick, KyTickPhase::GameMode);
}

void stopSampleRace() {
    if (!g_race) return;
    KyTickManager::instance()->unregisterHandlers(g_race);
    g_race->game->end();
    g_race->game.reset();
    if (g_race->water) {
        // Removing the surface needs the water system, but the reference held here is dropped
        // either way.
        if (KyWater* water = KyWater::instance()) water->removeSurface(g_race->water);
        g_race->water->removeRef();
    }
    g_race->level->release();
    g_race->level->removeRef();
    delete g_race;
    g_race = nullptr;
}
