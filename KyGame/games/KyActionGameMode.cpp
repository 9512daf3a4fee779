/*
 * Runs one event from loading to exit by hanging its work on the callbacks of a state machine that
 * buildStates() sets up. Event handlers and the game's own tick don't switch modes themselves:
 * they write a name into m_nextMode, tick() turns that into a condition, and the caller gets the
 * name back only once the machine reaches Exit. The level and game are built when LoadLevel is
 * left, from the shared game configuration and the stored game data, and exit() takes them down
 * again. enter() has to come before the first tick(), since it starts the machine.
 */
#include "KyActionGameMode.h"

#include "KyAssetFactory.h"
#include "KyAudio.h"
#include "KyBaseGame.h"
#include "KyEliminationGame.h"
#include "KyEventManager.h"
#include "KyFadeManager.h"
#include "KyGameConfig.h"
#include "KyGameManager.h"
#include "KyGameSetup.h"
#include "KyGameUtil.h"
#include "KyLevelLoader.h"
#include "KyLog.h"
#include "KyParams.h"
#include "KyPauseMenu.h"
#include "KyPauseRequest.h"
#include "KyProject.h"
#include "KyProjectManager.h"
#include "KyRaceGame.h"
#include "KySlalomGame.h"
#include "KySnapViewState.h"
#include "KyStuntGame.h"
#include "KyTutorialGame.h"
#include "KyStorageManager.h"
#include "KyTrackManager.h"
#include "KyViewportManager.h"
#include "KyTypeCounts.h"

#include <algorithm>
#include <map>

const KyTypeRecord KyActionGameMode::kTypeRecord = {"KyActionGameMode", &KyGameMode::kTypeRecord};

namespace {
// Without a storage manager, callers get one shared scratch document that is emptied on each call,
// so what they write there is gone at the next call.
KyJsonContainer& gameDataDocument() {
    static KyJsonContainer none;
    KyStorageManager* storage = KyStorageManager::instance();
    return storage ? storage->getGameData() : (none = KyJsonContainer());
}

// Reads an optional bool parameter: the next value when it is a bool,
// true otherwise.
bool optionalBool(KyParams::KyAccessor& in) {
    return in.verifyNextType(KyParams::kBool) ? in.getBool() : true;
}

}  // namespace

KyActionGameMode::KyActionGameMode() {
    m_events.registerHandler("OnEndActionGame", [this](const KyParams&) { m_nextMode = "FrontEnd"; });
    // The flag makes exit() hold on to the loaded assets; OnStartActionGame and OnGameNextEvent
    // ask for "Action" too but leave it alone.
    m_events.registerHandler("OnRestartActionGame", [this](const KyParams&) {
        m_nextMode = "Action";
        m_restart = true;
    });
    m_events.registerHandler("OnStartActionGame", [this](const KyParams& p) {
        const std::string kind = KyParams::KyAccessor(p).getString();
        // finishLoading() passes this document to the game's load(), unless startLoading() clears
        // it first for a multi event or an empty project asset.
        KyJsonContainer& gameData = gameDataDocument()["GameData"];
        gameData["EventType"].putValue(kind);
        if (kind == "TutorialEvent") KyGameSetup::setUpTutorialGame(gameData);
        m_nextMode = "Action";
    });
    m_events.registerHandler("OnPauseActionGame", [this](const KyParams& p) {
        // Pausing is refused while no human races, which covers the whole loading phase because
        // m_game is still null then.
        if (!m_pauseMenu || !hasLocalHuman()) return;
        KyParams::KyAccessor in(p);
        const std::string screen = in.verifyNextType(KyParams::kString) ? in.getString() : "";
        const bool pauseGame = optionalBool(in);
        const bool glitch = optionalBool(in);
        m_pauseMenu->pause(screen, pauseGame, glitch, 255);
    });
    m_events.registerHandler("OnResumeActionGame", [this](const KyParams&) {
        if (m_pauseMenu) m_pauseMenu->unpause();
    });
    m_events.registerHandler("OnSkipLoadingScreen", [this](const KyParams&) {
        if (m_fsm.isInState("LoadLevel"))
            kyLog("action: loading screen skipped, %u of %d assets loaded\n", m_loader.getLoadedCount(),
                  int(m_loader.getQueueLength()));
        // Of the transitions added in buildStates(), only the one out of LoadLevel tests this
        // condition; taking it runs finishLoading() with however many assets the loader has by
        // then.
        m_fsm.setCondition("LoadLevelFinished", true);
    });
    m_events.registerHandler("OnGameNextEvent", [this](const KyParams&) {
        const KyGameUtil* util = KyGameUtil::instance();
        if (util && util->isMultiEventActive()) m_nextMode = "Action";
    });
    buildStates();
}

