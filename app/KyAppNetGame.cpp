#include "KyAppNetGame.h"

#include "KyAppRaceRun.h"
#include "KyBaseGame.h"
#include "KyBoatManager.h"
#include "KyEventMap.h"
#include "KyFadeManager.h"
#include "KyFrontEndGameMode.h"
#include "KyGameModeManager.h"
#include "KyJsonContainer.h"
#include "KyJsonReader.h"
#include "KyLog.h"
#include "KyNetGameMode.h"
#include "KyOnlineMatchChoice.h"
#include "KyParams.h"
#include "KyPhotonNetGameManager.h"
#include "KyProject.h"
#include "KyScriptComponent.h"
#include "KyStartupParams.h"
#include "KyStorageManager.h"
#include "KyTickManager.h"

#include <algorithm>
#include <memory>

namespace {
enum class NetGameScript { kNone, kCreate, kJoin };

struct NetGameRun {
    NetGameScript script = NetGameScript::kNone;
    bool started = false;
    bool matched = false;
    bool searching = false;
    bool joining = false;  // a join was asked for and has not connected
    int searches = 0;
    float pause = 0.0f;
    bool done = false;
    bool leftRace = false;
    int races = 1;           // races to run before leaving the match
    int racesSeen = 0;       // races of the match whose results are in
    float resultsWait = -1.0f;  // s since the last race's results; -1 none pending
    float alone = 0.0f;         // s in a waiting room nobody else is in
    int boatLines = 0;          // lines logged this race on another boat's place on the screen
};

NetGameRun g_netGame;
int g_netGameOwner;

// The front end's and the action mode's part in online play, which their
// library cannot reach: a match connected while either runs takes the game
// to the online mode (the screen stack it would have opened is dropped),
// and an accepted invitation goes to the net-game manager. The online mode
// answers both itself.
bool inOfflineMode(const KyGameModeManager& modes) {
    const std::string& mode = modes.getCurrentModeName();
    return mode == "FrontEnd" || mode == "Action";
}

struct OnlineMatchListener final : KyNetGameManager::KyListener {
    void onMatchConnected() override {
        KyGameModeManager* modes = KyGameModeManager::instance();
        if (!modes || !inOfflineMode(*modes)) return;
        kyLog("net game: a match is connected, on to the online mode from %s\n", modes->getCurrentModeName().c_str());
        if (KyStorageManager* storage = KyStorageManager::instance())
            storage->getGameData().removeMember("InitialScreenStack");
        g_netGame.matched = true;
        g_netGame.joining = false;
        modes->requestMode("Network");
    }
};
OnlineMatchListener g_matchListener;
std::unique_ptr<KyEventMap> g_netGameEvents;

std::string netGameSetting(const KyLaunchOptions& options, const char* option, const KyJsonContainer& defaults,
                           const char* member) {
    std::string value;
    if (options.lookup(option, value)) return value;
    const KyJsonContainer& d = defaults[member];
    return d.getType() == KyJsonContainer::kString ? d.asString() : std::string();
}

void netGameSearchOrJoin(KyNetGameManager& net) {
    if (g_netGame.searches >= KyAppNetGame::kSearchAttempts) {
        kyLog("net game: no match joined after %d tries\n", g_netGame.searches);
        g_netGame.done = true;
        return;
    }
    ++g_netGame.searches;
    if (!net.getMatchList().empty()) {
        const std::string& id = net.getMatchList().begin()->first;
        const KyNetGameManager::Match& m = net.getMatchList().begin()->second;
        kyLog("net game: listed match \"%s\" %d/%d difficulty %d %s\n", id.c_str(), int(m.playerCount),
              int(m.maxPlayers), int(m.difficulty), m.isPrivate ? "private" : "public");
        g_netGame.joining = true;
        net.joinMatch(id);
        return;
    }
    net.refreshMatchList();
}
}  // namespace

bool KyAppNetGame::checkOptions(const KyLaunchOptions& options, std::string& error) {
    std::string value;
    if (options.lookup("NetGame", value) && value != "Create" && value != "Join") {
        error = "NetGame=" + value + " (Create or Join)";
        return false;
    }
    if (options.lookup("NetDifficulty", value) && value != "0" && value != "1" && value != "2") {
        error = "NetDifficulty=" + value + " (0, 1 or 2)";
        return false;
    }
    return true;
}

