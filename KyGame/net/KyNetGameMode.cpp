#include "KyNetGameMode.h"

#include "KyConfigurationResponseMsg.h"
#include "KyEventManager.h"
#include "KyFadeManager.h"
#include "KyGameServicesManager.h"
#include "KyHash.h"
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

const KyTypeRecord KyNetGameMode::kTypeRecord = {"KyNetGameMode", &KyGameMode::kTypeRecord};

namespace {
double systemNow() {
    const KySys* sys = KySys::instance();
    return sys ? sys->getTime() : 0.0;
}

int32_t networkNow() {
    const KyNetGameManager* net = KyNetGameManager::instance();
    return net ? net->getNetworkTime() : 0;
}

uint32_t performanceSeed() {
    const KySys* sys = KySys::instance();
    const uint64_t counter = sys ? sys->getPerformanceCounter() : 0;
    return (uint32_t(counter) + uint32_t(counter >> 32)) & 0x7FFFFFFFu;
}

bool fadeInactive() {
    const KyFadeManager* fade = KyFadeManager::instance();
    return !fade || fade->getRate() == 0.0f;
}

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
}  // namespace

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

KyNetGameMode::KyNetGameMode() {
    m_events.registerHandler("OnPauseActionGame", [this](const KyParams&) {
        if (m_pauseMenu) m_pauseMenu->pause(kPauseScreen, false, true, 255);
    });
    m_events.registerHandler("OnResumeActionGame", [this](const KyParams&) {
        if (m_pauseMenu) m_pauseMenu->unpause();
    });
    m_events.registerHandler("OnInvitationAccepted", [this](const KyParams&) {
        m_acceptInvitationOnExit = true;
        leave();
    });
    m_events.registerHandler("OnNetGameRematch",
                             [this](const KyParams&) { m_fsm.setCondition("RematchRequested", true); });
    m_events.registerHandler("OnNetGameVote", [this](const KyParams& params) {
        if (params.getSize() <= 0) return;
        KyParams::KyAccessor in(params);
        const int32_t slot = in.getInt();
        if (slot >= 0 && slot < m_trackSlotCount) m_vote = slot;
    });
    m_net = KyNetGameManager::instance();
    if (m_net) m_net->addListener(this);
    m_matchSeed = performanceSeed();
    m_difficulty = KyOnlineMatchChoice::getSelectedDifficulty();
    m_raceNumber = 0;
    m_timeBase = systemNow();
    buildStates();
}

KyNetGameMode::~KyNetGameMode() {
    if (m_net) m_net->removeListener(this);
    while (m_holds > 0) lowerHold();
}

const char* KyNetGameMode::getStateName() const {
    const KyFSM::KyState* s = m_fsm.getCurrentState();
    return s ? s->name.c_str() : "";
}

const char* KyNetGameMode::getNetGameStatusText(int32_t gameState) {
    static const char* const kTexts[5] = {
        "NetGame_WaitRoom_StatusWaiting",       "NetGame_WaitRoom_StatusLoading",
        "NetGame_WaitRoom_StatusSynchronizing", "NetGame_WaitRoom_StatusPlaying",
        "NetGame_WaitRoom_StatusFinished",
    };
    return kTexts[std::clamp(gameState, 0, 4)];
}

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
                if (m_pauseMenu) m_pauseMenu->draw();
            };
    };
    auto waitExit = [this] {
        closeWaitBox();
        lowerHold();
        if (KyTickManager* t = KyTickManager::instance()) t->setHoldOverride(true);
    };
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
    add("Synchronize",
        [this] {
            m_gameState = 1;
            m_fsm.setCondition("Synchronized", true);
        },
        [this] { m_inLobby = false; }, nullptr, false);
    add("Configure", [this] { m_fsm.setCondition("Configured", true); }, nullptr, nullptr, false);
    add("ConfigureFade", [this] { fadeOut(); }, nullptr, nullptr, false);
    add("LoadLevel",
        [this] {
            m_loading = true;
            m_fsm.pulseCondition("LoadLevelFinished");
        },
        [this] {
            m_loading = false;
            ++m_raceNumber;
        },
        [this](float) { m_fsm.pulseCondition("LoadLevelFinished"); }, false);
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
    add("End", [this] { fadeOut(); }, nullptr, nullptr, true);
    add("Run", [this] { runEnter(); }, nullptr, [this](float dt) { raceTick(dt); }, true);
    add("Rematch", [this] { rematchEnter(); }, nullptr, [this](float dt) { rematchTick(dt); }, true);
    add("Reset", [this] { fadeOut(); },
        [this] {
            endMatch();
            m_matchSeed |= 0x80000000u;
        },
        nullptr, true);
    add("Exit", nullptr, nullptr, nullptr, false);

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

