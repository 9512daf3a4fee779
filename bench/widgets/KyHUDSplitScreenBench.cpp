// A four-player split-screen race frame of the sample content on the
// recording device, against the same frame with the players' HUDs ticked
// and drawn over it. The program's own start-up runs in this process (the
// content baked in build/content, the render queue drawn inline on the main
// thread, a fixed step of 1/60 s, the generators from the fixed seed, a save
// folder of its own): the front end starts a split-screen game of four
// players as the set-up screens leave it (the sample championship, a boat,
// driver and paint per player, pads 0-3), and the split-screen mode loads
// the sample course with its water and props and races the four players
// against AI opponents. Each player's seat is steered along the racing line
// at full throttle through its own pad's input channels.
//
// Once the race has run for three seconds, frames are timed in turns: a
// whole program pass (the race's tick, with the physics, the AI and the
// water, and the game composer's passes for four viewports, the queue drawn
// and emptied) with the split-screen HUD of data/ and a mini map of the
// sample course holding 60 icons (the eight racers' boats and gates along
// the course) ticked and drawn, then one with the HUD held (neither ticked nor
// drawn). The ratio of the median frames is the counter "hud_over_bare";
// "hud_draws" and "bare_draws" are the device's draws of a frame of each,
// "players" the local players' boats and "player_metres" how far each went
// on average while the frames were timed.
#include "KyAppRaceRun.h"
#include "KyBaseGame.h"
#include "KyBenchFrameTimes.h"
#include "KyBoatEntity.h"
#include "KyEventManager.h"
#include "KyGameApp.h"
#include "KyGameConfig.h"
#include "KyGameModeManager.h"
#include "KyHUDMiniMapEntity.h"
#include "KyHumanDriver.h"
#include "KyInputManager.h"
#include "KyJsonReader.h"
#include "KyLocalSteam.h"
#include "KyNullGfx.h"
#include "KyProject.h"
#include "KySplitScreenGameMode.h"
#include "KyStartupParams.h"
#include "KyStorageManager.h"
#include "KyTrackManager.h"
#include "KyTrackSector.h"

