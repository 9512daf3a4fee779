/*
 * Runs the online match as a state machine driven by named conditions, which requests, back end
 * reports and the wait box's cancel button pulse. init() builds the states and transitions and
 * hooks up the tick, which updates the clock, takes due transitions and ticks the machine.
 * Entering a waiting state opens its box and starts a back end operation; leaving it closes the
 * box. Listeners are told from state enters and exits, and directly by the notify calls.
 */
#include "KyNetGameManager.h"

#include "KyFontMacros.h"
#include "KyLog.h"
#include "KyNetGameToast.h"
#include "KyOnlineMatchChoice.h"
#include "KyPopupManager.h"
#include "KyStringDB.h"
#include "KyStringUtil.h"
#include "KySys.h"
#include "KyTickManager.h"
#include "KyToastManager.h"

#include <algorithm>
#include <cmath>

namespace {
std::string netGameText(const char* id) {
    KyStringDB* strings = KyStringDB::instance();
    return strings ? strings->getString(id) : std::string(id);
}

double netGameNow() {
    const KySys* sys = KySys::instance();
    return sys ? sys->getTime() : 0.0;
}
}  // namespace

KyNetGameManager::KyNetGameManager() = default;

KyNetGameManager::~KyNetGameManager() {
    // Clears the shared pointer only if it is this object's, so destroying a manager that is no
    // longer current leaves the current one reachable.
    if (s_instance == this) s_instance = nullptr;
}

// The machine starts here and not in the constructor, because begin() enters Idle and so calls the
// virtual onIdleEnter(), which could not reach a back end's override while the base class is being
// constructed.
bool KyNetGameManager::init() {
    KyFSM::KyState* idle = m_fsm.addState("Idle");
    idle->onEnter = [this] { onIdleEnter(); };
    idle->onExit = [this] { onIdleExit(); };
    addWaitState("CreateMatch", "SimpleWaitB_NetGame", "NetGame_AutoMatch_Heading", "NetGame_AutoMatch_Text", true,
                 true, &KyNetGameManager::beginCreateMatch);
    addWaitState("AcceptInvitation", "SimpleWait", "NetGame_Joining_Heading", "NetGame_Joining_Text", false, true,
                 &KyNetGameManager::beginAcceptInvitation);
    addWaitState("AcceptLaunchInvitation", "SimpleWait", "NetGame_Joining_Heading", "NetGame_Joining_Text", false,
                 true, &KyNetGameManager::beginAcceptLaunchInvitation);
    addWaitState("RoomSearch", "SimpleWait", "NetGame_Searching_Heading", "NetGame_Searching_Text", false, false,
                 &KyNetGameManager::beginRoomSearch);
    addWaitState("JoinMatch", "SimpleWait", "NetGame_Joining_Heading", "NetGame_Joining_Text", false, false,
                 &KyNetGameManager::beginJoin);
    KyFSM::KyState* play = m_fsm.addState("Play");
    play->onEnter = [this] { onPlayEnter(); };
    play->onExit = [this] { onPlayExit(); };
    play->onTick = [this](float dt) { onPlayTick(dt); };
    addWaitState("Leave", "SimpleWait", "NetGame_Leaving_Heading", "NetGame_Leaving_Text", false, false,
                 &KyNetGameManager::beginLeave);
    // The search tells the listeners once its box has gone.
    for (const auto& state : m_fsm.getStates())
        if (state->name == "RoomSearch") {
            // The handler set by addWaitState() is copied before it is replaced, since the new one
            // has to call it. This runs on each exit from RoomSearch, so the listeners are also
            // told after MatchEnded or Error, not just after a finished search.
            std::function<void()> close = state->onExit;
            state->onExit = [this, close] {
                close();
                tellListeners(&KyListener::onMatchListChanged);
            };
        }

    // Leave has no row of its own: only the MatchEnded and Error transitions added below lead out
    // of it, so beginLeave() must end in one of those two reports. The other requests start from
    // Idle, while LeaveRequested is taken from Play.
    const struct {
        const char *from, *to, *condition;
    } transitions[] = {
        {"Idle", "CreateMatch", "CreateMatchRequested"},
        {"Idle", "AcceptInvitation", "AcceptInvitationRequested"},
        {"Idle", "AcceptLaunchInvitation", "AcceptLaunchInvitationRequested"},
        {"Idle", "RoomSearch", "StartRoomSearchRequested"},
        {"Idle", "JoinMatch", "JoinMatchRequested"},
        {"CreateMatch", "Play", "MatchConnected"},
        {"CreateMatch", "Leave", "UserCancelled"},
        {"CreateMatch", "Idle", "MatchFailure"},
        {"AcceptInvitation", "Play", "MatchConnected"},
        {"AcceptInvitation", "Idle", "MatchFailure"},
        {"AcceptLaunchInvitation", "Play", "MatchConnected"},
        {"AcceptLaunchInvitation", "Idle", "MatchFailure"},
        {"RoomSearch", "Idle", "RoomSearchFinished"},
        {"JoinMatch", "Play", "MatchConnected"},
        {"JoinMatch", "Leave", "UserCancelled"},
        {"JoinMatch", "Idle", "MatchFailure"},
        {"Play", "Leave", "LeaveRequested"},
    };
    for (const auto& t : transitions) m_fsm.addTransition(t.from, t.to, t.condition);
    // Every state, Idle included, ends in Idle on a closed or broken
    // connection, after its own transitions.
    for (const auto& state : m_fsm.getStates()) {
        m_fsm.addTransition(state->name.c_str(), "Idle", "MatchEnded");
        m_fsm.addTransition(state->name.c_str(), "Idle", "Error");
    }
    m_fsm.begin();
    m_began = true;

    if (KyTickManager* ticks = KyTickManager::instance())
        ticks->registerHandler(this, [this](float dt) { tick(dt); }, "Network");
    if (KyGameServicesManager* services = KyGameServicesManager::instance()) services->addListener(this);
    if (KyToastManager* toasts = KyToastManager::instance()) {
        toasts->registerToastType(kToastType, kToastProject);
        toasts->registerToastType(kInvitationToastType, kInvitationToastProject);
    }
    return true;
}