bool KyNetGameMode::enter() {
    m_pauseMenu = std::make_unique<KyPauseMenu>();
    if (KyTickManager* t = KyTickManager::instance()) t->setHoldOverride(true);
    m_fsm.begin();
    if (KyNetGameManager* net = KyNetGameManager::instance()) net->setMatchStartTime(0);
    if (KyStorageManager* storage = KyStorageManager::instance()) {
        KyJsonContainer& data = storage->getGameData();
        if (data["QuickRaceConfig"].getType() != KyJsonContainer::kObject) {
            KyJsonContainer& config = data["QuickRaceConfig"];
            config["BoatName"].putValue("");
            config["DriverName"].putValue("");
            config["DecalName"].putValue("");
            config["DecalNumber"].putValue(0);
            config["Color1"].putValue("");
            config["Color2"].putValue("");
            config["Color3"].putValue("");
        }
    }
    kyLog("net game: in the online match as peer %s\n",
          KyNetGameManager::instance() ? KyNetGameManager::instance()->getLocalPeerId().c_str() : "-");
    return true;
}

void KyNetGameMode::exit() {
    if (KyFSM::KyState* s = m_fsm.getCurrentState())
        if (s->onExit) s->onExit();
    m_pauseMenu.reset();
    if (KyTickManager* t = KyTickManager::instance()) t->setHoldOverride(false);
    while (m_holds > 0) lowerHold();
    endMatch();
    if (KyStorageManager* storage = KyStorageManager::instance())
        storage->getGameData()["InitialScreenStack"].putValue("Main Menu");
    if (m_acceptInvitationOnExit)
        if (KyNetGameManager* net = KyNetGameManager::instance()) net->acceptInvitation();
}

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
    return m_fsm.isInState("Exit") ? std::string("FrontEnd") : std::string();
}

void KyNetGameMode::draw() { m_fsm.draw(); }

void KyNetGameMode::leave() {
    if (KyNetGameManager* net = KyNetGameManager::instance()) net->leaveMatch();
}

bool KyNetGameMode::resendDue(float, float interval) {
    m_resendTimer -= m_frameStep;
    if (m_resendTimer > 0.0f) return false;
    m_resendTimer = interval;
    return true;
}

void KyNetGameMode::raiseHold() {
    KyTickManager* t = KyTickManager::instance();
    if (!t) return;
    t->raiseHoldCount();
    t->setHoldOverride(false);
    ++m_holds;
}

void KyNetGameMode::lowerHold() {
    if (m_holds <= 0) return;
    --m_holds;
    if (KyTickManager* t = KyTickManager::instance()) t->lowerHoldCount();
}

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
    popups->showMessageBox(params, nullptr);
}

void KyNetGameMode::fadeOut() {
    if (KyFadeManager* fade = KyFadeManager::instance()) fade->startFadeOut(-1.0f);
}

void KyNetGameMode::resetPeerStates() {
    m_votingClosed = false;
    for (auto& [id, info] : m_peerInfos) info->resetForRace();
    m_fsm.clearConditions();
}

void KyNetGameMode::endMatch() {
    m_votingClosed = false;
    m_loaded = false;
    for (auto& [id, info] : m_peerInfos) {
        info->resetForRace();
        info->gameState = 0;
    }
    m_fsm.clearConditions();
    if (KyEventManager* events = KyEventManager::instance())
        events->broadcast("OnGameServicesRecordHeroStats", KyParams());
}

// --- Waiting room (stand-in: every peer heard from is admitted)

void KyNetGameMode::waitingRoomEnter() {
    m_gameState = 0;
    m_inLobby = true;
    m_resendTimer = 0.0f;
}

void KyNetGameMode::waitingRoomExit() { m_firstWaitingRoom = false; }

void KyNetGameMode::waitingRoomTick(float dt) {
    KyNetGameManager* net = KyNetGameManager::instance();
    if (!net) return;
    if (m_firstWaitingRoom) resetPeerStates();
    if (resendDue(dt, kResendSeconds)) {
        sendNetGameModeSignal(nullptr, 0, KyNetGameMsg::kStateRequest, false);
        sendNetGameModeSignal(nullptr, 0, KyNetGameMsg::kWaitingRoomRequest, false);
    }
    bool everyone = net->getPeerCount() > 0;
    for (int32_t i = 0; i < net->getPeerCount(); ++i) {
        KyNetGameManager::Peer* peer = net->getPeer(i);
        if (!m_heardFrom.count(peer->id)) {
            everyone = false;
            continue;
        }
        if (!findPeerInfo(peer->id)) m_peerInfos[peer->id] = std::make_unique<PeerInfo>();
        peer->admitted = 1;
    }
    m_fsm.setCondition("AgreementReached", everyone);
}

// --- Loaded, clocks and start

void KyNetGameMode::waitForOthersTick(float dt) {
    if (resendDue(dt, kResendSeconds)) sendNetGameModeSignal(nullptr, 0, KyNetGameMsg::kLoadedRequest, false);
    bool all = true;
    for (const auto& [id, info] : m_peerInfos) all = all && info->loaded;
    m_fsm.setCondition("EveryoneLoaded", all);
}

void KyNetGameMode::timeSyncEnter() {
    openWaitBox("NetGame_TimeSync_Heading", "NetGame_TimeSync_Text");
    if (KyNetGameManager* net = KyNetGameManager::instance())
        for (const auto& [id, info] : m_peerInfos)
            if (KyNetGameManager::Peer* peer = net->findPeer(id)) peer->clockSynchronised = 0;
}