KyActionGameMode::~KyActionGameMode() = default;

void KyActionGameMode::buildStates() {
    KyFSM::KyState* load = m_fsm.addState("LoadLevel");
    load->onEnter = [this] { startLoading(); };
    // Since finishLoading() is the exit callback, a skipped loading screen and a completed one
    // build the level and game the same way.
    load->onExit = [this] { finishLoading(); };
    load->onTick = [this](float dt) { loadSlice(dt); };
    load->onDraw = [this] { drawLoading(); };
    KyFSM::KyState* begin = m_fsm.addState("Begin");
    begin->onEnter = [this] { enterBegin(); };
    begin->onTick = [this](float dt) { tickGame(dt); };
    begin->onDraw = [this] { drawGame(); };
    KyFSM::KyState* run = m_fsm.addState("Run");
    run->onTick = [this](float dt) {
        tickGame(dt);
        if (m_pauseMenu) m_pauseMenu->tick(dt);
    };
    run->onDraw = [this] { drawGame(); };
    KyFSM::KyState* end = m_fsm.addState("End");
    end->onEnter = [] {
        if (KyFadeManager* fade = KyFadeManager::instance()) fade->startFadeOut();
    };
    // The game is still drawn but no longer ticked here, so its state stands still under the
    // fade-out.
    end->onTick = [](float) { KyGameUtil::fadeMusicWithPicture(); };
    end->onDraw = [this] { drawGame(); };
    KySnapViewState::add(m_fsm, [this] { enterSnapView(); }, [this] { exitSnapView(); }, true);
    m_fsm.addState("Exit");

    m_fsm.addTransition("LoadLevel", "Begin", "LoadLevelFinished");
    m_fsm.addTransition("Begin", "Run", "FadeManagerInactive");
    // A mode request is honoured from Run alone. One made during LoadLevel, Begin or SnapView,
    // such as "FrontEnd" after a failed load, stays in m_nextMode until Run is reached, then goes
    // through the fade-out.
    m_fsm.addTransition("Run", "End", "NextGameModeSet");
    m_fsm.addTransition("Run", "SnapView", "SnapViewActive");
    m_fsm.addTransition("SnapView", "Run", "!SnapViewActive");
    m_fsm.addTransition("End", "Exit", "FadeManagerInactive");
}

bool KyActionGameMode::enter() {
    if (KyViewportManager* viewports = KyViewportManager::instance()) {
        viewports->clearLayout();
        viewports->setViewportCount(1);
    }
    m_pauseMenu = std::make_unique<KyPauseMenu>();
    // Before the loading starts: the loading screen's effects come from
    // "Generic".
    if (KyAssetFactory* factory = KyAssetFactory::instance()) {
        static const char* const kPermanent[][2] = {
            {"KyAudioBankAsset", "Master"}, {"KyAudioBankAsset", "Engine"}, {"KyPfxAsset", "Generic"}};
        for (const auto& asset : kPermanent)
            if (factory->doesAssetExist(asset[0], asset[1])) factory->createPermanentAsset(asset[0], asset[1]);
    }
    m_fsm.begin();
    return true;
}