void KyNetGameManager::release() {
    if (KyTickManager* ticks = KyTickManager::instance()) ticks->unregisterHandlers(this);
    if (KyGameServicesManager* services = KyGameServicesManager::instance()) services->removeListener(this);
    // m_began keeps a release() without init(), or a second release(), from ending a machine that
    // is not running.
    if (m_began) m_fsm.end();
    m_began = false;
}

void KyNetGameManager::addWaitState(const char* name, const char* boxType, const char* heading, const char* body,
                                    bool cancellable, bool autoMatchStatus, void (KyNetGameManager::*begin)()) {
    KyFSM::KyState* state = m_fsm.addState(name);
    // The lambda copies the pointers, not the text, so the strings must outlive the machine;
    // init() passes literals. Calling begin through this dispatches virtually, so a pure virtual
    // such as beginCreateMatch() reaches the back end.
    state->onEnter = [=, this] {
        openWaitBox(boxType, heading, body, cancellable);
        if (autoMatchStatus)
            if (KyFontMacros* macros = KyFontMacros::instance())
                macros->setMacro("AUTO_MATCH_STATUS", netGameText("NetGame_AutoMatch_Generic").c_str());
        (this->*begin)();
    };
    state->onExit = [this] { closeWaitBox(); };
}

void KyNetGameManager::openWaitBox(const char* boxType, const char* heading, const char* body, bool cancellable) {
    KyPopupManager* popups = KyPopupManager::instance();
    if (!popups) return;
    KyPopupManager::KyPopupParams params;
    params.typeName = boxType;
    params.macros["MB_HEADING"] = heading;
    params.macros["MB_BODY"] = body;
    KyPopupManager::Callback callback;
    // Only a cancellable box gets a B button and a callback; the others pass an empty callback, so
    // they cannot pulse UserCancelled.
    if (cancellable) {
        params.macros["MB_BUTTON_B"] = "Common_Cancel";
        callback = [this](const std::string& result) { onWaitBoxResult(result); };
    }
    m_popupId = popups->showMessageBox(params, std::move(callback));
}