void KyAppNetGame::install(const KyLaunchOptions& options, const std::string& rootPath) {
    g_netGame = NetGameRun();
    std::string value;
    if (options.lookup("NetGame", value))
        g_netGame.script = value == "Create" ? NetGameScript::kCreate
                           : value == "Join" ? NetGameScript::kJoin
                                             : NetGameScript::kNone;
    if (options.lookup("NetDifficulty", value) && value.size() == 1 && value[0] >= '0' && value[0] <= '2')
        KyOnlineMatchChoice::setSelectedDifficulty(value[0] - '0');
    // Laps, races and the autopilot as for the quick race (checked at start-up).
    KyAppRaceRun::Options race;
    std::string ignored;
    if (KyAppRaceRun::parseOptions(options, race, ignored)) {
        g_netGame.races = std::max(1, race.races);
        KyNetGameMode::setRacePreparation([race](int32_t& laps, KyJsonContainer& gameData) {
            int lapCount = laps;
            KyAppRaceRun::applyToRace(race, lapCount, gameData);
            laps = lapCount;
        });
    }
    KyJsonContainer defaults;
    KyJsonReader reader;
    if (!rootPath.empty() && !reader.loadFromFile(defaults, rootPath + "/Data/NetGame.json")) defaults.clear();
    if (KyPhotonNetGameManager* net = KyPhotonNetGameManager::instance()) {
        KyPhotonNetGameManager::Settings settings;
        settings.nameServerHost = netGameSetting(options, "NetNameServer", defaults, "NameServerHost");
        settings.applicationId = netGameSetting(options, "NetAppId", defaults, "ApplicationId");
        settings.webServiceHost = netGameSetting(options, "NetWebService", defaults, "WebServiceHost");
        net->setSettings(settings);
    }
    if (KyGameModeManager* modes = KyGameModeManager::instance())
        modes->setCreator([](const std::string& name) -> std::unique_ptr<KyGameMode> {
            if (name == "Network") return std::make_unique<KyNetGameMode>();
            return nullptr;
        });
    KyFrontEndGameMode::setQuickRaceOnFirstVisit(g_netGame.script == NetGameScript::kNone);
    if (KyNetGameManager* net = KyNetGameManager::instance()) net->addListener(&g_matchListener);
    g_netGameEvents = std::make_unique<KyEventMap>();
    g_netGameEvents->registerHandler("OnInvitationAccepted", [](const KyParams&) {
        KyGameModeManager* modes = KyGameModeManager::instance();
        if (KyNetGameManager* net = KyNetGameManager::instance(); net && modes && inOfflineMode(*modes))
            net->acceptInvitation();
    });
    if (KyTickManager* ticks = KyTickManager::instance())
        ticks->registerHandler(&g_netGameOwner, [](float dt) { tick(dt); }, "Network");
}

void KyAppNetGame::uninstall() {
    if (KyTickManager* ticks = KyTickManager::instance()) ticks->unregisterHandlers(&g_netGameOwner);
    g_netGameEvents.reset();
    if (KyNetGameManager* net = KyNetGameManager::instance()) net->removeListener(&g_matchListener);
    if (KyGameModeManager* modes = KyGameModeManager::instance()) modes->setCreator(nullptr);
    KyNetGameMode::setRacePreparation(nullptr);
    KyFrontEndGameMode::setQuickRaceOnFirstVisit(true);
    g_netGame = NetGameRun();
}

// As the player does: the results HUD's Rematch button, whose press runs the
// rematch action.
static void pressResultsRematch(const KyBaseGame* race) {
    const KyProject* hud = race ? race->getCurrentHud() : nullptr;
    KyEntity* root = hud ? hud->getRootEntity() : nullptr;
    KyEntity* button = root ? root->findChild("RematchButton") : nullptr;
    const KyScriptComponent* script = button ? button->getComponent<KyScriptComponent>() : nullptr;
    if (!script) {
        kyLog("net game: the results show no Rematch button\n");
        return;
    }
    kyLog("net game: pressing the results' Rematch\n");
    script->fire("Pressed");
}

void KyAppNetGame::serviceConnection() {
    if (KyNetGameManager* net = KyNetGameManager::instance()) net->serviceConnection();
}

