/*
 * Runs one player's side of an online match: waiting room, agreement on seeds and track, loading,
 * clock comparison, a common start, the race and the rematch. Each tick polls the conditions, lets
 * the state machine move and then ticks its current state. States repeat their requests on a
 * timer, onMessage files the answers in one PeerInfo per peer, and a state sets its condition once
 * those records agree with the local values. From the agreed seeds, votes and race counter each
 * machine works out track and grid by itself. Points, match seed and race counter carry over
 * between rounds, while endMatch clears the per-race fields.
 */
#include "KyNetGameMode.h"

#include "KyScreenProject.h"

#include "KyAssetFactory.h"
#include "KyAudio.h"
#include "KyBaseGame.h"
#include "KyBoatEntity.h"
#include "KyConfigurationResponseMsg.h"
#include "KyDataUtil.h"
#include "KyGameConfig.h"
#include "KyGameManager.h"
#include "KyGameSetup.h"
#include "KyGameUtil.h"
#include "KyGfxImageMacros.h"
#include "KyGfxSort.h"
#include "KyJsonWriter.h"
#include "KyLevelLoader.h"
#include "KyNetRaceGame.h"
#include "KyProject.h"
#include "KyProjectManager.h"
#include "KyReplicationManager.h"
#include "KySpreadsheetAsset.h"
#include "KyUIScreenEntity.h"
#include "KyUITransitions.h"
#include "KyViewportManager.h"
#include "KyEventManager.h"
#include "KyFadeManager.h"
#include "KyGameServicesManager.h"
#include "KyHash.h"
#include "KyHumanDriverReplicator.h"
#include "KyJsonContainer.h"
#include "KyLog.h"
#include "KyNetGameMsg.h"
#include "KyOnlineMatchChoice.h"
#include "KyParams.h"
#include "KyPauseMenu.h"
#include "KyPopupManager.h"
#include "KyStartMatchMsg.h"
#include "KyStateResponseMsg.h"
#include "KyStorageManager.h"
#include "KySynchronizeResponseMsg.h"
#include "KySys.h"
#include "KyTickManager.h"
#include "KyTimeSyncRequestMsg.h"
#include "KyTimeSyncResponseMsg.h"
#include "KyWaitingRoomResponseMsg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

const KyTypeRecord KyNetGameMode::kTypeRecord = {"KyNetGameMode", &KyGameMode::kTypeRecord};

namespace {
// The hook lives in a function-local static, so it is built on first use, can be set before a mode
// exists and stays in force for later modes.
KyNetGameMode::RacePreparation& racePreparation() {
    static KyNetGameMode::RacePreparation prepare;
    return prepare;
}

double systemNow() {
    const KySys* sys = KySys::instance();
    return sys ? sys->getTime() : 0.0;
}

int32_t networkNow() {
    const KyNetGameManager* net = KyNetGameManager::instance();
    return net ? net->getNetworkTime() : 0;
}

// The machine's clock in ms, as the start and the lights are logged.
unsigned long long machineClockMs() {
    // Dividing by a million turns nanoseconds into milliseconds: a counter of 2,500,000,000 is
    // logged as 2500.
    const KySys* sys = KySys::instance();
    return sys ? (unsigned long long)(sys->getPerformanceCounter() / 1000000u) : 0ull;
}

// The player's own boat, driven by the player or by an autopilot in the
// player's seat.
bool isLocalPlayer(const KyRacer& racer) {
    const KyNetGameManager* net = KyNetGameManager::instance();
    if (!racer.isLocal()) return false;
    if (racer.isHuman()) return true;
    // A local racer without a human driver counts only when it carries this machine's peer id. The
    // empty id is refused first, because it would otherwise equal an empty local id.
    return net && !racer.getNetGameId().empty() && racer.getNetGameId() == net->getLocalPeerId();
}

// Folds both halves of the counter into 31 bits: 0x0000000180000002 gives 0x80000002 + 1 =
// 0x80000003, masked to 3. The top bit must stay clear, because the Reset state sets it to mark
// the seed of a match that has already played a race.
uint32_t performanceSeed() {
    const KySys* sys = KySys::instance();
    const uint64_t counter = sys ? sys->getPerformanceCounter() : 0;
    return (uint32_t(counter) + uint32_t(counter >> 32)) & 0x7FFFFFFFu;
}

// The music fades with the picture.
void followFadeWithMusic() {
    KyGameUtil* util = KyGameUtil::instance();
    if (const KyFadeManager* fade = KyFadeManager::instance(); util && fade) util->setMusicFade(fade->getAmount());
}

// A missing fade manager counts as a finished fade; otherwise the states that wait only for
// FadeManagerInactive would never be left.
bool fadeInactive() {
    const KyFadeManager* fade = KyFadeManager::instance();
    return !fade || fade->getRate() == 0.0f;
}

// A missing storage manager or a member that is not a string gives an empty text, so callers need
// no check of their own.
std::string configText(const char* member) {
    KyStorageManager* storage = KyStorageManager::instance();
    if (!storage) return std::string();
    const KyJsonContainer& v = storage->getGameData()["QuickRaceConfig"][member];
    return v.getType() == KyJsonContainer::kString ? v.asString() : std::string();
}

int32_t configInt(const char* member) {
    KyStorageManager* storage = KyStorageManager::instance();
    if (!storage) return 0;
    const KyJsonContainer& v = storage->getGameData()["QuickRaceConfig"][member];
    return v.getType() == KyJsonContainer::kInt ? v.asInt() : 0;
}

// The config holds a colour as text that the game util looks up. Opaque black is set beforehand
// and is the result when there is no util.
KyColor configColor(const char* member) {
    KyColor c{0, 0, 0, 255};
    if (const KyGameUtil* util = KyGameUtil::instance()) util->lookupColor(configText(member).c_str(), c);
    return c;
}

// The game's rule data: the held sheet or database, else the asset's.
KyJsonContainer netSheet(const char* name) {
    if (const KyGameUtil* util = KyGameUtil::instance()) return util->getSheet(name);
    KyJsonContainer rows;
    KySpreadsheetAsset::readSheet(name, rows);
    return rows;
}

int32_t voteChoices() {
    int32_t n = 0;
    KyGameUtil::loadConstants()["Game"]["NetGameTrackVoteChoices"].getValue(n);
    return n;
}

std::string userName() {
    const KyGameServicesManager* services = KyGameServicesManager::instance();
    return services ? services->getGamerTag() : std::string();
}

void fadeInAt(float seconds) {
    if (KyFadeManager* fade = KyFadeManager::instance()) fade->startFadeIn(seconds);
}

// Null for a missing project as well as for one whose root is no screen; the isA test is what
// makes the static_cast valid.
KyUIScreenEntity* screenRoot(KyProject* project) {
    KyEntity* root = project ? project->getRootEntity() : nullptr;
    return root && root->isA<KyUIScreenEntity>() ? static_cast<KyUIScreenEntity*>(root) : nullptr;
}

// Releases the project and then gives up the reference, through the project manager when there is
// one. The caller's pointer is cleared through the reference parameter, so a second call does
// nothing; the lobby screen and the level rely on that, as several paths unload them.
void unloadProject(KyProject*& project) {
    if (!project) return;
    project->release();
    if (KyProjectManager* projects = KyProjectManager::instance())
        projects->unload(project);
    else
        project->removeRef();
    project = nullptr;
}

// A cell as an int: int as is, 64-bit by its low bits, float truncated,
// anything else 0.
int32_t intCell(const KyJsonContainer& cell) {
    switch (cell.getType()) {
        case KyJsonContainer::kInt: return cell.asInt();
        case KyJsonContainer::kInt64: return int32_t(uint32_t(uint64_t(cell.asInt64())));
        case KyJsonContainer::kFloat: return KyNetGameMsg::truncInt32(double(cell.asFloat()));
        default: return 0;
    }
}
}  // namespace

// Clears what has to be learnt anew for each race and leaves boat, colours, points, difficulty and
// known peers alone. The values matter: -1 is "no vote" for chooseSlot, a startTime of 0 makes
// checkStart wait for this peer, and an empty sample list makes timeSyncTick measure again.
void KyNetGameMode::PeerInfo::resetForRace() {
    synchronized = false;
    configured = false;
    votingClosed = false;
    loaded = false;
    vote = -1;
    chosenTrack = -1;
    clockSamples.clear();
    startTime = 0;
}

void KyNetGameMode::setRacePreparation(RacePreparation prepare) { racePreparation() = std::move(prepare); }

KyNetGameMode::KyNetGameMode() {
    m_events.registerHandler("OnPauseActionGame", [this](const KyParams&) {
        if (m_pauseMenu) m_pauseMenu->pause(kPauseScreen, false, true, 255);
    });
    m_events.registerHandler("OnResumeActionGame", [this](const KyParams&) {
        if (m_pauseMenu) m_pauseMenu->unpause();
    });
    // The invitation is only noted here. It is accepted at the end of exit(), after the present
    // match has been left and its level released.
    m_events.registerHandler("OnInvitationAccepted", [this](const KyParams&) {
        m_acceptInvitationOnExit = true;
        leave();
    });
    m_events.registerHandler("OnNetGameRematch",
                             [this](const KyParams&) { m_fsm.setCondition("RematchRequested", true); });
    // The slot is checked against the shuffled track list, which synchronizeExit fills, so a vote
    // cast before the first list exists is dropped. The last valid vote replaces an earlier one.
    m_events.registerHandler("OnNetGameVote", [this](const KyParams& params) {
        if (params.getSize() <= 0) return;
        KyParams::KyAccessor in(params);
        if (!in.verifyNextType(KyParams::kInt)) return;
        const int32_t slot = in.getInt();
        if (slot >= 0 && slot < int32_t(m_netTracks.size())) m_vote = slot;
    });
    // The manager is kept in m_net so that the destructor unregisters from the same object this
    // mode registered with.
    m_net = KyNetGameManager::instance();
    if (m_net) m_net->addListener(this);
    m_matchSeed = performanceSeed();
    m_difficulty = KyOnlineMatchChoice::getSelectedDifficulty();
    setRaceCounter(0);
    m_timeBase = systemNow();
    buildStates();
}