void KyNetGameManager::closeWaitBox() {
    if (KyPopupManager* popups = KyPopupManager::instance()) popups->closePopup(m_popupId);
}

// The result text is ignored: Cancel is the one button the box is given, so whatever answer
// arrives counts as cancelling.
void KyNetGameManager::onWaitBoxResult(const std::string&) { m_fsm.pulseCondition("UserCancelled"); }

// A friend id takes precedence over a room id, which is why joinMatch() clears m_friendToJoin: a
// leftover one would win over the chosen room.
void KyNetGameManager::beginJoin() {
    if (!m_friendToJoin.empty())
        beginJoinFriend(m_friendToJoin);
    else
        beginJoinMatch(m_roomToJoin);
}

void KyNetGameManager::tick(float dt) {
    // Time since Play was last entered, in thousandths of getTime()'s unit and cut toward zero: a
    // start of 12.5 and a reading of 14.75 give 2250.
    m_networkTime = int32_t(std::trunc((netGameNow() - m_playStartTime) * 1000.0));
    m_fsm.evaluate();
    m_fsm.tick(dt);
}

void KyNetGameManager::onIdleEnter() {
    m_disconnected = true;
    m_hasNewInvitation = false;
}

void KyNetGameManager::onIdleExit() { m_disconnected = false; }

// The flag and start time are set before the listeners are told, so one that asks isPlaying()
// inside onMatchConnected() gets true. onPlayExit() keeps the same order, and its listeners get
// false.
void KyNetGameManager::onPlayEnter() {
    m_playing = true;
    m_playStartTime = netGameNow();
    tellListeners(&KyListener::onMatchConnected);
}

void KyNetGameManager::onPlayExit() {
    m_playing = false;
    tellListeners(&KyListener::onMatchEnded);
}

void KyNetGameManager::createMatch() { m_fsm.pulseCondition("CreateMatchRequested"); }

// The target is stored first because beginJoin() reads it only once the machine enters JoinMatch
// at a later tick; a second call before then replaces it.
void KyNetGameManager::joinMatch(const std::string& matchId) {
    m_roomToJoin = matchId;
    m_friendToJoin.clear();
    KyOnlineMatchChoice::setSelectedDifficulty(-1);
    m_fsm.pulseCondition("JoinMatchRequested");
}

void KyNetGameManager::refreshMatchList() { m_fsm.pulseCondition("StartRoomSearchRequested"); }

void KyNetGameManager::leaveMatch() { m_fsm.pulseCondition("LeaveRequested"); }

void KyNetGameManager::acceptInvitation() {
    KyGameServicesManager* services = KyGameServicesManager::instance();
    if (!services || !services->isRealTimeMultiplayerAllowed()) return;
    KyOnlineMatchChoice::setSelectedDifficulty(-1);
    m_fsm.pulseCondition("AcceptInvitationRequested");
}

void KyNetGameManager::acceptLaunchInvitation() {
    // Marked as taken before the permission check, so a refused attempt uses the invitation up
    // too: hasPendingLaunchInvitation() is false from here on.
    m_launchInvitationTaken = true;
    KyGameServicesManager* services = KyGameServicesManager::instance();
    if (!services || !services->isRealTimeMultiplayerAllowed()) return;
    KyOnlineMatchChoice::setSelectedDifficulty(-1);
    m_fsm.pulseCondition("AcceptLaunchInvitationRequested");
}

bool KyNetGameManager::hasPendingLaunchInvitation() { return !m_launchInvitationTaken && hasLaunchInvitation(); }

