#include "KyAppNetGame.h"

#include "KyFrontEndGameMode.h"
#include "KyGameModeManager.h"
#include "KyJsonContainer.h"
#include "KyJsonReader.h"
#include "KyLog.h"
#include "KyNetGameMode.h"
#include "KyOnlineMatchChoice.h"
#include "KyPhotonNetGameManager.h"
#include "KyStartupParams.h"
#include "KyTickManager.h"

#include <memory>

namespace {
enum class NetGameScript { kNone, kCreate, kJoin };

struct NetGameRun {
    NetGameScript script = NetGameScript::kNone;
    bool started = false;
    bool matched = false;
    bool searching = false;
    int searches = 0;
    float pause = 0.0f;
    bool done = false;
    bool leftRace = false;
};

NetGameRun g_netGame;
int g_netGameOwner;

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
    if (KyTickManager* ticks = KyTickManager::instance())
        ticks->registerHandler(&g_netGameOwner, [](float dt) { tick(dt); }, "Network");
}

void KyAppNetGame::uninstall() {
    if (KyTickManager* ticks = KyTickManager::instance()) ticks->unregisterHandlers(&g_netGameOwner);
    if (KyGameModeManager* modes = KyGameModeManager::instance()) modes->setCreator(nullptr);
    KyFrontEndGameMode::setQuickRaceOnFirstVisit(true);
    g_netGame = NetGameRun();
}

void KyAppNetGame::tick(float dt) {
    KyNetGameManager* net = KyNetGameManager::instance();
    KyGameModeManager* modes = KyGameModeManager::instance();
    if (!net || !modes) return;
    const bool inFrontEnd = modes->getCurrentModeName() == "FrontEnd" && modes->getNextModeName().empty();
    // A connected match takes the front end to the online mode.
    if (inFrontEnd && net->isPlaying()) {
        g_netGame.matched = true;
        modes->requestMode("Network");
        return;
    }
    // A scripted run leaves the match once the race has run a while.
    if (g_netGame.script != NetGameScript::kNone && !g_netGame.leftRace &&
        modes->getCurrentModeName() == "Network") {
        const KyGameMode* mode = modes->getCurrentMode();
        if (mode && mode->isA(&KyNetGameMode::kTypeRecord)) {
            const auto* game = static_cast<const KyNetGameMode*>(mode);
            if (game->getStateMachine().isInState("Run") &&
                game->getStateMachine().getTimeInState() > kScriptRaceSeconds) {
                kyLog("net game: leaving the match\n");
                g_netGame.leftRace = true;
                net->leaveMatch();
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
    // Back in Idle after a search or a failed join: join or search again.
    g_netGame.pause += dt;
    if (net->getMatchList().empty() && g_netGame.pause < kSearchPauseSeconds) return;
    g_netGame.pause = 0.0f;
    netGameSearchOrJoin(*net);
}
