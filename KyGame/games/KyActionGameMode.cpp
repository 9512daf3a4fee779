#include "KyActionGameMode.h"

#include "KyAssetFactory.h"
#include "KyAudio.h"
#include "KyBaseGame.h"
#include "KyEliminationGame.h"
#include "KyEventManager.h"
#include "KyFadeManager.h"
#include "KyGameConfig.h"
#include "KyGameUtil.h"
#include "KyLog.h"
#include "KyParams.h"
#include "KyPauseMenu.h"
#include "KyPauseRequest.h"
#include "KyProject.h"
#include "KyProjectAsset.h"
#include "KyProjectManager.h"
#include "KyRaceGame.h"
#include "KySlalomGame.h"
#include "KyStuntGame.h"
#include "KyTutorialGame.h"
#include "KyStorageManager.h"
#include "KySys.h"
#include "KyTrackManager.h"
#include "KyViewportManager.h"
#include "KyWorkspaceAsset.h"

#include <map>

const KyTypeRecord KyActionGameMode::kTypeRecord = {"KyActionGameMode", &KyGameMode::kTypeRecord};

namespace {
double now() {
    const KySys* sys = KySys::instance();
    return sys ? sys->getTime() : 0.0;
}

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

// "Games/Sample_Race.kyprj" -> "Sample_Race".
std::string baseName(const std::string& path) {
    const size_t slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos) name.erase(dot);
    return name;
}
}  // namespace