// The listener goes first, so no message reaches a half-destroyed mode. The autopilot link refers
// to a boat of the race and the race runs on the level, so they are taken down in the order link,
// race, level.
KyNetGameMode::~KyNetGameMode() {
    if (m_net) m_net->removeListener(this);
    while (m_holds > 0) lowerHold();
    m_loader.reset();
    m_autopilotLink.reset();
    if (m_raceGame) {
        m_raceGame->end();
        m_raceGame.reset();
    }
    unloadProject(m_level);
    unloadProject(m_lobbyScreen);
    unloadProject(m_lobbySky);
}

const char* KyNetGameMode::getStateName() const {
    const KyFSM::KyState* s = m_fsm.getCurrentState();
    return s ? s->name.c_str() : "";
}

// The index is the m_gameState that the modes exchange: 0 is set on entering a waiting room, 1 in
// Synchronize, 2 in Begin, 3 in Run and 4 once the player has finished or a rematch begins. Peers
// send the number, so it is clamped: 7 reads as finished.
const char* KyNetGameMode::getNetGameStatusText(int32_t gameState) {
    static const char* const kTexts[5] = {
        "NetGame_WaitRoom_StatusWaiting",       "NetGame_WaitRoom_StatusLoading",
        "NetGame_WaitRoom_StatusSynchronizing", "NetGame_WaitRoom_StatusPlaying",
        "NetGame_WaitRoom_StatusFinished",
    };
    return kTexts[std::clamp(gameState, 0, 4)];
}

// The pointer belongs to m_peerInfos and is valid only until onPeerLeft erases the entry, so look
// it up again rather than keep it.
KyNetGameMode::PeerInfo* KyNetGameMode::findPeerInfo(const std::string& peerId) {
    auto it = m_peerInfos.find(peerId);
    return it == m_peerInfos.end() ? nullptr : it->second.get();
}

// --- The machine

void KyNetGameMode::buildStates() {
    auto add = [this](const char* name, std::function<void()> enter, std::function<void()> exit,
                      std::function<void(float)> tick, bool gameDraw) {
        KyFSM::KyState* s = m_fsm.addState(name);
        s->onEnter = std::move(enter);
        s->onExit = std::move(exit);
        s->onTick = std::move(tick);
        if (gameDraw)
            s->onDraw = [this] {
                if (m_raceGame) m_raceGame->draw();
                if (m_pauseMenu) m_pauseMenu->draw();
            };
    };
    // Shared exit of WaitForOthers, TimeSync and StartMatch. Each of them enters through
    // openWaitBox, which raises one hold, so exactly one is lowered here; a new state using one of
    // the pair needs the other too.
    auto waitExit = [this] {
        closeWaitBox();
        lowerHold();
        if (KyTickManager* t = KyTickManager::instance()) t->setHoldOverride(true);
    };
    // Both waiting rooms run the same functions. They differ through m_firstWaitingRoom and
    // through their transitions: only WaitingRoom leads to Alone, so a player in the first room
    // can go on waiting without peers.
    add("FirstWaitingRoom", [this] { waitingRoomEnter(); }, [this] { waitingRoomExit(); },
        [this](float dt) { waitingRoomTick(dt); }, false);
    add("WaitingRoom", [this] { waitingRoomEnter(); }, [this] { waitingRoomExit(); },
        [this](float dt) { waitingRoomTick(dt); }, false);
    add("SignedOut",
        [this] {
            leave();
            showMessageBox("Signout_Heading", "Signout_Body");
        },
        nullptr, nullptr, false);
    add("Synchronize", [this] { synchronizeEnter(); }, [this] { synchronizeExit(); },
        [this](float dt) { synchronizeTick(dt); }, false);
    add("Configure", [this] { configureEnter(); }, nullptr, [this](float dt) { configureTick(dt); }, false);
    add("ConfigureFade",
        [this] {
            fadeOut();
            if (KyUIScreenEntity* screen = screenRoot(m_lobbyScreen)) KyUITransitions::transitionOut(screen);
        },
        [this] { releaseLobbyScreen(); }, nullptr, false);
    add("LoadLevel", [this] { loadLevelEnter(); }, [this] { loadLevelExit(); },
        [this](float dt) { loadLevelTick(dt); }, false);
    // The add helper returns nothing, so the loading screen's draw is attached to the state added
    // last. This has to stay directly behind the LoadLevel entry, or another state gets it.
    m_fsm.getStates().back()->onDraw = [this] {
        if (m_loader) m_loader->drawLoadingScreen();
    };
    // Fades the race in while game time is held, so nothing on the course moves yet. The hold ends
    // with the fade, and WaitForOthers raises its own through the wait box.
    add("Begin",
        [this] {
            if (KyFadeManager* fade = KyFadeManager::instance()) fade->startFadeIn(-1.0f);
            raiseHold();
            m_gameState = 2;
        },
        [this] {
            lowerHold();
            if (KyTickManager* t = KyTickManager::instance()) t->setHoldOverride(true);
        },
        nullptr, true);
    // Only from here on does this machine answer kLoadedRequest. A peer that asks earlier hears
    // nothing and asks again.
    add("WaitForOthers",
        [this] {
            openWaitBox("NetGame_Waiting_Heading", "NetGame_Waiting_Text");
            m_loaded = true;
        },
        waitExit, [this](float dt) { waitForOthersTick(dt); }, true);
    add("TimeSync", [this] { timeSyncEnter(); }, waitExit, [this](float dt) { timeSyncTick(dt); }, true);
    add("StartMatch", [this] { startMatchEnter(); }, waitExit, [this](float dt) { startMatchTick(dt); }, true);
    add("Alone",
        [this] {
            leave();
            showMessageBox("NetGame_Alone_Heading", "NetGame_Alone_Text");
        },
        nullptr, nullptr, true);
    add("End",
        [this] {
            fadeOut();
            if (KyUIScreenEntity* screen = screenRoot(m_lobbyScreen)) KyUITransitions::transitionOut(screen);
        },
        [this] { releaseLobbyScreen(); }, [](float) { followFadeWithMusic(); }, true);
    add("Run", [this] { runEnter(); }, nullptr, [this](float dt) { raceTick(dt); }, true);
    add("Rematch", [this] { rematchEnter(); }, nullptr, [this](float dt) { rematchTick(dt); }, true);
    // The level is torn down on exit, not on entry, so the race stays drawable until the fade-out
    // has ended.
    add("Reset", [this] { fadeOut(); },
        [this] {
            endMatch();
            // The top bit marks a match that has played: 0x00000005 becomes 0x80000005. A
            // newcomer's seed is at most 0x7FFFFFFF, so the largest seed chosen in synchronizeTick
            // comes from the running match and its track order survives.
            m_matchSeed |= 0x80000000u;
        },
        [](float) { followFadeWithMusic(); }, true);
    add("Exit", nullptr, nullptr, nullptr, false);

    // Each row is source, target and condition; the names must match a state added above and a
    // condition set by this code. ConfigureFade, LoadLevel, Begin and Reset have no Disconnected
    // edge: a loss during them takes effect in the next state that has one.
    static const char* const kTransitions[][3] = {
        {"FirstWaitingRoom", "End", "Disconnected"},
        {"FirstWaitingRoom", "SignedOut", "!SignedIn"},
        {"FirstWaitingRoom", "Synchronize", "AgreementReached"},
        {"WaitingRoom", "End", "Disconnected"},
        {"WaitingRoom", "SignedOut", "!SignedIn"},
        {"WaitingRoom", "Synchronize", "AgreementReached"},
        {"WaitingRoom", "Alone", "EveryoneLeft & !JoinInProgressSupported"},
        {"SignedOut", "End", "Disconnected"},
        {"Synchronize", "End", "Disconnected"},
        {"Synchronize", "SignedOut", "!SignedIn"},
        {"Synchronize", "Configure", "Synchronized"},
        {"Configure", "End", "Disconnected"},
        {"Configure", "SignedOut", "!SignedIn"},
        {"Configure", "ConfigureFade", "Configured"},
        {"ConfigureFade", "LoadLevel", "FadeManagerInactive"},
        {"LoadLevel", "Begin", "LoadLevelFinished"},
        {"Begin", "WaitForOthers", "FadeManagerInactive"},
        {"WaitForOthers", "End", "Disconnected"},
        {"WaitForOthers", "SignedOut", "!SignedIn"},
        {"WaitForOthers", "TimeSync", "EveryoneLoaded"},
        {"TimeSync", "End", "Disconnected"},
        {"TimeSync", "SignedOut", "!SignedIn"},
        {"TimeSync", "StartMatch", "TimeSynchronized"},
        {"StartMatch", "End", "Disconnected"},
        {"StartMatch", "SignedOut", "!SignedIn"},
        {"StartMatch", "Run", "MatchStarted"},
        {"StartMatch", "Alone", "EveryoneLeft & !JoinInProgressSupported"},
        {"Alone", "End", "Disconnected"},
        {"Run", "End", "Disconnected"},
        {"Run", "SignedOut", "!SignedIn"},
        {"Run", "Rematch", "RematchRequested"},
        {"Rematch", "End", "Disconnected"},
        {"Rematch", "SignedOut", "!SignedIn"},
        {"Rematch", "Reset", "Expired"},
        {"Reset", "WaitingRoom", "FadeManagerInactive"},
        {"End", "Exit", "FadeManagerInactive"},
    };
    for (const auto& t : kTransitions) m_fsm.addTransition(t[0], t[1], t[2]);
}