KyNetGameManager::Peer* KyNetGameManager::findPeer(const std::string& id) {
    const int32_t count = getPeerCount();
    for (int32_t i = 0; i < count; ++i)
        if (Peer* peer = getPeer(i); peer && peer->id == id) return peer;
    return nullptr;
}

void KyNetGameManager::addListener(KyListener* listener) { m_listeners.push_back(listener); }

void KyNetGameManager::removeListener(KyListener* listener) {
    m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), listener), m_listeners.end());
}

void KyNetGameManager::tellListeners(void (KyListener::*call)()) {
    // A listener may remove itself (or another) while it is told.
    const std::vector<KyListener*> listeners = m_listeners;
    // The loop runs over the copy, which stays valid while the live list changes; the search in
    // the live list keeps a removed, perhaps destroyed, listener from being called. A listener
    // added during the round is not in the copy and waits for the next one.
    for (KyListener* l : listeners)
        if (std::find(m_listeners.begin(), m_listeners.end(), l) != m_listeners.end()) (l->*call)();
}

// The id is stored before the pulse, so getLocalPeerId() is already right when the listeners hear
// onMatchConnected().
void KyNetGameManager::reportMatchConnected(const std::string& localPeerId) {
    m_localPeerId = localPeerId;
    m_fsm.pulseCondition("MatchConnected");
}

void KyNetGameManager::reportMatchFailure() { m_fsm.pulseCondition("MatchFailure"); }
void KyNetGameManager::reportMatchEnded() { m_fsm.pulseCondition("MatchEnded"); }
void KyNetGameManager::reportError() { m_fsm.pulseCondition("Error"); }
void KyNetGameManager::reportRoomSearchFinished() { m_fsm.pulseCondition("RoomSearchFinished"); }

// The id of this box is not kept in m_popupId, so closeWaitBox() keeps pointing at the wait box.
void KyNetGameManager::showError(const char* stringId) {
    kyLog("net game: error box %s\n", stringId);
    KyPopupManager* popups = KyPopupManager::instance();
    if (!popups) return;
    KyPopupManager::KyPopupParams params;
    params.typeName = "SimpleA";
    params.macros["MB_HEADING"] = "NetGame_Error_Heading";
    params.macros["MB_BODY"] = stringId;
    params.macros["MB_BUTTON_A"] = "Common_OK";
    popups->showMessageBox(params, nullptr);
}

void KyNetGameManager::notifyMessage(Peer* peer, uint8_t code, const void* data, int32_t size) {
    const std::vector<KyListener*> listeners = m_listeners;
    for (KyListener* l : listeners)
        if (std::find(m_listeners.begin(), m_listeners.end(), l) != m_listeners.end())
            l->onMessage(peer, code, data, size);
}

void KyNetGameManager::notifyPeerJoined(Peer* peer) {
    const std::vector<KyListener*> listeners = m_listeners;
    for (KyListener* l : listeners)
        if (std::find(m_listeners.begin(), m_listeners.end(), l) != m_listeners.end()) l->onPeerJoined(peer);
}

void KyNetGameManager::notifyPeerLeft(Peer* peer) {
    const std::vector<KyListener*> listeners = m_listeners;
    for (KyListener* l : listeners)
        if (std::find(m_listeners.begin(), m_listeners.end(), l) != m_listeners.end()) l->onPeerLeft(peer);
    // The peer is read again after the listeners have returned, so its record must stay alive for
    // the whole call, not only during the callbacks.
    std::string text = netGameText("NetGame_PeerLeft");
    KyStringUtil::replace(text, "[DISPLAY_NAME]", peer->name);
    KyToastManager* toasts = KyToastManager::instance();
    const bool shown = toasts && toasts->showToast(new KyNetGameToast(text));
    kyLog("net game: toast \"%s\" %s\n", text.c_str(), shown ? "shown" : "not shown");
}

void KyNetGameManager::onSignOut() { m_hasNewInvitation = false; }

const char* KyNetGameManager::getStateName() const {
    const KyFSM::KyState* state = m_fsm.getCurrentState();
    return state ? state->name.c_str() : "";
}