bool KyNetGameMode::filterClockSamples(const std::vector<ClockSample>& samples, ClockEstimate& out) {
    if (samples.empty()) return false;
    struct Entry {
        int32_t roundTrip;
        uint32_t half;
        const ClockSample* sample;
    };
    std::vector<Entry> entries;
    for (const ClockSample& s : samples) {
        const int32_t roundTrip = int32_t(s.received - s.sent);
        if (roundTrip < 0) continue;
        entries.push_back({roundTrip, uint32_t(roundTrip) >> 1, &s});
    }
    if (entries.empty()) return false;
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.roundTrip < b.roundTrip; });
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
    if (info->clockSamples.size() >= kClockSamples) return;
    ClockSample s;
    s.sent = msg.requesterTime;
    s.remote = msg.responderTime;
    s.received = uint32_t(networkNow());
    // An echo from the future cannot be a round trip of ours.
    if (int32_t(s.received - s.sent) < 0) return;
    info->clockSamples.push_back(s);
}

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
    info->startTime = int32_t(msg.startTime - uint32_t(peer->clockOffset));
}

void KyNetGameMode::startMatchTick(float dt) {
    KyNetGameManager* net = KyNetGameManager::instance();
    if (!net) return;
    if (resendDue(dt, kResendSeconds)) {
        KyStartMatchMsg msg;
        msg.startTime = uint32_t(net->getMatchStartTime());
        sendNetGameModeMsg(nullptr, 0, msg, false);
    }
    checkStart();
}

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
    m_fsm.setCondition("RematchRequested", false);
    m_gameState = 3;
    m_timeBase = systemNow();
    const KySys* sys = KySys::instance();
    const unsigned long long machineMs = sys ? (unsigned long long)(sys->getPerformanceCounter() / 1000000u) : 0ull;
    const KyTickManager* ticks = KyTickManager::instance();
    kyLog("net game: the race runs at machine clock %llu ms, frame %.1f ms (network time %d, start %d)\n", machineMs,
          double(std::max(m_longestStartFrame, ticks ? ticks->getRealStep() : 0.0f)) * 1000.0, networkNow(),
          KyNetGameManager::instance() ? KyNetGameManager::instance()->getMatchStartTime() : 0);
}

void KyNetGameMode::raceTick(float dt) {
    if (m_pauseMenu) m_pauseMenu->tick(dt);
}

void KyNetGameMode::rematchEnter() {
    m_vote = -1;
    m_chosenTrack = -1;
    m_resendTimer = 0.0f;
    m_gameState = 4;
    kyLog("net game: rematch\n");
}

void KyNetGameMode::rematchTick(float dt) {
    if (resendDue(dt, kResendSeconds)) sendNetGameModeSignal(nullptr, 0, KyNetGameMsg::kRematch, false);
    raceTick(dt);
    const float t = m_fsm.getTimeInState();
    if (t > kRematchSeconds) m_fsm.setCondition("Expired", true);
    const int32_t remaining = int32_t(std::ceil(std::max(0.0f, kRematchSeconds - t)));
    char text[32];
    std::snprintf(text, sizeof text, "%d:%02d", remaining / 60, remaining % 60);
    if (m_timerText != text) {
        m_timerText = text;
        setTextMacro("NETGAME_TIMER", m_timerText);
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

void KyNetGameMode::onPeerLeft(KyNetGameManager::Peer* peer) {
    if (!peer) return;
    m_peerInfos.erase(peer->id);
    m_heardFrom.erase(peer->id);
}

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
            msg.decalNumber = uint8_t(std::clamp(configInt("DecalNumber"), 0, 255));
            msg.points = uint16_t(std::clamp(m_points, 0, 65535));
            msg.votingClosed = m_votingClosed ? 1 : 0;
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
            info->knownPeers.clear();
            for (int i = 0; i < msg.entryCount && i < KyWaitingRoomResponseMsg::kMaxEntries; ++i)
                info->knownPeers.insert(msg.entries[i]);
            break;
        }
        case KyNetGameMsg::kSynchronizeRequest: {
            KySynchronizeResponseMsg msg;
            msg.raceNumber = m_raceNumber;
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
            if (m_loaded) answerSignal(peer, KyNetGameMsg::kLoadedAnswer);
            break;
        case KyNetGameMsg::kLoadedAnswer:
            if (info) info->loaded = true;
            break;
        case KyNetGameMsg::kTimeSyncRequest: {
            KyTimeSyncRequestMsg request;
            if (!readNetGameMsg(code, data, size, request)) break;
            KyTimeSyncResponseMsg msg;
            msg.requesterTime = request.requesterTime;
            msg.responderTime = uint32_t(networkNow());
            answer(peer, msg);
            break;
        }
        case KyNetGameMsg::kTimeSyncResponse: onTimeSyncResponse(peer, data, size); break;
        case KyNetGameMsg::kStartMatch: onStartMatch(peer, data, size); break;
        case KyNetGameMsg::kRematch: m_fsm.setCondition("RematchRequested", true); break;
        default: break;
    }
}