// The pause menu is created before the machine begins, as state draws and event handlers use it.
// The race start is set to 0 so that none is left over from an earlier match.
bool KyNetGameMode::enter() {
    if (KyViewportManager* viewports = KyViewportManager::instance()) {
        viewports->clearLayout();
        viewports->setViewportCount(1);
    }
    m_pauseMenu = std::make_unique<KyPauseMenu>();
    if (KyTickManager* t = KyTickManager::instance()) t->setHoldOverride(true);
    m_fsm.begin();
    if (KyNetGameManager* net = KyNetGameManager::instance()) net->setMatchStartTime(0);
    if (KyStorageManager* storage = KyStorageManager::instance()) {
        KyJsonContainer& data = storage->getGameData();
        // An existing config is kept untouched. Only when none is there is it filled from the
        // profile, with a default boat record standing in when the profile has none for the
        // current boat.
        if (!data.hasMember("QuickRaceConfig")) {
            // The career's boat as the player has painted it.
            const KyGameManager* profile = KyGameManager::instance();
            const std::string boat = profile ? profile->getCurrentBoatName() : std::string();
            const KyGameManager::Boat defaults;
            const KyGameManager::Boat* record = profile ? profile->findBoat(boat) : nullptr;
            if (!record) record = &defaults;
            KyJsonContainer& config = data["QuickRaceConfig"];
            config["BoatName"].putValue(boat);
            config["DriverName"].putValue(profile ? profile->getCurrentDriverName() : std::string());
            config["DecalName"].putValue(record->decalName);
            config["DecalNumber"].putValue(record->decalNumber);
            config["Color1"].putValue(record->color1);
            config["Color2"].putValue(record->color2);
            config["Color3"].putValue(record->color3);
        }
    }
    kyLog("net game: in the online match as peer %s\n",
          KyNetGameManager::instance() ? KyNetGameManager::instance()->getLocalPeerId().c_str() : "-");
    return true;
}

void KyNetGameMode::exit() {
    // The mode can end in the middle of a state, without a transition that would run its exit.
    // Running it by hand closes a wait box and returns its hold, for instance when the mode ends
    // during TimeSync.
    if (KyFSM::KyState* s = m_fsm.getCurrentState())
        if (s->onExit) s->onExit();
    releaseLobbyScreen();
    m_pauseMenu.reset();
    // This must follow the state's own exit, because the exits of Begin and of the waiting states
    // switch the override on again.
    if (KyTickManager* t = KyTickManager::instance()) t->setHoldOverride(false);
    while (m_holds > 0) lowerHold();
    endMatch();
    if (KyViewportManager* viewports = KyViewportManager::instance()) viewports->clearLayout();
    if (KyStorageManager* storage = KyStorageManager::instance())
        storage->getGameData()["InitialScreenStack"].putValue("Main Menu");
    // Last of all, since accepting starts on another match while endMatch above still tears down
    // this one.
    if (m_acceptInvitationOnExit)
        if (KyNetGameManager* net = KyNetGameManager::instance()) net->acceptInvitation();
}

// Polled anew each tick before the machine is evaluated, which also restores them after
// clearConditions. Without a net-game manager the match counts as disconnected, so the mode finds
// its way to End. The peer count leaves out the player, so 0 means alone.
void KyNetGameMode::setConditions() {
    KyNetGameManager* net = KyNetGameManager::instance();
    const KyGameServicesManager* services = KyGameServicesManager::instance();
    m_fsm.setCondition("FadeManagerInactive", fadeInactive());
    m_fsm.setCondition("Disconnected", !net || net->isDisconnected());
    m_fsm.setCondition("EveryoneLeft", !net || net->getPeerCount() == 0);
    m_fsm.setCondition("JoinInProgressSupported", net && net->isJoinInProgressSupported());
    // Without a game-services manager there is nobody to sign out.
    m_fsm.setCondition("SignedIn", !services || services->isSignedIn());
}

std::string KyNetGameMode::tick(float dt) {
    // Requests are repeated on the clock, also while game time is held and
    // dt is 0.
    const double now = systemNow();
    // A negative m_lastTickTime means there was no earlier tick, and dt is used instead. A clock
    // that steps back gives 0, so the resend timer never grows from it.
    m_frameStep = m_lastTickTime >= 0.0 ? float(std::max(0.0, now - m_lastTickTime)) : dt;
    m_lastTickTime = now;
    setConditions();
    // The start is checked before the machine moves, so the race begins in
    // the first frame whose network time reaches it.
    if (m_fsm.isInState("StartMatch")) {
        checkStart();
        m_longestStartFrame = std::max(m_longestStartFrame, m_frameStep);
    }
    const KyFSM::KyState* before = m_fsm.getCurrentState();
    m_fsm.evaluate();
    if (m_fsm.getCurrentState() != before) kyLog("net game: mode state %s\n", getStateName());
    m_fsm.tick(dt);
    if (KyUIScreenEntity* screen = screenRoot(m_lobbyScreen)) {
        // The table is rebuilt before the screen ticks, so the screen works on this frame's rows.
        updateLobbyTable();
        screen->tick(dt, 255);
    }
    return m_fsm.isInState("Exit") ? std::string("FrontEnd") : std::string();
}

void KyNetGameMode::draw() {
    m_fsm.draw();
    if (KyUIScreenEntity* screen = screenRoot(m_lobbyScreen)) screen->draw();
}

// Only asks the manager to leave. The mode stays in its state until the manager reports itself
// disconnected and a Disconnected edge leads to End.
void KyNetGameMode::leave() {
    if (KyNetGameManager* net = KyNetGameManager::instance()) net->leaveMatch();
}

// Counts down by m_frameStep and not by the dt passed in, which is 0 while game time is held.
// States set the timer to 0 on entry, so their first tick sends at once; after that it is due once
// per interval.
bool KyNetGameMode::resendDue(float, float interval) {
    m_resendTimer -= m_frameStep;
    if (m_resendTimer > 0.0f) return false;
    m_resendTimer = interval;
    return true;
}

// m_holds counts the holds this mode has placed on the shared tick manager, so exit and the
// destructor can return just those. The override is switched off with each one; the state exits
// switch it back on.
void KyNetGameMode::raiseHold() {
    KyTickManager* t = KyTickManager::instance();
    if (!t) return;
    t->raiseHoldCount();
    t->setHoldOverride(false);
    ++m_holds;
}

// Does nothing when no hold of this mode is left, so an extra call cannot take away a hold that
// somebody else raised.
void KyNetGameMode::lowerHold() {
    if (m_holds <= 0) return;
    --m_holds;
    if (KyTickManager* t = KyTickManager::instance()) t->lowerHoldCount();
}

// Opens the box, makes the next request due at once and raises a hold. Cancel leaves the match.
// The hold is raised even without a popup manager, so the exit can lower it in either case; id 0
// stands for "no box open".
void KyNetGameMode::openWaitBox(const char* heading, const char* body) {
    m_waitPopupId = 0;
    if (KyPopupManager* popups = KyPopupManager::instance()) {
        KyPopupManager::KyPopupParams params;
        params.typeName = "SimpleWaitB_NetGame";
        params.macros["MB_HEADING"] = heading;
        params.macros["MB_BODY"] = body;
        params.macros["MB_BUTTON_B"] = "Common_Cancel";
        m_waitPopupId = popups->showMessageBox(params, [this](const std::string&) { leave(); });
    }
    m_resendTimer = 0.0f;
    raiseHold();
}

void KyNetGameMode::closeWaitBox() {
    if (KyPopupManager* popups = KyPopupManager::instance())
        if (m_waitPopupId != 0) popups->closePopup(m_waitPopupId);
    m_waitPopupId = 0;
}

void KyNetGameMode::showMessageBox(const char* heading, const char* body) {
    KyPopupManager* popups = KyPopupManager::instance();
    if (!popups) return;
    KyPopupManager::KyPopupParams params;
    params.typeName = "SimpleA";
    params.macros["MB_HEADING"] = heading;
    params.macros["MB_BODY"] = body;
    params.macros["MB_BUTTON_A"] = "Common_OK";
    kyLog("net game: message box %s\n", body);
    popups->showMessageBox(params, nullptr);
}

void KyNetGameMode::fadeOut() {
    if (KyFadeManager* fade = KyFadeManager::instance()) fade->startFadeOut(-1.0f);
}

// The first waiting room calls this each tick, so nothing from a race already under way builds up
// there. The machine's conditions go too; setConditions puts the polled ones back before the next
// evaluate.
void KyNetGameMode::resetPeerStates() {
    m_votingClosed = false;
    for (auto& [id, info] : m_peerInfos) info->resetForRace();
    m_fsm.clearConditions();
}

// Mutes the sound, takes the level down and turns the volume up again at the end, with an audio
// update on either side so that both settings are applied. Points are kept, because the next race
// builds on them.
void KyNetGameMode::endMatch() {
    if (KyGfxSort* sort = KyGfxSort::instance()) sort->flush();
    KyAudio* audio = KyAudio::instance();
    if (audio) {
        audio->setMasterVolume(0.0f);
        audio->update();
    }
    if (KyGameUtil* util = KyGameUtil::instance()) util->stopMusic();
    releaseLevel();
    m_votingClosed = false;
    m_loaded = false;
    for (auto& [id, info] : m_peerInfos) {
        info->resetForRace();
        // resetForRace leaves the game state alone, so it is put back to waiting here; otherwise
        // the lobby table would show the last race's state until the peer answers again.
        info->gameState = 0;
    }
    // Without this, Expired or AgreementReached from the last round would still be true and push
    // the next round through its states at once.
    m_fsm.clearConditions();
    if (audio) {
        audio->update();
        audio->setMasterVolume(1.0f);
    }
    if (KyEventManager* events = KyEventManager::instance())
        events->broadcast("OnGameServicesRecordHeroStats", KyParams());
}

// The link goes before the race and the race before the level, as each uses the next. ResultData
// is removed only when there was a race game.
void KyNetGameMode::releaseLevel() {
    m_autopilotLink.reset();
    if (m_raceGame) {
        if (KyStorageManager* storage = KyStorageManager::instance())
            storage->getGameData().removeMember("ResultData");
        m_raceGame->end();
        m_raceGame.reset();
    }
    unloadProject(m_level);
}

// --- Macros and the lobby