void KyActionGameMode::exit() {
    if (KyGameUtil* util = KyGameUtil::instance()) util->stopMusic();
    KyAudio* audio = KyAudio::instance();
    // Silences the master and pushes that to the audio system before the game and level are torn
    // down; the volume returns to 1 only after a second update(), when both are gone.
    if (audio) {
        audio->setMasterVolume(0.0f);
        audio->update();
    }
    m_fsm.end();
    m_pauseMenu.reset();
    KyAssetFactory* factory = KyAssetFactory::instance();
    if (m_restart && factory) {
        // The next action mode finds these loaded and queues none of them.
        std::vector<KyAsset*> loaded;
        // The pointers are copied out first so that holdAsset() isn't called while the factory's
        // own container is being walked. Holding comes before the game and level are taken down,
        // while their assets are still loaded.
        for (const auto& entry : factory->getLoadedAssets()) loaded.push_back(entry.second);
        for (KyAsset* asset : loaded) factory->holdAsset(asset);
    }
    if (m_game) {
        m_game->end();
        m_game.reset();
    }
    if (m_level) {
        m_level->release();
        if (KyProjectManager* projects = KyProjectManager::instance())
            projects->unload(m_level);
        else
            m_level->removeRef();
        m_level = nullptr;
    }
    if (KyViewportManager* viewports = KyViewportManager::instance()) viewports->clearLayout();
    if (audio) {
        audio->update();
        audio->setMasterVolume(1.0f);
    }
    if (KyEventManager* events = KyEventManager::instance())
        events->broadcast("OnGameServicesRecordHeroStats", KyParams());
}

std::string KyActionGameMode::tick(float dt) {
    const KyFadeManager* fade = KyFadeManager::instance();
    // No fade manager counts as a finished fade, so Begin and End don't wait for one.
    m_fsm.setCondition("FadeManagerInactive", !fade || fade->getRate() == 0.0f);
    m_fsm.setCondition("NextGameModeSet", !m_nextMode.empty());
    const KyGameUtil* util = KyGameUtil::instance();
    if (util && util->getSnapViewScreen()) {
        m_snapViewActive = KyGameUtil::isDisplayNarrow();
        m_fsm.setCondition("SnapViewActive", m_snapViewActive);
    }
    // Conditions are refreshed first so that evaluate() sees this frame's values. The callbacks
    // run after it: when the game ends in frame 10, m_nextMode is set in m_fsm.tick() and
    // NextGameModeSet turns true in frame 11.
    m_fsm.evaluate();
    m_fsm.tick(dt);
    return m_fsm.isInState("Exit") ? m_nextMode : std::string();
}

void KyActionGameMode::draw() { m_fsm.draw(); }

bool KyActionGameMode::hasLocalHuman() const {
    if (!m_game) return false;
    for (int32_t i = 0; i < m_game->getRacerCount(); ++i)
        if (m_game->getRacer(i).isHuman()) return true;
    return false;
}

// ---- LoadLevel ----

void KyActionGameMode::prepareMultiEvent() {
    KyGameUtil* util = KyGameUtil::instance();
    KyStorageManager* storage = KyStorageManager::instance();
    if (!util || !storage) return;
    util->checkMultiEventsComplete();
    std::string name;
    if (!util->getCurrentMultiEvent(name)) return;
    int32_t done = 0, count = 0;
    util->getMultiEventProgress(name, done, count);
    // The progress shown counts from 1: with 0 races done the macro reads "1", with 3 done "4".
    // Widening before the addition keeps the largest int32_t from overflowing.
    setTextMacro("SELECTED_EVENT_MULTI_EVENT_PROGRESS", std::to_string(int64_t(done) + 1));
    KyGameConfig& current = KyGameConfig::current();
    current.multiEventName = name;
    KyGameSetup::setUpMultiEventGame(name);
    // Only the first race of a multi event writes a fresh entry; later races keep its boat, driver
    // and table.
    if (done == 0) {
        KyJsonContainer& user = storage->getUserData();
        KyJsonContainer& entry = user["MultiEventData"][name];
        // The championship is raced in the boat the profile has at its start.
        const KyGameManager* profile = KyGameManager::instance();
        entry["PlayerBoat"].putValue(profile ? profile->getCurrentBoatName() : std::string());
        entry["PlayerDriver"].putValue(profile ? profile->getCurrentDriverName() : std::string());
        entry["Progress"].putValue(0);
        KyJsonContainer& table = entry["Table"];
        table.clear();
        table.makeArray();
        const int32_t opponents = int32_t(current.opponents.size());
        // The loop runs one step past the opponents to add the player's row. With 5 opponents,
        // rows 0 to 4 get ranks 1 to 5, and row 5 is the player with rank 6 and no StatLevel or
        // Opponent.
        for (int32_t i = 0; i <= opponents; ++i) {
            KyJsonContainer& row = table.append();
            const bool player = i == opponents;
            if (!player) {
                row["StatLevel"].putValue(float(current.opponents[size_t(i)].statLevel));
                row["Opponent"].putValue(current.opponents[size_t(i)].name);
            }
            row["BasePoints"].putValue(0);
            row["Points"].putValue(0);
            row["Rank"].putValue(i + 1);
            row["Player"].putValue(player);
        }
    }
    KyJsonContainer& gameData = storage->getGameData()["GameData"];
    // Emptied first so that nothing from the previous race survives; EventType is written last and
    // so replaces whatever the setup put there.
    gameData.clear();
    KyGameSetup::setUpNextMultiEventGame(gameData);
    gameData["EventType"].putValue("CareerEvent");
}

