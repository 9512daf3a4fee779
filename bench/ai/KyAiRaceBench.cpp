// A whole headless race of eight AI boats on the sample track from data/
// (real boats on flat water, three laps, every phase of a frame but
// drawing), timed from the first frame to the last finisher. Reports the
// simulated race seconds, the wall-clock seconds of the same run and their
// ratio, the simulated seconds per wall-clock second.
#include "KyAiTestWorld.h"
#include "KyAiWaypointEntity.h"
#include "KyContainerEntity.h"
#include "KyEntityFactory.h"
#include "KyFastContainerData.h"
#include "KyGameConfig.h"
#include "KyGridPositionEntity.h"
#include "KyJsonReader.h"
#include "KyParseJson.h"
#include "KyProject.h"
#include "KyRaceGame.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <iterator>

namespace {
// Reads the whole file in binary mode, so the parser gets its bytes unchanged, and returns the
// parsed container by value.
KyJsonContainer readJson(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    KyJsonContainer doc;
    KyJsonReader reader;
    reader.loadFromString(doc, text);
    return doc;
}

// Each iteration builds its own world, factory, level and game, so no race starts from the state
// of the one before.
void BM_EightAiBoatsRaceTheSampleTrack(benchmark::State& state) {
    const std::string data = std::string(KY_SOURCE_DIR) + "/data/";
    double simSeconds = 0.0, wallSeconds = 0.0;
    int finished = 0;
    for (auto _ : state) {
        KyAiTestWorld w;
        KyScopedComponent<KyEntityFactory> entities;
        entities.create();
        entities->init();
        const KyFastContainerData lines(readJson(data + "Data/DBs/EntityFactoryDB.json"));
        entities->addDatabaseLines(lines.getRoot());
        entities->registerType<KyContainerEntity>();
        entities->registerType<KyAiWaypointEntity>();
        entities->registerType<KyGridPositionEntity>();
        KyProject* level = new KyProject();
        const KyFastContainerData levelData(readJson(data + "Projects/Games/Sample_Race.kyprj"));
        level->createRootEntity(levelData.getRoot(), "Games/Sample_Race", nullptr);
        level->initialize();
        w.installRacerFactory();
        KyGameConfig config;
        config.lapCount = 3;
        for (int i = 1; i <= 8; ++i) config.opponents.push_back({"Opp" + std::to_string(i), 1.0f});
        {
            // The inner block ends the game's life before the level it was given is released
            // below; config is declared outside, so it outlives the game too.
            KyRaceGame game(level, &config);
            game.setConstants(readJson(data + "Data/DBs/ConstantDB.json"));
            game.load(parse("{}"));
            game.begin();
            auto allFinished = [&] {
                for (int i = 0; i < game.getRacerCount(); ++i)
                    if (!game.getRacer(i).race.finished) return false;
                // With no racers the loop above finds nobody unfinished, so the count check keeps
                // an empty race from passing as finished.
                return game.getRacerCount() > 0;
            };
            // Loading and begin() are already done here, so the wall-clock counters cover the
            // frames alone, while the library's own time for an iteration includes the set-up.
            const auto t0 = std::chrono::steady_clock::now();
            int frames = 0;
            // The cap of 30 * 300 = 9000 frames ends a race in which some boat never finishes.
            while (!allFinished() && frames < 30 * 300) {
                w.frame(&game);
                ++frames;
            }
            wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            simSeconds += frames * double(KyAiTestWorld::kFrame);
            // A race stopped by the cap adds 0, even if some boats came in: with eight racers, one
            // full race and one capped race give 8 / 2 = 4 for boats_finished.
            finished += allFinished() ? game.getRacerCount() : 0;
            game.end();
        }
        level->release();
        level->removeRef();
        // The hooks are reached without an object, so they are emptied here to keep this world's
        // callbacks from reaching the next iteration.
        KyEntity::hooks() = {};
    }
    const double n = double(state.iterations());
    state.counters["boats_finished"] = finished / n;
    state.counters["simulated_s"] = simSeconds / n;
    state.counters["wall_s"] = wallSeconds / n;
    state.counters["simulated_s_per_wall_s"] = wallSeconds > 0 ? simSeconds / wallSeconds : 0.0;
}
}  // namespace

// The count is fixed at two because one iteration is already a whole race.
BENCHMARK(BM_EightAiBoatsRaceTheSampleTrack)->Unit(benchmark::kMillisecond)->Iterations(2);