std::string KyNetGameMode::getMacroText(const char* name) const {
    const auto it = m_macroTexts.find(name);
    return it == m_macroTexts.end() ? std::string() : it->second;
}

// Macros are set when their text changes, so the log holds each text once.
void KyNetGameMode::showTextMacro(const char* name, const std::string& text) {
    auto it = m_macroTexts.find(name);
    if (it != m_macroTexts.end() && it->second == text) return;
    m_macroTexts[name] = text;
    setTextMacro(name, text);
}

void KyNetGameMode::showImageMacro(const char* name, const std::string& texture) {
    auto it = m_imageMacros.find(name);
    if (it != m_imageMacros.end() && it->second == texture) return;
    m_imageMacros[name] = texture;
    if (KyGfxImageMacros* images = KyGfxImageMacros::instance())
        images->setMacroTextureAsset(name, texture.c_str());
}

std::string KyNetGameMode::formatTimer(float seconds) {
    const int64_t ms = KyNetGameMsg::truncInt64(double(seconds) * 1000.0);
    const int64_t whole = ms / 1000;
    char text[32];
    std::snprintf(text, sizeof text, "%s%d:%02d", whole < 0 ? "-" : "", int(std::llabs(whole) / 60),
                  int(std::llabs(whole) % 60));
    return text;
}

// Values outside 0 to 2 are left out of both sum and count, so {0, 2, 2, -1} is 4 / 3 = 1.33 and
// gives 1. With nothing valid the middle difficulty, 1, is returned, which also avoids a division
// by zero.
int32_t KyNetGameMode::averageDifficulty(const std::vector<int32_t>& values) {
    int32_t count = 0, sum = 0;
    for (int32_t v : values)
        if (v >= 0 && v <= 2) ++count, sum += v;
    if (count == 0) return 1;
    return KyNetGameMsg::roundInt32(double(sum) / double(count));
}

int32_t KyNetGameMode::computeDifficulty() const {
    std::vector<int32_t> values{m_difficulty};
    for (const auto& [id, info] : m_peerInfos) values.push_back(info->difficulty);
    return averageDifficulty(values);
}

void KyNetGameMode::updateDifficultyMacros() {
    const int32_t d = computeDifficulty();
    char name[64];
    std::snprintf(name, sizeof name, "UI/SelectionIcons/Difficulty_%d", int(d));
    showImageMacro("UIMacro/NetGameDifficulty", name);
    std::snprintf(name, sizeof name, "Difficulty_%d", int(d));
    showTextMacro("NETGAME_DIFFICULTY", localise(name));
}

void KyNetGameMode::updateSelectedTrackMacro() {
    // The sheet is read only when the choice changes, since configureTick calls this each tick.
    if (m_chosenTrack == m_shownTrack) return;
    m_shownTrack = m_chosenTrack;
    const KyJsonContainer tracks = netSheet("Tracks");
    std::string track;
    // Track indices start at 0 below the sheet's heading row, so track 3 is row 4.
    // shuffleNetTracks makes the same shift the other way.
    if (m_chosenTrack >= 0) KyGameUtil::sheetCell(tracks, tracks[m_chosenTrack + 1], "Track").getValue(track);
    showImageMacro("UIMacro/SelectedTrack", "UI/SelectionIcons/Track_" + track);
}

// Row 0 is the player and peer i is row i + 1, so two peers make three rows. Clearing first keeps
// cells of a departed peer out of the row that now belongs to another.
void KyNetGameMode::updateLobbyTable() {
    KyStorageManager* storage = KyStorageManager::instance();
    KyNetGameManager* net = KyNetGameManager::instance();
    if (!storage || !net) return;
    KyJsonContainer& data = storage->getGameData();
    KyJsonContainer& table = data["NetGameLobbyTable"];
    table.clear();
    table.resize(net->getPeerCount() + 1);
    KyJsonContainer& me = table[0];
    me["Highlight"].putValue(true);
    me["Name"].putValue(userName());
    std::string boat = configText("BoatName");
    if (boat.empty())
        if (const KyGameManager* profile = KyGameManager::instance()) boat = profile->getCurrentBoatName();
    me["Boat"].putValue(boat);
    me["Points"].putValue(m_points);
    me["DecalName"].putValue(configText("DecalName"));
    me["DecalNumber"].putValue(configInt("DecalNumber"));
    KyDataUtil::putValue(me["Color1"], configColor("Color1"));
    KyDataUtil::putValue(me["Color2"], configColor("Color2"));
    KyDataUtil::putValue(me["Color3"], configColor("Color3"));
    me["GameState"].putValue(m_gameState);
    me["NetGameId"].putValue(net->getLocalPeerId());
    me["Platform"].putValue("Steam");
    for (int32_t i = 0; i < net->getPeerCount(); ++i) {
        const KyNetGameManager::Peer* peer = net->getPeer(i);
        KyJsonContainer& row = table[i + 1];
        row["Name"].putValue(peer->name);
        row["NetGameId"].putValue(peer->id);
        const PeerInfo* info = findPeerInfo(peer->id);
        // A peer that has not been admitted yet has no PeerInfo; it is listed with name and id
        // only.
        if (!info) continue;
        row["Boat"].putValue(info->boatName);
        row["Points"].putValue(info->points);
        row["DecalName"].putValue(info->decalName);
        row["DecalNumber"].putValue(info->decalNumber);
        KyDataUtil::putValue(row["Color1"], info->colors[0]);
        KyDataUtil::putValue(row["Color2"], info->colors[1]);
        KyDataUtil::putValue(row["Color3"], info->colors[2]);
        row["GameState"].putValue(info->gameState);
        row["TimeInGame"].putValue(info->timeInGame);
        row["Platform"].putValue(peer->platform);
    }
}

// Does nothing while a lobby screen is loaded, so that screen has to be released before a
// different one can be shown.
void KyNetGameMode::loadScreen(const char* name) {
    if (m_lobbyScreen) return;
    KyProjectManager* projects = KyProjectManager::instance();
    if (!projects) return;
    // Without a level loaded nothing else draws above the horizon.
    if (!m_lobbySky && KyScreenProject::exists(kLobbySky)) {
        m_lobbySky = projects->load(kLobbySky);
        if (m_lobbySky) m_lobbySky->initialize();
    }
    m_lobbyScreen = projects->load(name);
    if (!m_lobbyScreen) return;
    m_lobbyScreen->initialize();
    if (KyUIScreenEntity* screen = screenRoot(m_lobbyScreen)) KyUITransitions::transitionIn(screen);
}

void KyNetGameMode::releaseLobbyScreen() {
    unloadProject(m_lobbyScreen);
    unloadProject(m_lobbySky);
}

// --- Waiting room

void KyNetGameMode::waitingRoomEnter() {
    kyLog("net game: %s opens at machine clock %llu ms\n", m_firstWaitingRoom ? "FirstWaitingRoom" : "WaitingRoom",
          machineClockMs());
    loadScreen(m_firstWaitingRoom ? kFirstLobbyScreen : kLobbyScreen);
    fadeInAt(0.0f);
    // The vote starts with its full time, and a resend timer of 0 sends the first requests on the
    // first tick.
    m_voteTimer = kVoteSeconds;
    m_gameState = 0;
    m_resendTimer = 0.0f;
    m_inLobby = true;
    // The race game sets the timer too: every macro is shown afresh.
    m_macroTexts.clear();
    m_imageMacros.clear();
    m_shownTrack = -1;
    showTextMacro("NETGAME_TIMER_LABEL", "");
    showTextMacro("NETGAME_TIMER", "");
}

void KyNetGameMode::waitingRoomExit() {
    m_firstWaitingRoom = false;
    m_inLobby = false;
    if (KyEventManager* events = KyEventManager::instance()) events->broadcast("OnNetGameVotingClosed", KyParams());
}

// A PeerInfo is made only for a peer that has sent a message, because the later states wait for an
// answer from each entry and a silent peer would hold them up. The manager's admitted mark is set
// whether or not the peer has been heard.
void KyNetGameMode::admitPeer(const std::string& id) {
    KyNetGameManager* net = KyNetGameManager::instance();
    if (!findPeerInfo(id) && m_heardFrom.count(id)) m_peerInfos[id] = std::make_unique<PeerInfo>();
    if (KyNetGameManager::Peer* peer = net ? net->findPeer(id) : nullptr) peer->admitted = 1;
}

// Once voting has closed, a peer is admitted only if somebody already known lists it. If A knows
// B, and B knows A and C, then A takes in C as well; so the lists grow together and agreementHolds
// can become true.
void KyNetGameMode::admitKnownPeers() {
    KyNetGameManager* net = KyNetGameManager::instance();
    if (!net) return;
    for (int32_t i = 0; i < net->getPeerCount(); ++i) {
        const std::string id = net->getPeer(i)->id;
        const uint32_t hash = hashFnv32(id.c_str());
        for (const auto& [other, info] : m_peerInfos)
            if (info->knownPeers.count(hash)) {
                admitPeer(id);
                // Leaving the loop right here is required: admitPeer may just have inserted into
                // the map being walked.
                break;
            }
    }
}

// True when each known peer has closed its vote and its list is the same group seen from its side:
// as many entries as ours, with the other peers and us among them. With three players we hold two
// records, and each peer must list two hashes, ours and the third player's. Without peers there is
// no agreement.
bool KyNetGameMode::agreementHolds() const {
    const KyNetGameManager* net = KyNetGameManager::instance();
    const uint32_t me = hashFnv32(net ? net->getLocalPeerId().c_str() : "");
    bool agree = !m_peerInfos.empty();
    for (const auto& [a, infoA] : m_peerInfos) {
        bool ok = agree && infoA->votingClosed && infoA->knownPeers.size() == m_peerInfos.size();
        for (const auto& [b, infoB] : m_peerInfos)
            if (b != a && !infoA->knownPeers.count(hashFnv32(b.c_str()))) ok = false;
        agree = ok && infoA->knownPeers.count(me) != 0;
    }
    return agree;
}