void KyActionGameMode::startLoading() {
    // Comes before the configuration is looked at, because for a current multi event it sets up
    // that configuration.
    prepareMultiEvent();
    KyGameConfig& config = KyGameConfig::current();
    if (config.projectAsset.empty()) {
        gameDataDocument()["GameData"].clear();
        config = KyGameConfig();
        config.loadFromJson(KyJsonContainer());
    }
    if (!m_loader.start(config.projectAsset)) m_nextMode = "FrontEnd";
    m_levelName = m_loader.getLevelName();
}

void KyActionGameMode::loadSlice(float dt) {
    // The pulse comes after this frame's evaluate(), so LoadLevel is left on the next tick at the
    // earliest.
    if (m_loader.loadSlice(dt)) m_fsm.pulseCondition("LoadLevelFinished");
}

void KyActionGameMode::drawLoading() { m_loader.drawLoadingScreen(); }

void KyActionGameMode::finishLoading() {
    KyAssetFactory* factory = KyAssetFactory::instance();
    m_level = m_loader.finish();
    KyGameConfig& config = KyGameConfig::current();
    if (m_level) {
        m_game = createGame(config.gameType, m_level, &config);
        if (!m_game) kyLog("action: no game of type %s\n", config.gameType.c_str());
    } else if (!m_loader.isLevelMissing()) {
        m_nextMode = "FrontEnd";
    }
    if (m_game) {
        m_game->load(gameDataDocument()["GameData"]);
        m_game->begin();
        const KyTrackManager* track = KyTrackManager::instance();
        kyLog("action: %s %s, %d racers, %d sectors, %.0f m\n", config.projectAsset.c_str(), m_game->getTypeName(),
              int(m_game->getRacerCount()), track ? track->getSectorCount() : 0, double(m_game->getTrackLength()));
    }
    if (factory) factory->releasePreloadedAssets();
    if (KyGameUtil* util = KyGameUtil::instance()) {
        std::string name;
        KyStorageManager* storage = KyStorageManager::instance();
        if (storage && util->getCurrentMultiEvent(name)) {
            KyJsonContainer& table = storage->getUserData()["MultiEventData"][name]["Table"];
            // Records each row's points as they stand before this race: a row with 18 points gets
            // BasePoints 18. It precedes the save below, which therefore includes it.
            for (int i = 0; i < table.size(); ++i) table[i]["BasePoints"] = table[i]["Points"];
        }
    }
    if (KyStorageManager* storage = KyStorageManager::instance()) storage->save(true);
    if (KyGameUtil* util = KyGameUtil::instance()) util->playMusic(1);
}

namespace {
std::map<std::string, KyActionGameMode::GameFactory>& actionGameFactories() {
    // Being local, the map is built on first use, so a factory can be registered even during
    // static initialisation.
    static std::map<std::string, KyActionGameMode::GameFactory> factories;
    return factories;
}
}  // namespace