KyActionGameMode::KyActionGameMode() {
    m_events.registerHandler("OnEndActionGame", [this](const KyParams&) { m_nextMode = "FrontEnd"; });
    m_events.registerHandler("OnRestartActionGame", [this](const KyParams&) {
        m_nextMode = "Action";
        m_restart = true;
    });
    m_events.registerHandler("OnStartActionGame", [this](const KyParams& p) {
        const std::string kind = KyParams::KyAccessor(p).getString();
        KyJsonContainer& gameData = gameDataDocument()["GameData"];
        gameData["EventType"].putValue(kind);
        if (kind == "TutorialEvent")
            if (KyGameUtil* util = KyGameUtil::instance()) {
                KyJsonContainer config;
                util->setUpTutorialGame(config, gameData);
                KyGameConfig::current().loadFromJson(config);
            }
        m_nextMode = "Action";
    });
    m_events.registerHandler("OnPauseActionGame", [this](const KyParams& p) {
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
    m_events.registerHandler("OnSkipLoadingScreen",
                             [this](const KyParams&) { m_fsm.setCondition("LoadLevelFinished", true); });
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
    end->onDraw = [this] { drawGame(); };
    KyFSM::KyState* snap = m_fsm.addState("SnapView");
    snap->onEnter = [this] { enterSnapView(); };
    snap->onExit = [this] { exitSnapView(); };
    m_fsm.addState("Exit");

    m_fsm.addTransition("LoadLevel", "Begin", "LoadLevelFinished");
    m_fsm.addTransition("Begin", "Run", "FadeManagerInactive");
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
    m_fsm.begin();
    if (KyAssetFactory* factory = KyAssetFactory::instance()) {
        static const char* const kPermanent[][2] = {
            {"KyAudioBankAsset", "Master"}, {"KyAudioBankAsset", "Engine"}, {"KyPfxAsset", "Generic"}};
        for (const auto& asset : kPermanent)
            if (factory->doesAssetExist(asset[0], asset[1])) factory->createPermanentAsset(asset[0], asset[1]);
    }
    return true;
}

void KyActionGameMode::exit() {
    KyAudio* audio = KyAudio::instance();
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
    m_fsm.setCondition("FadeManagerInactive", !fade || fade->getRate() == 0.0f);
    m_fsm.setCondition("NextGameModeSet", !m_nextMode.empty());
    const KyGameUtil* util = KyGameUtil::instance();
    if (util && util->getSnapViewScreen()) {
        m_snapViewActive = KyGameUtil::getDisplayAspectRatio() < 0.8f;
        m_fsm.setCondition("SnapViewActive", m_snapViewActive);
    }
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
    KyJsonContainer config;
    util->setUpMultiEventGame(name, config);
    KyGameConfig& current = KyGameConfig::current();
    current.loadFromJson(config);
    if (done == 0) {
        KyJsonContainer& user = storage->getUserData();
        KyJsonContainer& entry = user["MultiEventData"][name];
        entry["PlayerBoat"] = static_cast<const KyJsonContainer&>(user)["CurBoatName"];
        entry["PlayerDriver"] = static_cast<const KyJsonContainer&>(user)["CurDriverName"];
        KyJsonContainer& table = entry["Table"];
        table.clear();
        table.makeArray();
        const int32_t opponents = int32_t(current.opponents.size());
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
    gameData.clear();
    util->setUpNextMultiEventGame(gameData);
    gameData["EventType"].putValue("CareerEvent");
}

void KyActionGameMode::startLoading() {
    prepareMultiEvent();
    if (KyProjectManager* projects = KyProjectManager::instance()) {
        m_loadingScreen = projects->load("Screens/Loading");
        if (m_loadingScreen) m_loadingScreen->initialize();
    }
    if (KyFadeManager* fade = KyFadeManager::instance()) fade->startFadeIn(0.0f);
    KyGameConfig& config = KyGameConfig::current();
    if (config.projectAsset.empty()) {
        gameDataDocument()["GameData"].clear();
        config = KyGameConfig();
        config.loadFromJson(KyJsonContainer());
    }
    m_levelName = baseName(config.projectAsset);
    queueAssets();
    m_loadedCount = 0;
    m_lastDrawTime = 0.0;
    m_loadingDrawn = false;
}

void KyActionGameMode::queueAssets() {
    const KyGameConfig& config = KyGameConfig::current();
    KyAssetFactory* factory = KyAssetFactory::instance();
    m_levelMissing = true;
    if (!factory || config.projectAsset.empty()) {
        kyLog("action: no level is configured; back to the front end\n");
        m_nextMode = "FrontEnd";
        return;
    }
    const char* asset = config.projectAsset.c_str();
    if (factory->doesAssetExist<KyProjectAsset>(asset)) m_levelAsset = factory->createAsset<KyProjectAsset>(asset);
    if (m_levelAsset) {
        m_levelMissing = false;
        for (int i = 0; i < m_levelAsset->getAssetCount(); ++i) {
            const char* type = nullptr;
            const char* name = nullptr;
            m_levelAsset->getAsset(i, type, name);
            if (type && name && !factory->findAsset(type, name)) m_queue.push_back({type, name});
        }
    } else {
        const std::string workspace = config.projectAsset.substr(0, config.projectAsset.find('_'));
        if (factory->doesAssetExist<KyWorkspaceAsset>(workspace.c_str()))
            m_levelWorkspace = factory->createAsset<KyWorkspaceAsset>(workspace.c_str());
        if (KyProjectManager::hasProject(m_levelWorkspace, m_levelName)) {
            m_levelMissing = false;
            const int count = m_levelWorkspace->getAssetCount(m_levelName.c_str());
            for (int i = 0; i < count; ++i) {
                const char* type = nullptr;
                const char* name = nullptr;
                m_levelWorkspace->getAsset(m_levelName.c_str(), i, type, name);
                if (type && name && !factory->findAsset(type, name)) m_queue.push_back({type, name});
            }
        }
    }
    if (m_levelMissing) {
        kyLog("action: level %s found neither as a project nor in a workspace; back to the front end\n", asset);
        m_nextMode = "FrontEnd";
    } else {
        kyLog("action: loading %s, %d assets queued\n", asset, int(m_queue.size()));
    }
}

void KyActionGameMode::loadSlice(float) {
    KyAssetFactory* factory = KyAssetFactory::instance();
    for (;;) {
        if (m_loadedCount >= m_queue.size()) {
            m_fsm.pulseCondition("LoadLevelFinished");
            break;
        }
        const QueueEntry& entry = m_queue[m_loadedCount];
        if (KyAsset* asset = factory ? factory->createAsset(entry.typeName, entry.name) : nullptr) {
            factory->holdAsset(asset);
            factory->releaseAsset(asset);
        }
        ++m_loadedCount;
        // Until the loading screen has been drawn once, one entry a tick.
        if (!m_loadingDrawn || now() - m_lastDrawTime >= 0.1) break;
    }
    if (KyEventManager* events = KyEventManager::instance()) {
        KyParams params;
        params.addFloat(m_queue.empty() ? 1.0f : float(m_loadedCount) / float(m_queue.size()));
        events->broadcast("OnProgressUpdate", params);
    }
    // The loading screen's root ticks here once UI screens exist.
}

void KyActionGameMode::drawLoading() {
    // The loading screen's root draws here once UI screens exist.
    m_lastDrawTime = now();
    m_loadingDrawn = true;
}

void KyActionGameMode::finishLoading() {
    m_queue.clear();
    KyProjectManager* projects = KyProjectManager::instance();
    if (m_loadingScreen) {
        m_loadingScreen->release();
        if (projects)
            projects->unload(m_loadingScreen);
        else
            m_loadingScreen->removeRef();
        m_loadingScreen = nullptr;
    }
    if (KyFadeManager* fade = KyFadeManager::instance()) fade->startFadeOut(0.0f);
    KyAssetFactory* factory = KyAssetFactory::instance();
    if (projects && !m_levelMissing)
        m_level = m_levelAsset ? projects->createProject(m_levelAsset)
                               : projects->createNamedProject(m_levelWorkspace, m_levelName);
    if (factory) {
        if (m_levelAsset) factory->releaseAsset(m_levelAsset);
        if (m_levelWorkspace) factory->releaseAsset(m_levelWorkspace);
    }
    m_levelAsset = nullptr;
    m_levelWorkspace = nullptr;
    KyGameConfig& config = KyGameConfig::current();
    if (m_level) {
        m_level->initialize();
        m_game = createGame(config.gameType, m_level, &config);
        if (!m_game) kyLog("action: no game of type %s\n", config.gameType.c_str());
    } else if (!m_levelMissing) {
        kyLog("action: level %s could not be built; back to the front end\n", config.projectAsset.c_str());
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
            for (int i = 0; i < table.size(); ++i) table[i]["BasePoints"] = table[i]["Points"];
        }
    }
    if (KyStorageManager* storage = KyStorageManager::instance()) storage->save(true);
    // The race music starts here once the music player exists.
}

namespace {
std::map<std::string, KyActionGameMode::GameFactory>& actionGameFactories() {
    static std::map<std::string, KyActionGameMode::GameFactory> factories;
    return factories;
}
}  // namespace

std::unique_ptr<KyBaseGame> KyActionGameMode::createGame(const std::string& gameType, KyProject* level,
                                                         KyGameConfig* config) {
    // "Challenge" follows with its rules.
    if (gameType == "Race") return std::make_unique<KyRaceGame>(level, config);
    const auto found = actionGameFactories().find(gameType);
    if (found != actionGameFactories().end()) return found->second(level, config);
    if (gameType == "Elimination") return std::make_unique<KyEliminationGame>(level, config);
    if (gameType == "Slalom") return std::make_unique<KySlalomGame>(level, config);
    if (gameType == "Stunt") return std::make_unique<KyStuntGame>(level, config);
    if (gameType == "Tutorial") return std::make_unique<KyTutorialGame>(level, config);
    return nullptr;
}

void KyActionGameMode::setGameFactory(const std::string& gameType, GameFactory factory) {
    if (factory) actionGameFactories()[gameType] = factory;
    else actionGameFactories().erase(gameType);
}

// ---- Begin, Run, End ----

void KyActionGameMode::enterBegin() {
    KyFadeManager* fade = KyFadeManager::instance();
    if (fade && fade->getAmount() > 0.0f) {
        fade->startFadeIn();
        fade->setFrameDelay(fade->getFrameDelay() + 3);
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
    // The touch input is taken from every other handler here once touch
    // priorities exist.
    m_snapPause = std::make_unique<KyPauseRequest>();
    if (KyAudio* audio = KyAudio::instance()) audio->pauseMaster();
    if (KyEventManager* events = KyEventManager::instance()) events->broadcast("OnPauseActionGame", KyParams());
}

void KyActionGameMode::exitSnapView() {
    m_snapPause.reset();
    if (KyAudio* audio = KyAudio::instance()) audio->unpauseMaster();
}