void KyNetGameMode::updateTimerMacros() {
    KyNetGameManager* net = KyNetGameManager::instance();
    if (m_peerInfos.empty()) {
        showTextMacro("NETGAME_TIMER_LABEL", "");
        showTextMacro("NETGAME_TIMER", "");
        return;
    }
    if (!m_firstWaitingRoom) {
        // formatTimer cuts fractions off, so the added second makes the countdown round up: with
        // 14.3 seconds left it shows "0:15". It drops to "0:00" when voting closes.
        showTextMacro("NETGAME_TIMER", formatTimer(m_votingClosed ? 0.0f : m_voteTimer + 1.0f));
        showTextMacro("NETGAME_TIMER_LABEL", localise("NetGame_WaitRoom_Timer_Voting"));
        return;
    }
    // Waiting for a race under way: how long the others have raced.
    float racing = 0.0f;
    for (int32_t i = 0; net && i < net->getPeerCount(); ++i)
        if (const PeerInfo* info = findPeerInfo(net->getPeer(i)->id)) racing = std::max(racing, info->timeInGame);
    showTextMacro("NETGAME_TIMER", formatTimer(racing));
    showTextMacro("NETGAME_TIMER_LABEL", localise("NetGame_WaitRoom_Timer_Racing"));
}

void KyNetGameMode::waitingRoomTick(float dt) {
    KyNetGameManager* net = KyNetGameManager::instance();
    if (!net) return;
    // While others may still be racing, the peers' race state is wiped each tick. The room turns
    // into a normal one when there is at least one peer and each peer reports being in the lobby;
    // the machine stays in FirstWaitingRoom, but the flag now lets the vote run.
    if (m_firstWaitingRoom) {
        resetPeerStates();
        bool everyoneInLobby = net->getPeerCount() > 0;
        for (int32_t i = 0; i < net->getPeerCount(); ++i)
            everyoneInLobby = everyoneInLobby && net->getPeer(i)->inLobby;
        if (everyoneInLobby) m_firstWaitingRoom = false;
    }
    if (resendDue(dt, kResendSeconds)) {
        sendNetGameModeSignal(nullptr, 0, KyNetGameMsg::kStateRequest, false);
        std::vector<KyNetGameManager::Peer*> to;
        for (const auto& [id, info] : m_peerInfos) {
            // Caps the number of peers asked in one round. Asked are those in the lobby and those
            // whose boat is still unknown, so a racing peer is left in peace once its details have
            // arrived.
            if (to.size() >= kMaxWaitingRoomRequests) break;
            KyNetGameManager::Peer* peer = net->findPeer(id);
            if (peer && (peer->inLobby || info->boatName.empty())) to.push_back(peer);
        }
        if (!to.empty())
            sendNetGameModeSignal(to.data(), int32_t(to.size()), KyNetGameMsg::kWaitingRoomRequest, false);
    }
    // The countdown starts over for as long as there is nobody to vote with or the first room
    // still waits.
    if (m_peerInfos.empty() || m_firstWaitingRoom) m_voteTimer = kVoteSeconds;
    m_voteTimer -= dt;
    // During the vote each peer in the match is admitted. Afterwards the group may only be
    // completed from the peers' lists, because a newcomer admitted at will would keep breaking the
    // agreement.
    if (m_voteTimer > 0.0f || m_firstWaitingRoom) {
        for (int32_t i = 0; i < net->getPeerCount(); ++i) admitPeer(net->getPeer(i)->id);
    } else {
        m_votingClosed = true;
        admitKnownPeers();
        if (agreementHolds()) m_fsm.setCondition("AgreementReached", true);
    }
    updateDifficultyMacros();
    updateTimerMacros();
}

// --- Synchronize and Configure

void KyNetGameMode::setRaceCounter(int32_t counter) {
    m_raceCounter = counter;
    if (KyGameUtil* util = KyGameUtil::instance()) util->setVoteCycle(counter);
}

// Draws a new race seed for each round, here with all 32 bits. It is only a proposal, as
// synchronizeTick replaces it with the largest one in the group.
void KyNetGameMode::synchronizeEnter() {
    m_resendTimer = 0.0f;
    const KySys* sys = KySys::instance();
    const uint64_t counter = sys ? sys->getPerformanceCounter() : 0;
    m_raceSeed = uint32_t(counter) + uint32_t(counter >> 32);
    m_gameState = 1;
    m_inLobby = true;
}

void KyNetGameMode::synchronizeTick(float dt) {
    if (resendDue(dt, kResendSeconds)) {
        sendNetGameModeSignal(nullptr, 0, KyNetGameMsg::kStateRequest, false);
        sendNetGameModeSignal(nullptr, 0, KyNetGameMsg::kSynchronizeRequest, false);
    }
    admitKnownPeers();
    bool all = true;
    for (const auto& [id, info] : m_peerInfos) all = all && info->synchronized;
    // Values are merged only when each peer has answered. Taking the maximum needs no leader: with
    // race seeds 5, 9 and 7 each machine arrives at 9 by itself, whatever the order of the
    // answers. The adopted values go out with our next answers.
    if (all) {
        uint32_t counter = uint32_t(m_raceCounter);
        uint32_t raceSeed = m_raceSeed;
        uint32_t matchSeed = m_matchSeed;
        bool fromReserved = false;
        for (const auto& [id, info] : m_peerInfos) {
            counter = std::max(counter, info->raceNumber);
            raceSeed = std::max(raceSeed, info->raceSeed);
            // A peer with a non-zero reserved value decides the match seed; the maximum is then
            // not used for it.
            if (info->reserved != 0) {
                fromReserved = true;
                matchSeed = info->matchSeed;
            }
        }
        if (!fromReserved)
            for (const auto& [id, info] : m_peerInfos) matchSeed = std::max(matchSeed, info->matchSeed);
        setRaceCounter(int32_t(counter));
        m_raceSeed = raceSeed;
        m_matchSeed = matchSeed;
        m_difficulty = computeDifficulty();
    }
    // Adopting the values is not enough: each peer must have reported the very same ones back.
    // Without peers the test passes, so a player left alone is not stuck here.
    bool agree = true;
    for (const auto& [id, info] : m_peerInfos)
        agree = agree && info->synchronized && info->difficulty == m_difficulty &&
                info->raceNumber == uint32_t(m_raceCounter) && info->raceSeed == m_raceSeed &&
                info->matchSeed == m_matchSeed;
    // Even with instant agreement the state lasts longer than kSynchronizeSeconds.
    if (agree && m_fsm.getTimeInState() > kSynchronizeSeconds) m_fsm.setCondition("Synchronized", true);
    updateDifficultyMacros();
}

// Collects the tracks whose "Net Game" cell is filled and puts them in an order that depends only
// on the seed, so machines with the same sheet and seed get the same list. Rows 1, 2 and 4 give
// tracks 0, 1 and 3; the permutation 2, 0, 1 then makes them 3, 0, 1. A sheet without the column
// gives an empty list.
std::vector<int32_t> KyNetGameMode::shuffleNetTracks(const KyJsonContainer& tracks, uint32_t matchSeed) {
    std::vector<int32_t> found;
    const int column = KyGameUtil::findSheetColumn(tracks, "Net Game");
    for (int r = 1; column >= 0 && r < tracks.size(); ++r) {
        const KyJsonContainer& cell = tracks[r][column];
        const bool empty = cell.getType() == KyJsonContainer::kNull ||
                           (cell.getType() == KyJsonContainer::kString && cell.asString().empty());
        if (!empty) found.push_back(r - 1);
    }
    if (found.empty()) return found;
    KyRand shuffle{int32_t(matchSeed)};
    std::vector<int> order;
    shuffle.makePermutation(int(found.size()), order);
    std::vector<int32_t> out;
    for (int i : order) out.push_back(found[size_t(i)]);
    return out;
}

// Runs on exit because the seeds are settled only now. Both generators start from the shared race
// seed, so equal calls give equal numbers on each machine; an extra draw on one machine alone
// would break that.
void KyNetGameMode::synchronizeExit() {
    m_rand.reseed(int32_t(m_raceSeed));
    KyRand::netGame().reseed(int32_t(m_raceSeed));
    m_netTracks = shuffleNetTracks(netSheet("Tracks"), m_matchSeed);
    if (KyGameUtil* util = KyGameUtil::instance()) util->getTrackVotes() = m_netTracks;
    m_inLobby = false;
}

int32_t KyNetGameMode::getTrackVoteChoice(int32_t slot) const {
    return KyGameUtil::trackVoteChoice(m_netTracks, voteChoices(), m_raceCounter, slot);
}

int32_t KyNetGameMode::chooseSlot(const std::vector<int32_t>& votes, int32_t n, float pick) {
    std::vector<int32_t> kept;
    for (int32_t v : votes) {
        if (kept.size() >= kMaxVotes) break;
        if (v >= 0 && v < n) kept.push_back(v);
    }
    // Each machine collects the votes in its own order, with its own vote last. Sorting makes the
    // list the same everywhere, so the same pick hits the same vote.
    std::sort(kept.begin(), kept.end());
    if (!kept.empty()) {
        const int32_t k = int32_t(kept.size());
        // Each vote is one ticket, so a slot named twice is twice as likely. Votes -1, 2, 0, 2
        // with three slots leave 0, 2, 2; a pick of 0.5 gives index 1 and so slot 2.
        return kept[size_t(std::max(0, std::min(k - 1, KyNetGameMsg::truncInt32(double(k) * double(pick)))))];
    }
    // Without a valid vote the pick is spread over the offered slots: three slots and 0.5 give
    // slot 1. The bounds keep the result at 0 when n is 0.
    return std::max(0, std::min(n - 1, KyNetGameMsg::truncInt32(double(n) * double(pick))));
}

// Worked out afresh on each call from the votes known so far, so the result may change until the
// last peer's vote has arrived. The player's own vote is added to the peers' votes, and chooseSlot
// drops -1.
int32_t KyNetGameMode::chooseTrack() const {
    const int32_t n = std::min(voteChoices(), int32_t(m_netTracks.size()));
    std::vector<int32_t> votes;
    for (const auto& [id, info] : m_peerInfos) votes.push_back(info->vote);
    votes.push_back(m_vote);
    return getTrackVoteChoice(chooseSlot(votes, n, m_pickNumber));
}