std::unique_ptr<KyBaseGame> KyActionGameMode::createGame(const std::string& gameType, KyProject* level,
                                                         KyGameConfig* config) {
    std::unique_ptr<KyBaseGame> game = makeGame(gameType, level, config);
    if (game) KyTypeCounts::count("game-type", gameType.c_str());
    return game;
}

std::unique_ptr<KyBaseGame> KyActionGameMode::makeGame(const std::string& gameType, KyProject* level,
                                                       KyGameConfig* config) {
    // "Challenge" follows with its rules.
    if (gameType == "Race") return std::make_unique<KyRaceGame>(level, config);
    // Registered factories are asked after "Race" but before the other built-in types, so one for
    // "Slalom" replaces KySlalomGame while one for "Race" is not consulted. A null from a factory
    // is final.
    const auto found = actionGameFactories().find(gameType);
    if (found != actionGameFactories().end()) return found->second(level, config);
    if (gameType == "Elimination") return std::make_unique<KyEliminationGame>(level, config);
    if (gameType == "Slalom") return std::make_unique<KySlalomGame>(level, config);
    if (gameType == "Stunt") return std::make_unique<KyStuntGame>(level, config);
    if (gameType == "Tutorial") return std::make_unique<KyTutorialGame>(level, config);
    return nullptr;
}

std::vector<std::string> KyActionGameMode::getGameTypeNames() {
    std::vector<std::string> names = {"Race", "Elimination", "Slalom", "Stunt", "Tutorial"};
    // A factory that replaces a built-in type is not listed twice: with "Challenge" and "Slalom"
    // registered, only "Challenge" is appended. The built-in list has to match makeGame().
    for (const auto& [name, factory] : actionGameFactories())
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    return names;
}

void KyActionGameMode::setGameFactory(const std::string& gameType, GameFactory factory) {
    // Registering again replaces the earlier factory; erasing one for a built-in type brings the
    // built-in game back.
    if (factory) actionGameFactories()[gameType] = factory;
    else actionGameFactories().erase(gameType);
}

// ---- Begin, Run, End ----

void KyActionGameMode::enterBegin() {
    KyFadeManager* fade = KyFadeManager::instance();
    // A picture that is already clear gets no fade. The three frames are added to the hold already
    // set, so 2 becomes 5.
    if (fade && fade->getAmount() > 0.0f) {
        fade->startFadeIn();
        fade->setHoldFrames(fade->getHoldFrames() + 3);
    }
}

void KyActionGameMode::tickGame(float dt) {
    if (!m_game) return;
    if (!m_game->tick(dt)) m_nextMode = "FrontEnd";
    const KyFSM::KyState* state = m_game->getStateMachine().getCurrentState();
    if (state && state->name != m_lastGameState) {
        m_lastGameState = state->name;
        kyLog("action: %s %s\n", m_levelName.c_str(), m_lastGameState.c_str());
    }
}

void KyActionGameMode::drawGame() {
    if (m_game) m_game->draw();
    if (m_pauseMenu) m_pauseMenu->draw();
}

// ---- SnapView ----

void KyActionGameMode::enterSnapView() {
    kyLog("action: window narrowed, snap view shown\n");
    // The touch input is taken from every other handler here once touch
    // priorities exist.
    m_snapPause = std::make_unique<KyPauseRequest>();
    if (KyAudio* audio = KyAudio::instance()) audio->pauseMaster();
    // This reaches the handler registered in the constructor with no parameters, so the menu gets
    // an empty screen name with both flags true. exitSnapView() drops the pause request and
    // restores the audio but leaves the menu as it is.
    if (KyEventManager* events = KyEventManager::instance()) events->broadcast("OnPauseActionGame", KyParams());
}

void KyActionGameMode::exitSnapView() {
    kyLog("action: window widened, snap view gone\n");
    m_snapPause.reset();
    if (KyAudio* audio = KyAudio::instance()) audio->unpauseMaster();
}