#include <benchmark/benchmark.h>

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {
constexpr float kHudBenchStep = 1.0f / 60.0f;
constexpr int kHudBenchPlayers = 4;
constexpr size_t kHudBenchIcons = 60;

class HudBenchRace {
public:
    ~HudBenchRace() { close(); }

    bool open() {
        char saves[] = "/tmp/ky_bench_hud_XXXXXX";
        if (!mkdtemp(saves)) return why("the save folder");
        m_saves = saves;
        setenv("XDG_DATA_HOME", saves, 1);
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        if (!KyLocalSteam::get().init()) return why("the local store platform");
        m_steam = true;
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return why("SDL");
        m_sdl = true;

        KyLaunchOptions options;
        options.set("RootPath", std::string(KY_BINARY_DIR) + "/content");
        options.set("Menus", "On");
        KyStartupParams params;
        params.gameMode = true;
        params.renderThread = false;
        options.lookup("RootPath", params.rootPath);
        params.gameName = getGameName();
        params.asyncWater = false;
        params.asyncPhysics = false;
        params.physicsMaxSubSteps = 6;
        params.physicsFixedStep = 1.0f / 90.0f;
        params.fixedFrameStep = kHudBenchStep;
        KyAppDiagnostics::current().recordingDevice = true;
        m_started = true;
        if (!initGame(params, options)) return why("the program's start-up");
        m_gfx = KyNullGfx::instance();
        if (!m_gfx) return why("the recording device");
        m_gfx->setDisplaySize(1280, 720);
        if (!startSplitScreen()) return false;
        return addMiniMap();
    }

    // Seconds of one program pass, with or without the HUD.
    double frame(bool withHud) {
        m_game->setHudHeld(!withHud);
        steerPlayers();
        // The device forgets the last frame's draws, untimed.
        m_gfx->clearRecording();
        const auto start = std::chrono::steady_clock::now();
        tickGame();
        drawGame();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    size_t draws() const { return m_gfx->getDraws().size(); }
    // Where the local players' boats are.
    std::vector<KyVector3> players() const {
        std::vector<KyVector3> at;
        for (int32_t i = 0; i < m_game->getRacerCount(); ++i)
            if (m_game->getRacer(i).isHuman()) at.push_back(m_game->getRacer(i).getWorldTransform().getTranslation());
        return at;
    }
    bool racing() const { return currentGame() == m_game && m_game->getStateMachine().isInState("Game"); }
    const char* failure() const { return m_failure; }

private:
    bool why(const char* what) {
        m_failure = what;
        return false;
    }

    static KyBaseGame* currentGame() {
        const KyGameModeManager* modes = KyGameModeManager::instance();
        if (!modes || modes->getCurrentModeName() != "SplitScreen") return nullptr;
        const auto* mode = dynamic_cast<const KySplitScreenGameMode*>(modes->getCurrentMode());
        return mode ? mode->getGame() : nullptr;
    }

    // One untimed pass, the queue drawn as in a timed one.
    void pass() {
        m_gfx->clearRecording();
        if (m_game) steerPlayers();
        tickGame();
        drawGame();
    }

    // What the controller assignment and the set-up panels leave, then the
    // start; the passes up to three seconds into the race.
    bool startSplitScreen() {
        KyStorageManager* storage = KyStorageManager::instance();
        KyEventManager* events = KyEventManager::instance();
        if (!storage || !events) return why("the storage and event managers");
        bool asked = false;
        for (int i = 0; i < 6000; ++i) {
            const KyGameModeManager* modes = KyGameModeManager::instance();
            if (!asked && modes && modes->getCurrentModeName() == "FrontEnd") {
                asked = true;
                KyGameConfig& config = KyGameConfig::current();
                config.champName = "SampleChamp";
                config.teamRace = false;
                config.splitScreenPads.clear();
                const char* const boats[] = {"Sample", "Police"};
                const char* const skins[] = {"Flame", "Ocean", "Forest", "Sun"};
                KyJsonContainer& players = storage->getGameData()["SplitScreenConfig"];
                for (int p = 0; p < kHudBenchPlayers; ++p) {
                    config.splitScreenPads.push_back(p);
                    players[p]["Boat"].putValue(boats[p % 2]);
                    players[p]["Driver"].putValue("Sample");
                    players[p]["Skin"].putValue(skins[p]);
                    players[p]["DecalNumber"].putValue(p + 1);
                }
                events->broadcast("OnStartSplitScreenGame", KyParams());
            }
            if (!m_game) m_game = currentGame();
            pass();
            if (m_game && racing() && m_game->getStateMachine().getTimeInState() >= 3.0) return true;
            if (!gameQuitRequested()) continue;
            return why("the program, which quit");
        }
        return why(m_game ? "the race's start" : "the split-screen game");
    }

    // A map as the race HUD places it, over the split-screen HUD, with gates
    // spread along the course up to 60 icons.
    bool addMiniMap() {
        KyTrackManager* track = KyTrackManager::instance();
        KyProject* hud = m_game->getCurrentHud();
        KyEntity* root = hud ? hud->getRootEntity() : nullptr;
        if (!track || !root) return why("the split-screen HUD");
        const KyTrackSector* start = track->getStartSector();
        std::vector<KyVector3> course;
        for (const KyTrackSector* s = start; s && (course.empty() || s != start) && course.size() < 4096;
             s = s->firstNext())
            course.push_back(s->startLinePoint);
        KyMiniMapIcon gate, boat;
        if (course.empty() || !track->getMiniMapIconType("LeftGate", gate) ||
            !track->getMiniMapIconType("Boat", boat))
            return why("the course's sectors");
        // Every racer's boat (each viewport's own shows as "Owner").
        for (int32_t i = 0; i < m_game->getRacerCount(); ++i)
            if (const KyBoatEntity* racer = m_game->getRacer(i).getBoatEntity()) {
                track->setMiniMapIcon(racer, boat);
                m_icons.push_back(racer);
            }
        const size_t own = track->getMiniMapIcons().size();
        if (own >= kHudBenchIcons) return why("the icons");
        for (size_t i = own; i < kHudBenchIcons; ++i) {
            m_gates.push_back(std::make_unique<KyEntity>(0));
            const KyVector3 at = course[(i - own) * course.size() / (kHudBenchIcons - own)];
            m_gates.back()->getTransform()->setWorldPosition(at, false);
            track->setMiniMapIcon(m_gates.back().get(), gate);
            m_icons.push_back(m_gates.back().get());
        }
        auto* map = new KyHUDMiniMapEntity();
        if (!map->getMapTexture() || !map->getMaterial()) {
            delete map;
            return why("the mini map");
        }
        for (const char* property : {"X", "Y", "Width", "Height"}) {
            KyJsonContainer value;
            KyJsonReader().loadFromString(value, property[0] == 'X' ? "60" : property[0] == 'Y' ? "250" : "300");
            map->findProperty(property)->setValue(value, false);
        }
        root->addChild(map);
        map->postLoad();
        return track->getMiniMapIcons().size() == kHudBenchIcons || why("the 60 icons");
    }

    // Full throttle along the racing line on each local player's pad.
    void steerPlayers() {
        KyInputManager* input = KyInputManager::instance();
        if (!input) return;
        for (int32_t i = 0; i < m_game->getRacerCount(); ++i) {
            const KyRacer& racer = m_game->getRacer(i);
            const KyBoatEntity* boat = racer.getBoatEntity();
            const auto* human = boat ? dynamic_cast<const KyHumanDriver*>(boat->getDriver()) : nullptr;
            if (!human || racer.race.finished) continue;
            input->addAxisInput(human->getPad(), "Steering", KyAppRaceRun::steerTowardsLine(racer));
            input->addAxisInput(human->getPad(), "Throttle", 1.0f);
        }
    }

    void close() {
        if (KyTrackManager* track = KyTrackManager::instance())
            for (const KyEntity* icon : m_icons) track->removeMiniMapIcon(icon);
        m_icons.clear();
        if (m_started) releaseSystemComponents();
        m_started = false;
        m_gates.clear();
        KyAppDiagnostics::current().recordingDevice = false;
        if (m_sdl) SDL_Quit();
        m_sdl = false;
        if (m_steam) KyLocalSteam::get().shutdown();
        m_steam = false;
        if (!m_saves.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(m_saves, ignored);
        }
    }

    std::string m_saves;
    bool m_steam = false, m_sdl = false, m_started = false;
    KyNullGfx* m_gfx = nullptr;
    KyBaseGame* m_game = nullptr;
    std::vector<std::unique_ptr<KyEntity>> m_gates;
    std::vector<const KyEntity*> m_icons;  // registered with the track manager
    const char* m_failure = "";
};

void hudSplitScreenFrame(benchmark::State& state) {
    HudBenchRace race;
    if (!race.open()) {
        state.SkipWithError((std::string(race.failure()) + " did not come up").c_str());
        return;
    }
    size_t draws[2] = {0, 0};
    for (bool withHud : {true, false}) {
        race.frame(withHud);
        draws[withHud] = race.draws();
        state.counters[withHud ? "hud_draws" : "bare_draws"] = double(race.draws());
    }
    if (draws[true] <= draws[false]) {
        state.SkipWithError("the HUD drew nothing of its own");
        return;
    }
    for (int i = 0; i < 5; ++i) {
        race.frame(true);
        race.frame(false);
    }
    const std::vector<KyVector3> from = race.players();
    KyBenchFrameTimes times;
    for (auto _ : state) {
        const double withHud = race.frame(true);
        const double bare = race.frame(false);
        times.add(withHud, bare);
    }
    if (!race.racing()) state.SkipWithError("the race ended while it was timed");
    // The players' boats raced on meanwhile: their mean way in metres.
    const std::vector<KyVector3> to = race.players();
    double metres = 0.0;
    for (size_t i = 0; i < from.size() && i < to.size(); ++i) metres += double((to[i] - from[i]).length());
    state.counters["players"] = double(to.size());
    state.counters["player_metres"] = to.empty() ? 0.0 : metres / double(to.size());
    times.report(state, "hud_over_bare", "hud", "bare");
}
}  // namespace

BENCHMARK(hudSplitScreenFrame)->Iterations(300)->Unit(benchmark::kMillisecond);