void KyNetGameMode::configureEnter() {
    m_resendTimer = 0.0f;
    // Drawn once on entry, as the first number after the reseeding. Drawing it in the tick would
    // move the choice from frame to frame, and machines with different frame rates would never
    // agree.
    m_pickNumber = m_rand.rand();
}

void KyNetGameMode::configureTick(float dt) {
    if (resendDue(dt, kResendSeconds)) {
        sendNetGameModeSignal(nullptr, 0, KyNetGameMsg::kStateRequest, false);
        sendNetGameModeSignal(nullptr, 0, KyNetGameMsg::kConfigurationRequest, false);
    }
    m_chosenTrack = chooseTrack();
    updateSelectedTrackMacro();
    bool all = true;
    // An answer alone does not do: the peer must name the track chosen here, which shows that it
    // has counted the same votes.
    for (const auto& [id, info] : m_peerInfos) all = all && info->configured && info->chosenTrack == m_chosenTrack;
    if (all) m_fsm.setCondition("Configured", true);
}

// --- The level

std::vector<std::string> KyNetGameMode::gridOrder(std::vector<std::string> ids, int32_t raceCounter) {
    // Sorting by the hash of the id gives one order on each machine, however the ids were
    // collected. The rotation below then moves the first place on by one with each race: A, B, C
    // with counter 4 starts at 4 % 3 = 1 and becomes B, C, A.
    std::stable_sort(ids.begin(), ids.end(), [](const std::string& a, const std::string& b) {
        return hashFnv64(a.c_str()) < hashFnv64(b.c_str());
    });
    std::vector<std::string> out;
    const int64_t n = int64_t(ids.size());
    for (int64_t i = 0; i < n; ++i) {
        int64_t at = (int64_t(raceCounter) + i) % n;
        // The remainder of a negative counter is negative in C++: -1 with three ids gives -1,
        // which is moved up to 2.
        if (at < 0) at += n;
        out.push_back(ids[size_t(at)]);
    }
    return out;
}

// Turns the agreement into the input of the race: boats in grid order under "GameData", and track
// and laps in the game config. Grid and track must be read before the race counter is advanced
// near the end.
void KyNetGameMode::buildGameData() {
    KyStorageManager* storage = KyStorageManager::instance();
    KyNetGameManager* net = KyNetGameManager::instance();
    const std::string localId = net ? net->getLocalPeerId() : std::string();
    std::vector<std::string> ids{localId};
    for (const auto& [id, info] : m_peerInfos) ids.push_back(id);
    const std::vector<std::string> order = gridOrder(ids, m_raceCounter);
    const KyGameUtil* util = KyGameUtil::instance();
    const int32_t statLevel = util ? util->getMaxStatLevelForDifficulty(m_difficulty) : 0;
    if (storage) {
        KyJsonContainer& gameData = storage->getGameData()["GameData"];
        gameData.clear();
        KyJsonContainer& boats = gameData["Boats"];
        boats.resize(int(order.size()));
        for (size_t i = 0; i < order.size(); ++i) {
            KyJsonContainer& props = boats[int(i)]["Properties"];
            // Null marks the player's own place, which is filled from the local config; the other
            // ids come from m_peerInfos and are found there.
            const PeerInfo* info = order[i] == localId ? nullptr : findPeerInfo(order[i]);
            if (!info) {
                KyGameSetup::fillBoatFromQuickRaceConfig(m_difficulty, props);
                props["DisplayName"].putValue(userName());
            } else {
                props["DriverType"].putValue("Remote");
                props["Boat"].putValue(info->boatName);
                props["Driver"].putValue(info->driverName);
                props["DecalName"].putValue(info->decalName);
                props["DecalNumber"].putValue(info->decalNumber);
                for (int c = 0; c < 3; ++c) {
                    char key[8];
                    std::snprintf(key, sizeof key, "Color%d", c + 1);
                    KyDataUtil::putValue(props[key], info->colors[c]);
                }
                // Remote boats get the stat level of the agreed difficulty, not a figure sent by
                // the peer.
                for (const char* stat : {"Accel", "Speed", "Handling", "Boost"}) props[stat].putValue(statLevel);
                const KyNetGameManager::Peer* peer = net ? net->findPeer(order[i]) : nullptr;
                props["DisplayName"].putValue(peer ? peer->name : std::string());
            }
            props["NetGameId"].putValue(order[i]);
        }
    }
    const KyJsonContainer tracks = netSheet("Tracks");
    const KyJsonContainer& row = tracks[m_chosenTrack + 1];
    std::string track;
    const KyJsonContainer& trackCell = KyGameUtil::sheetCell(tracks, row, "Track");
    if (trackCell.getType() == KyJsonContainer::kString) track = trackCell.asString();
    int32_t laps = intCell(KyGameUtil::sheetCell(tracks, row, "Laps"));
    // The hook is called after the boats have been written and before the lap count goes into the
    // config.
    if (racePreparation() && storage) racePreparation()(laps, storage->getGameData()["GameData"]);
    KyGameConfig& config = KyGameConfig::current();
    // The reset comes first, because the fields of this race are set on top of it.
    config.resetForOnlineRace();
    config.projectAsset = "Games/" + track + "_Race";
    config.trackName = track;
    config.gameType = "Race";
    config.lapCount = laps;
    std::string grid;
    for (const std::string& id : order) grid += (grid.empty() ? "" : ",") + id;
    // What every player of the race must have agreed on, in one line.
    kyLog("net game: agreed race %d: track %s, %d laps, difficulty %d, match seed %08x, race seed %08x, grid %s\n",
          m_raceCounter, track.c_str(), laps, m_difficulty, m_matchSeed, m_raceSeed, grid.c_str());
    // The players by grid place, with the names they race under.
    std::string players;
    for (size_t i = 0; i < order.size(); ++i) {
        const KyNetGameManager::Peer* peer = net && order[i] != localId ? net->findPeer(order[i]) : nullptr;
        const std::string name = order[i] == localId ? userName() : peer ? peer->name : std::string();
        players += (i ? ", " : "") + std::to_string(i + 1) + ". " + name + " (peer " + order[i] + ")";
    }
    kyLog("net game: race %d grid: %s\n", m_raceCounter, players.c_str());
    // The number of this race is kept for the result log, since the counter moves on at once:
    // while race 4 is loaded, the counter that synchronisation will compare next is already 5.
    m_loadedRace = m_raceCounter;
    setRaceCounter(m_raceCounter + 1);
    if (storage) {
        KyJsonWriter writer;
        writer.configCompact(true);
        std::string text;
        writer.saveToString(storage->getGameData()["GameData"], text);
        kyLog("net game: GameData %s\n", text.c_str());
    }
}

void KyNetGameMode::loadLevelEnter() {
    // While this is set, onMessage drops what arrives. Peers repeat their requests, so they are
    // answered after loading.
    m_loading = true;
    buildGameData();
    // Without an asset system (the mode's own tests) there is no level to
    // load and the race runs without one.
    if (!KyAssetFactory::instance()) return;
    m_loader = std::make_unique<KyLevelLoader>("net game");
    if (!m_loader->start(KyGameConfig::current().projectAsset)) {
        // The agreed course is not in this content: nothing to race on.
        kyLog("net game: error: the course %s is missing; leaving the match\n",
              KyGameConfig::current().projectAsset.c_str());
        if (KyNetGameManager* net = KyNetGameManager::instance()) net->showError("NetGame_Error_Unknown");
        leave();
    }
}

void KyNetGameMode::loadLevelTick(float dt) {
    // Without a loader, as when there is no asset system, loading counts as finished on the first
    // tick.
    if (!m_loader || m_loader->loadSlice(dt)) m_fsm.pulseCondition("LoadLevelFinished");
}

// Takes the level over from the loader, then builds the race in a fixed order: create, load the
// boats from GameData, begin. Only then do racers exist that can be given their points and, for an
// autopilot, a link.
void KyNetGameMode::loadLevelExit() {
    if (m_loader) {
        m_level = m_loader->finish();
        m_loader.reset();
    }
    KyGameConfig& config = KyGameConfig::current();
    if (m_level && config.gameType == "Race") {
        m_raceGame = std::make_unique<KyNetRaceGame>(m_level, &config);
        KyStorageManager* storage = KyStorageManager::instance();
        m_raceGame->load(storage ? storage->getGameData()["GameData"] : KyJsonContainer::null);
        m_raceGame->begin();
    }
    if (KyAssetFactory* factory = KyAssetFactory::instance()) factory->releasePreloadedAssets();
    KyNetGameManager* net = KyNetGameManager::instance();
    m_resultsLogged = false;
    for (int32_t i = 0; m_raceGame && i < m_raceGame->getRacerCount(); ++i) {
        KyRacer& racer = m_raceGame->getRacer(i);
        const std::string id = racer.getNetGameId();
        if (net && id == net->getLocalPeerId()) {
            // The race starts from the points earned so far; rematchEnter reads the new total back
            // from the racer. Peers get theirs in the same way below.
            racer.race.basePoints = m_points;
            // A human driver keeps its own link to the other machines.
            KyBoatEntity* boat = racer.getBoatEntity();
            KyReplicationManager* replication = KyReplicationManager::instance();
            if (boat && replication && !racer.isHuman() && racer.isLocal())
                m_autopilotLink = std::make_unique<KyHumanDriverReplicator>(
                    *boat, *replication, KyHumanDriverReplicator::driverReplicationId(id));
        } else if (const PeerInfo* info = findPeerInfo(id)) {
            racer.race.basePoints = info->points;
        }
    }
    if (KyStorageManager* storage = KyStorageManager::instance()) storage->save(true);
    if (KyGameUtil* util = KyGameUtil::instance()) util->playMusic(1);
    if (m_raceGame)
        kyLog("net game: %s loaded, %d racers\n", config.projectAsset.c_str(), int(m_raceGame->getRacerCount()));
    // Cleared last, so messages are handled again only when the race stands.
    m_loading = false;
}