void KyAppNetGame::tick(float dt) {
    KyNetGameManager* net = KyNetGameManager::instance();
    KyGameModeManager* modes = KyGameModeManager::instance();
    if (!net || !modes) return;
    const bool inFrontEnd = modes->getCurrentModeName() == "FrontEnd" && modes->getNextModeName().empty();
    // A scripted run asks for a rematch once a race's results are in, as
    // a player would from the results, and leaves after its last race.
    if (g_netGame.script != NetGameScript::kNone && !g_netGame.leftRace &&
        modes->getCurrentModeName() == "Network") {
        const KyGameMode* mode = modes->getCurrentMode();
        if (mode && mode->isA(&KyNetGameMode::kTypeRecord)) {
            const auto* game = static_cast<const KyNetGameMode*>(mode);
            if (game->getRacesFinished() > g_netGame.racesSeen) {
                g_netGame.racesSeen = game->getRacesFinished();
                g_netGame.resultsWait = 0.0f;
            }
            // On the real clock: game time may be held.
            const KyTickManager* ticks = KyTickManager::instance();
            const float step = ticks ? ticks->getRealStep() : dt;
            if (g_netGame.resultsWait >= 0.0f) g_netGame.resultsWait += step;
            // Where another player's boat and name stand on the screen, on
            // each of the first frames of a race that show them well inside
            // the race view: on a slow machine the lights can go out while
            // the intro's camera or its fade still holds the screen.
            KyBaseGame* race = game->getRaceGame();
            const KyBoatManager* boats = KyBoatManager::instance();
            const KyFadeManager* fade = KyFadeManager::instance();
            const bool raceView = (!boats || !boats->isCinematicCameraPlaying()) && (!fade || fade->getAmount() <= 0.0f);
            if (race && race->getStateMachine().isInState("Game") && raceView) {
                if (g_netGame.boatLines < kScriptBoatLines && KyAppRaceRun::logOtherBoatInView(*race))
                    ++g_netGame.boatLines;
            } else {
                g_netGame.boatLines = 0;
            }
            // Everyone else has gone: a newcomer could still join, but the
            // scripted player leaves, as a player would.
            g_netGame.alone = game->getStateMachine().isInState("WaitingRoom") && net->getPeerCount() == 0
                                  ? g_netGame.alone + step
                                  : 0.0f;
            if (g_netGame.alone > kScriptAloneSeconds) {
                kyLog("net game: alone in the waiting room, leaving the match\n");
                g_netGame.leftRace = true;
                net->leaveMatch();
                return;
            }
            if (g_netGame.resultsWait >= kScriptResultsSeconds) {
                g_netGame.resultsWait = -1.0f;
                if (g_netGame.racesSeen >= g_netGame.races) {
                    kyLog("net game: leaving the match after %d races\n", g_netGame.racesSeen);
                    g_netGame.leftRace = true;
                    net->leaveMatch();
                } else {
                    pressResultsRematch(race);
                }
            }
        }
    }
    if (g_netGame.script == NetGameScript::kNone || !inFrontEnd) return;
    if (g_netGame.done || (g_netGame.matched && net->isDisconnected())) {
        kyLog("net game: in the front end after the match, shutting down\n");
        g_netGame.script = NetGameScript::kNone;
        modes->requestMode("Shutdown");
        return;
    }
    if (!net->isDisconnected()) return;  // a flow is under way
    if (!g_netGame.started) {
        g_netGame.started = true;
        if (g_netGame.script == NetGameScript::kCreate) {
            kyLog("net game: creating a match\n");
            net->createMatch();
        } else {
            kyLog("net game: searching the matches\n");
            ++g_netGame.searches;
            net->refreshMatchList();
        }
        return;
    }
    if (g_netGame.script == NetGameScript::kCreate) {
        kyLog("net game: the match could not be created\n");
        g_netGame.done = true;
        return;
    }
    // Refused (full, closed, gone): the player has seen why in the box.
    if (g_netGame.joining) {
        kyLog("net game: the match could not be joined\n");
        g_netGame.done = true;
        return;
    }
    // Back in Idle after a search or a failed join: join or search again.
    g_netGame.pause += dt;
    if (net->getMatchList().empty() && g_netGame.pause < kSearchPauseSeconds) return;
    g_netGame.pause = 0.0f;
    netGameSearchOrJoin(*net);
}