// --- Loaded, clocks and start

void KyNetGameMode::waitForOthersTick(float dt) {
    if (resendDue(dt, kResendSeconds)) sendNetGameModeSignal(nullptr, 0, KyNetGameMsg::kLoadedRequest, false);
    bool all = true;
    for (const auto& [id, info] : m_peerInfos) all = all && info->loaded;
    m_fsm.setCondition("EveryoneLoaded", all);
}

// Marks each peer's clock as unknown again. onStartMatch ignores start times from such a peer, so
// none is converted with the offset of an earlier race.
void KyNetGameMode::timeSyncEnter() {
    openWaitBox("NetGame_TimeSync_Heading", "NetGame_TimeSync_Text");
    if (KyNetGameManager* net = KyNetGameManager::instance())
        for (const auto& [id, info] : m_peerInfos)
            if (KyNetGameManager::Peer* peer = net->findPeer(id)) peer->clockSynchronised = 0;
}

// Estimates one peer's latency and clock offset from several round trips, leaving out those far
// from the median. Halved trips of 20, 22, 24 and 100 ms have the median 24 and a deviation of 38,
// so 100 is dropped and the latency is 66 / 3 = 22. False means there was no usable sample, and
// out is then unchanged.
bool KyNetGameMode::filterClockSamples(const std::vector<ClockSample>& samples, ClockEstimate& out) {
    if (samples.empty()) return false;
    struct Entry {
        int32_t roundTrip;
        uint32_t half;
        const ClockSample* sample;
    };
    std::vector<Entry> entries;
    for (const ClockSample& s : samples) {
        // Subtracting as unsigned and reading the result as signed survives a wrap of the clock:
        // sent at 0xFFFFFFF0 and received at 0x10 is 32 ms.
        const int32_t roundTrip = int32_t(s.received - s.sent);
        if (roundTrip < 0) continue;
        entries.push_back({roundTrip, uint32_t(roundTrip) >> 1, &s});
    }
    if (entries.empty()) return false;
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.roundTrip < b.roundTrip; });
    // With an even count this is the upper of the two middle entries.
    const uint32_t median = entries[entries.size() / 2].half;
    // Halves are below 2^30, so each square is below 2^60 and the sum of a
    // handful of them fits easily.
    int64_t squares = 0;
    for (const Entry& e : entries) {
        const int64_t d = int64_t(e.half) - int64_t(median);
        squares += d * d;
    }
    const float variance = float(squares) / float(entries.size());
    const uint32_t deviation = uint32_t(KyNetGameMsg::truncInt32(std::sqrt(double(variance))));
    int64_t halves = 0, offsets = 0;
    int32_t kept = 0;
    for (const Entry& e : entries) {
        const int64_t d = int64_t(e.half) - int64_t(median);
        // The median entry has a distance of 0 and passes even when the deviation is 0, so at
        // least one sample is kept and the divisions below cannot be by zero.
        if ((d < 0 ? -d : d) > int64_t(deviation)) continue;
        halves += e.half;
        // The peer's clock minus ours at the moment of the answer; wraps with
        // the clocks.
        offsets += int32_t(e.sample->remote + e.half - e.sample->received);
        ++kept;
    }
    out.median = median;
    out.deviation = deviation;
    out.kept = kept;
    out.latency = int32_t(halves / kept);
    out.offset = int32_t(offsets / kept);
    return true;
}

void KyNetGameMode::timeSyncTick(float dt) {
    KyNetGameManager* net = KyNetGameManager::instance();
    if (resendDue(dt, kTimeSyncResendSeconds)) {
        KyTimeSyncRequestMsg request;
        request.requesterTime = uint32_t(networkNow());
        sendNetGameModeMsg(nullptr, 0, request, false);
    }
    bool ready = true;
    for (const auto& [id, info] : m_peerInfos) ready = ready && info->clockSamples.size() >= kClockSamples;
    m_fsm.setCondition("TimeSynchronized", ready);
    if (!ready || !net) return;
    // The estimates are stored in the same tick that sets the condition, before the machine can
    // move on, so StartMatch finds the offsets in place.
    for (const auto& [id, info] : m_peerInfos) {
        ClockEstimate estimate;
        KyNetGameManager::Peer* peer = net->findPeer(id);
        if (!peer || !filterClockSamples(info->clockSamples, estimate)) continue;
        peer->clockSynchronised = 1;
        peer->latency = estimate.latency;
        peer->clockOffset = estimate.offset;
    }
}

void KyNetGameMode::onTimeSyncResponse(KyNetGameManager::Peer* peer, const void* data, int32_t size) {
    KyTimeSyncResponseMsg msg;
    PeerInfo* info = findPeerInfo(peer->id);
    if (!info || !readNetGameMsg(KyNetGameMsg::kTimeSyncResponse, data, size, msg)) return;
    // Once a peer has its full number of samples, late answers are dropped and the estimate no
    // longer moves.
    if (info->clockSamples.size() >= kClockSamples) return;
    ClockSample s;
    s.sent = msg.requesterTime;
    s.remote = msg.responderTime;
    s.received = uint32_t(networkNow());
    // An echo from the future cannot be a round trip of ours.
    if (int32_t(s.received - s.sent) < 0) return;
    info->clockSamples.push_back(s);
}

// Proposes a start kStartDelayMs from now on the local network clock. The proposals differ, as
// each machine enters at its own moment; checkStart settles them.
void KyNetGameMode::startMatchEnter() {
    openWaitBox("NetGame_StartMatch_Heading", "NetGame_StartMatch_Text");
    m_longestStartFrame = 0.0f;
    if (KyNetGameManager* net = KyNetGameManager::instance())
        net->setMatchStartTime(net->getNetworkTime() + kStartDelayMs);
}

void KyNetGameMode::onStartMatch(KyNetGameManager::Peer* peer, const void* data, int32_t size) {
    KyStartMatchMsg msg;
    PeerInfo* info = findPeerInfo(peer->id);
    if (!info || !peer->clockSynchronised || !readNetGameMsg(KyNetGameMsg::kStartMatch, data, size, msg)) return;
    // Brings the peer's start onto our clock: with the peer 4000 ms ahead, its 9000 is our 5000.
    // This is why the clocks must be synchronised first.
    info->startTime = int32_t(msg.startTime - uint32_t(peer->clockOffset));
}

void KyNetGameMode::startMatchTick(float dt) {
    KyNetGameManager* net = KyNetGameManager::instance();
    if (!net) return;
    if (resendDue(dt, kResendSeconds)) {
        KyStartMatchMsg msg;
        // Sends the start as it stands now, which checkStart may have moved later since the last
        // message.
        msg.startTime = uint32_t(net->getMatchStartTime());
        sendNetGameModeMsg(nullptr, 0, msg, false);
    }
    checkStart();
}

// The latest proposal wins: 5000 here against 5200 and 4900 from the peers gives 5200. It is
// written back and sent in turn, so the machines settle on the same moment. The start can only
// move later, and nothing starts while a peer's time is still 0, that is, unheard.
void KyNetGameMode::checkStart() {
    KyNetGameManager* net = KyNetGameManager::instance();
    if (!net) return;
    int32_t start = net->getMatchStartTime();
    for (const auto& [id, info] : m_peerInfos) {
        if (info->startTime == 0) return;
        start = std::max(start, info->startTime);
    }
    net->setMatchStartTime(start);
    if (net->getNetworkTime() >= start) m_fsm.setCondition("MatchStarted", true);
}

// --- The race and the rematch

void KyNetGameMode::runEnter() {
    // A rematch signal can arrive before the race has begun. Left standing, it would send the
    // machine from Run straight on to Rematch.
    m_fsm.setCondition("RematchRequested", false);
    m_gameState = 3;
    // From here on the elapsed time in state answers is race time, which players in the first
    // waiting room see as their timer.
    m_timeBase = systemNow();
    const KyTickManager* ticks = KyTickManager::instance();
    kyLog("net game: the race runs at machine clock %llu ms, frame %.1f ms (network time %d, start %d)\n",
          machineClockMs(),
          double(std::max(m_longestStartFrame, ticks ? ticks->getRealStep() : 0.0f)) * 1000.0, networkNow(),
          KyNetGameManager::instance() ? KyNetGameManager::instance()->getMatchStartTime() : 0);
}

// Also used by rematchTick, so the race, the pause menu and the result log go on during the
// rematch countdown. A race game that returns false ends the match for this player.
void KyNetGameMode::raceTick(float dt) {
    if (m_raceGame && !m_raceGame->tick(dt)) leave();
    if (m_pauseMenu) m_pauseMenu->tick(dt);
    if (!m_raceGame) return;
    logResultsOnce();
    for (int32_t i = 0; i < m_raceGame->getRacerCount(); ++i) {
        const KyRacer& racer = m_raceGame->getRacer(i);
        if (isLocalPlayer(racer)) {
            if (racer.race.finished) m_gameState = 4;
            break;
        }
    }
}

// Lists the racers by place as "1. A 1:23.456, 2. B DNF"; 83.456 seconds become 83456 ms and split
// into 1, 23 and 456. Indices outside the racer list are skipped, and the boat's display name goes
// before the racer's own name.
std::string KyNetGameMode::formatResults(const KyBaseGame& game) {
    std::string text;
    for (int32_t index : game.getPlaceOrder()) {
        if (index < 0 || index >= game.getRacerCount()) continue;
        const KyRacer& racer = game.getRacer(index);
        const KyRaceRecord& r = racer.race;
        const KyBoatEntity* boat = racer.getBoatEntity();
        const std::string& name = boat && !boat->displayName.empty() ? boat->displayName : racer.getName();
        char time[32] = "DNF";
        if (!r.dnf) {
            // The seconds as they travel between machines: the same figure
            // on the finisher's machine and on every other.
            const long long ms = std::llround(double(float(r.raceTime)) * 1000.0);
            std::snprintf(time, sizeof time, "%lld:%02lld.%03lld", ms / 60000, ms / 1000 % 60, ms % 1000);
        }
        char line[192];
        std::snprintf(line, sizeof line, "%s%d. %s %s", text.empty() ? "" : ", ", int(r.place), name.c_str(), time);
        text += line;
    }
    return text;
}

// Waits until each racer has finished and then logs once; loadLevelExit rearms it for the next
// race. An empty field is not taken for a finished one.
void KyNetGameMode::logResultsOnce() {
    if (m_resultsLogged || !m_raceGame || m_raceGame->getRacerCount() == 0) return;
    for (int32_t i = 0; i < m_raceGame->getRacerCount(); ++i)
        if (!m_raceGame->getRacer(i).race.finished) return;
    m_resultsLogged = true;
    ++m_racesFinished;
    kyLog("net game: race %d results: %s\n", m_loadedRace, formatResults(*m_raceGame).c_str());
}

void KyNetGameMode::rematchEnter() {
    // The old vote and track are dropped here, or they would count again in the next round.
    m_vote = -1;
    m_chosenTrack = -1;
    KyNetGameManager* net = KyNetGameManager::instance();
    for (int32_t i = 0; m_raceGame && i < m_raceGame->getRacerCount(); ++i) {
        const KyRacer& racer = m_raceGame->getRacer(i);
        const std::string id = racer.getNetGameId();
        if (net && id == net->getLocalPeerId()) m_points = racer.race.points;
        else if (PeerInfo* info = findPeerInfo(id)) info->points = racer.race.points;
    }
    m_resendTimer = 0.0f;
    m_gameState = 4;
    kyLog("net game: rematch, %d points\n", m_points);
}

// Repeats the rematch signal so that peers still in Run follow, even if one message is lost. When
// the countdown has run out, Expired leads to Reset.
void KyNetGameMode::rematchTick(float dt) {
    if (resendDue(dt, kResendSeconds)) sendNetGameModeSignal(nullptr, 0, KyNetGameMsg::kRematch, false);
    raceTick(dt);
    const float t = m_fsm.getTimeInState();
    if (t > kRematchSeconds) m_fsm.setCondition("Expired", true);
    // Rounds up, so 14.2 seconds left show as "0:15" and 0 appears only when the time is over.
    const int32_t remaining = int32_t(std::ceil(std::max(0.0f, kRematchSeconds - t)));
    char text[32];
    std::snprintf(text, sizeof text, "%d:%02d", remaining / 60, remaining % 60);
    for (int32_t i = 0; m_raceGame && i < m_raceGame->getRacerCount(); ++i) {
        KyRacer& racer = m_raceGame->getRacer(i);
        if (isLocalPlayer(racer)) racer.race.rematchCountdown = remaining;
    }
    if (m_timerText != text) {
        m_timerText = text;
        showTextMacro("NETGAME_TIMER", m_timerText);
    }
}

// --- Messages

void KyNetGameMode::answer(KyNetGameManager::Peer* peer, const KyNetGameMsg& msg) {
    KyNetGameManager::Peer* to[1] = {peer};
    sendNetGameModeMsg(to, 1, msg, false);
}

void KyNetGameMode::answerSignal(KyNetGameManager::Peer* peer, uint8_t code) {
    KyNetGameManager::Peer* to[1] = {peer};
    sendNetGameModeSignal(to, 1, code, false);
}

// Dropping the record frees the states that wait for an answer from each peer. The peer also
// counts as unheard again, so it needs a new message before admitPeer gives it a record.
void KyNetGameMode::onPeerLeft(KyNetGameManager::Peer* peer) {
    if (!peer) return;
    m_peerInfos.erase(peer->id);
    m_heardFrom.erase(peer->id);
}

// Requests are answered from the local values even for a peer without a PeerInfo, in whatever
// state the mode is. Answers are stored for the current state to judge; besides a rematch signal,
// nothing here sets a condition.
void KyNetGameMode::onMessage(KyNetGameManager::Peer* peer, uint8_t code, const void* data, int32_t size) {
    if (m_loading || !peer) return;
    if (code != 0) m_heardFrom.insert(peer->id);
    PeerInfo* info = findPeerInfo(peer->id);
    switch (code) {
        case KyNetGameMsg::kStateRequest: {
            KyStateResponseMsg msg;
            msg.inLobby = m_inLobby ? 1 : 0;
            msg.gameState = uint8_t(m_gameState);
            msg.chosenTrack = uint8_t(m_chosenTrack);
            msg.elapsed = float(systemNow() - m_timeBase);
            answer(peer, msg);
            break;
        }
        case KyNetGameMsg::kStateResponse: {
            KyStateResponseMsg msg;
            if (!readNetGameMsg(code, data, size, msg)) break;
            // Kept on the manager's peer and not in PeerInfo, so the first waiting room can see
            // who is in the lobby before a record exists.
            peer->inLobby = msg.inLobby != 0 ? 1 : 0;
            if (info) {
                info->gameState = msg.gameState;
                info->timeInGame = msg.elapsed;
                info->chosenTrack = msg.chosenTrack;
            }
            break;
        }
        case KyNetGameMsg::kWaitingRoomRequest: {
            KyWaitingRoomResponseMsg msg;
            msg.difficulty = int8_t(m_difficulty);
            msg.boatName = configText("BoatName");
            msg.driverName = configText("DriverName");
            msg.decalName = configText("DecalName");
            // The field is one byte wide: without the clamp 300 would arrive as 44, with it as
            // 255. The points are limited to 16 bits in the same way.
            msg.decalNumber = uint8_t(std::clamp(configInt("DecalNumber"), 0, 255));
            for (int i = 0; i < 3; ++i) {
                char key[8];
                std::snprintf(key, sizeof key, "Color%d", i + 1);
                msg.colors[i] = configColor(key);
            }
            msg.points = uint16_t(std::clamp(m_points, 0, 65535));
            msg.votingClosed = m_votingClosed ? 1 : 0;
            // Sends our group as 32-bit hashes of the peer ids. admitKnownPeers and agreementHolds
            // compare them with hashes of their own, so the hash function must be the same in all
            // three places.
            for (const auto& [id, pi] : m_peerInfos) {
                if (msg.entryCount >= KyWaitingRoomResponseMsg::kMaxEntries) break;
                msg.entries[msg.entryCount++] = hashFnv32(id.c_str());
            }
            answer(peer, msg);
            break;
        }
        case KyNetGameMsg::kWaitingRoomResponse: {
            KyWaitingRoomResponseMsg msg;
            if (!info || !readNetGameMsg(code, data, size, msg)) break;
            info->difficulty = msg.difficulty;
            info->boatName = msg.boatName;
            info->driverName = msg.driverName;
            info->decalName = msg.decalName;
            info->decalNumber = msg.decalNumber;
            for (int i = 0; i < 3; ++i) info->colors[i] = msg.colors[i];
            info->points = msg.points;
            info->votingClosed = msg.votingClosed != 0;
            // The list is replaced, not added to, so a peer that the sender no longer knows
            // disappears here too.
            info->knownPeers.clear();
            for (int i = 0; i < msg.entryCount && i < KyWaitingRoomResponseMsg::kMaxEntries; ++i)
                info->knownPeers.insert(msg.entries[i]);
            break;
        }
        case KyNetGameMsg::kSynchronizeRequest: {
            KySynchronizeResponseMsg msg;
            msg.raceNumber = uint32_t(m_raceCounter);
            msg.reserved = m_reserved;
            msg.matchSeed = m_matchSeed;
            msg.raceSeed = m_raceSeed;
            msg.difficulty = int8_t(m_difficulty);
            answer(peer, msg);
            break;
        }
        case KyNetGameMsg::kSynchronizeResponse: {
            KySynchronizeResponseMsg msg;
            if (!info || !readNetGameMsg(code, data, size, msg)) break;
            info->synchronized = true;
            info->raceNumber = msg.raceNumber;
            info->reserved = msg.reserved;
            info->matchSeed = msg.matchSeed;
            info->raceSeed = msg.raceSeed;
            info->difficulty = msg.difficulty;
            break;
        }
        case KyNetGameMsg::kConfigurationRequest: {
            KyConfigurationResponseMsg msg;
            msg.vote = int16_t(m_vote);
            msg.chosenTrack = int16_t(m_chosenTrack);
            answer(peer, msg);
            break;
        }
        case KyNetGameMsg::kConfigurationResponse: {
            KyConfigurationResponseMsg msg;
            if (!info || !readNetGameMsg(code, data, size, msg)) break;
            info->configured = true;
            info->vote = msg.vote;
            info->chosenTrack = msg.chosenTrack;
            break;
        }
        case KyNetGameMsg::kLoadedRequest:
            // No negative answer is sent; the asker takes silence as "still loading" and asks
            // again.
            if (m_loaded) answerSignal(peer, KyNetGameMsg::kLoadedAnswer);
            break;
        case KyNetGameMsg::kLoadedAnswer:
            if (info) info->loaded = true;
            break;
        case KyNetGameMsg::kTimeSyncRequest: {
            KyTimeSyncRequestMsg request;
            if (!readNetGameMsg(code, data, size, request)) break;
            KyTimeSyncResponseMsg msg;
            // The asker's own time is sent back unchanged, so it can measure the round trip on its
            // own clock and need not remember which request this answers.
            msg.requesterTime = request.requesterTime;
            msg.responderTime = uint32_t(networkNow());
            answer(peer, msg);
            break;
        }
        case KyNetGameMsg::kTimeSyncResponse: onTimeSyncResponse(peer, data, size); break;
        case KyNetGameMsg::kStartMatch: onStartMatch(peer, data, size); break;
        // One player's wish is enough: the signal takes each receiver from Run to Rematch, which
        // then repeats it itself.
        case KyNetGameMsg::kRematch: m_fsm.setCondition("RematchRequested", true); break;
        default: break;
    }
}
