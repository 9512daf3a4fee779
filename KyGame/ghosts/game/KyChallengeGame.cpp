/*
 * Runs a race against the stored ghosts of other players on the same track, then saves an improved
 * run and submits the time. The state machine built in the constructor drives it: handlers start
 * work, and named conditions choose the next state. m_participants carries the data, filled from
 * the leaderboard query, given ghosts by the storage callbacks and ranked for the screens. Entry 0
 * is the local player throughout, and the best time and the save depend on that. The shared game
 * document passes texts and the ranking to the screens.
 */
#include "KyChallengeGame.h"

#include "KyBinaryDataWriter.h"
#include "KyBoatEntity.h"
#include "KyChallengeDownloadToast.h"
#include "KyEventManager.h"
#include "KyFastContainerData.h"
#include "KyFastContainerWriter.h"
#include "KyGameConfig.h"
#include "KyGameServicesManager.h"
#include "KyGhostBoatEntity.h"
#include "KyGhostRecorder.h"
#include "KyLog.h"
#include "KyParams.h"
#include "KyPlatformName.h"
#include "KyPopupManager.h"
#include "KyStorageManager.h"
#include "KyToastManager.h"
#include "KyWebService.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {
void challengeBroadcast(const char* name) {
    if (KyEventManager* events = KyEventManager::instance()) events->broadcast(name, KyParams());
}

// Without a storage manager this hands out a scratch document that is emptied at each call, so
// callers need no null check and their writes are simply lost.
KyJsonContainer& challengeDocument() {
    static KyJsonContainer empty;
    KyStorageManager* storage = KyStorageManager::instance();
    return storage ? storage->getGameData() : (empty = KyJsonContainer());
}

// FLT_MAX stands for "no run yet": a real time beats it.
float challengeGhostTime(const KyChallengeGame::Participant& p) {
    return p.ghost ? p.ghost->getDuration() : FLT_MAX;
}
}  // namespace

// One set shared by all games of this type, created on first use.
KyChallengeGame::Hooks& KyChallengeGame::hooks() {
    static Hooks h;
    return h;
}

KyChallengeGame::KyChallengeGame(KyProject* level, KyGameConfig* config) : KyBaseGame(level, config) {
    getConstants()["Game"]["TimeLimits"]["Challenge"].getValue(m_timeLimit);
    KyFSM::KyState* s = m_fsm.addState("GetLeaderboard");
    s->onEnter = [this] { enterGetLeaderboard(); };
    s->onTick = [this](float) { tickGetLeaderboard(); };
    // Undoes what enterGetLeaderboard took: the pause, the disable count and the query. It runs
    // for success and failure alike, so each raiseDisable(1) meets its −1.
    s->onExit = [this] {
        m_pause.reset();
        raiseDisable(-1);
        dropQuery();
    };
    s = m_fsm.addState("LoadGhosts");
    s->onEnter = [this] { enterLoadGhosts(); };
    // The pause is given back here and not carried over from GetLeaderboard; enterLoadGhosts takes
    // a new one.
    s->onExit = [this] {
        m_pause.reset();
        raiseDisable(-1);
    };
    s = m_fsm.addState("PreGame");
    s->onEnter = [this] { enterPreGame(); };
    s->onTick = [this](float) { updateStartLights(m_fsm.getTimeInState()); };
    // Serves both ways out of PreGame, to the race and to SignedOut, so racers do not stay in
    // pre-start after a sign-out.
    s->onExit = [this] {
        raiseDisable(-1);
        for (int32_t i = 0; i < getRacerCount(); ++i) getRacer(i).setPreStart(false);
        challengeBroadcast("HideChallengeToast");
    };
    s = m_fsm.addState("Game");
    s->onEnter = [this] { enterGame(); };
    s->onTick = [this](float dt) { tickGame(dt); };
    // Stops the recording on any way out of the race, including a sign-out. m_recorder stays
    // alive, because enterSaveGhost still reads its blob.
    s->onExit = [this] {
        if (m_recorder) m_recorder->stop();
    };
    s = m_fsm.addState("SaveGhost");
    s->onEnter = [this] { enterSaveGhost(); };
    s = m_fsm.addState("SubmitScore");
    s->onEnter = [this] { submitScore(); };
    s = m_fsm.addState("PostGame");
    s->onEnter = [this] { setCurrentHud("PostGame"); };
    // Ghosts slower than the player are still under way, so they, the timers and the places keep
    // running after the finish.
    s->onTick = [this](float dt) {
        advanceGhosts(dt);
        updateTimers(dt);
        updatePlaces();
    };
    s = m_fsm.addState("SignedOut");
    s->onEnter = [this] {
        showMessage("Signout_Heading", "Signout_Body");
        challengeBroadcast("HideChallengeToast");
    };
    // Picks the screen shown after the game: the main menu after a sign-out, whereas ShowError
    // below returns to the challenge screen.
    s->onExit = [] { challengeDocument()["InitialScreenStack"].putValue("Main Menu"); };
    s = m_fsm.addState("ShowError");
    s->onEnter = [this] {
        showMessage("Challenge_Heading", m_errorText.c_str());
        challengeBroadcast("HideChallengeToast");
    };
    s->onExit = [] { challengeDocument()["InitialScreenStack"].putValue("Challenge"); };
    m_fsm.addState("Exit");

    m_fsm.addTransition("GetLeaderboard", "LoadGhosts", "Success");
    m_fsm.addTransition("GetLeaderboard", "ShowError", "Failure");
    m_fsm.addTransition("LoadGhosts", "PreGame", "Success");
    m_fsm.addTransition("LoadGhosts", "ShowError", "Failure");
    // Sign-out is watched in PreGame and Game alone; the other states have no such transition.
    m_fsm.addTransition("PreGame", "SignedOut", "!SignedIn");
    m_fsm.addTransition("PreGame", "Game", "StartLightsOut");
    m_fsm.addTransition("Game", "SignedOut", "!SignedIn");
    // After an improved run both this transition and the plain "Finished" one match, so this one
    // is listed first.
    m_fsm.addTransition("Game", "SaveGhost", "Finished & ImprovedTime");
    m_fsm.addTransition("Game", "SubmitScore", "Finished");
    m_fsm.addTransition("SaveGhost", "PostGame", "Success");
    m_fsm.addTransition("SaveGhost", "ShowError", "Failure");
    m_fsm.addTransition("SubmitScore", "PostGame", "");
    m_fsm.addTransition("ShowError", "Exit", "MessageBoxClosed");
    m_fsm.addTransition("SignedOut", "Exit", "MessageBoxClosed");
    m_fsm.addTransition("", "Exit", "Exit");
}

KyChallengeGame::~KyChallengeGame() {
    // A box still up must not call back into a game that is gone.
    if (KyPopupManager* popups = KyPopupManager::instance(); popups && m_messageBoxId != 0)
        popups->closePopup(m_messageBoxId);
    // Transfers still under way finish unheard: each base is its own callback.
    if (KyTitleStorageManager* storage = KyTitleStorageManager::instance()) {
        storage->cancel(static_cast<KyTitleStorageManager::LoadCallback*>(this));
        storage->cancel(static_cast<KyTitleStorageManager::SaveCallback*>(this));
    }
    dropQuery();
    releaseGhosts();
    m_recorder.reset();
}

// The game owns one reference to the query. The pointer is nulled, so the state's exit, a new
// query and the destructor can all call this in turn.
void KyChallengeGame::dropQuery() {
    if (m_query) m_query->removeRef();
    m_query = nullptr;
}

// Gives up the reference held since onLoaded. preRelease has to come first, because removeRef may
// destroy the ghost.
void KyChallengeGame::releaseGhosts() {
    for (Participant& p : m_participants) {
        if (!p.ghost) continue;
        p.ghost->preRelease();
        p.ghost->removeRef();
        p.ghost = nullptr;
    }
}

// A track named "Bay" has the board "VR_Bay" and the file "ghost/Bay". The file name is the same
// for all players; the owner's id passed to storage tells the runs apart.
std::string KyChallengeGame::getLeaderboardName() const { return "VR_" + getConfig().trackName; }
std::string KyChallengeGame::getGhostFileName() const { return "ghost/" + getConfig().trackName; }

// The keys are the names that setCurrentHud is given on entering the states.
void KyChallengeGame::registerHuds(const KyJsonContainer&) {
    loadProject("PreGame", "HUDs/ChallengePreGameHUD");
    loadProject("Game", "HUDs/ChallengeGameHUD");
    loadProject("PostGame", "HUDs/ChallengePostGameHUD");
    KyChallengeDownloadToast::registerType();
}

// Clears the ranking from the shared document, which outlives this game.
void KyChallengeGame::onEnd() {
    challengeBroadcast("HideChallengeToast");
    challengeDocument().removeMember("ChallengeParticipants");
}

// Refreshed each tick for the "!SignedIn" transitions. A missing services manager counts as signed
// out.
void KyChallengeGame::onTick(float) {
    const KyGameServicesManager* services = KyGameServicesManager::instance();
    m_fsm.setCondition("SignedIn", services && services->isSignedIn());
}

// Shows one box at a time; a non-zero m_messageBoxId means it is up. Both message states leave
// through "MessageBoxClosed", so this must lead to that condition even when no box can be shown.
void KyChallengeGame::showMessage(const char* heading, const char* body) {
    m_messageHeading = heading;
    m_messageBody = body;
    kyLog("KyChallengeGame: message box \"%s\": \"%s\" [Common_OK]\n", heading, body);
    KyPopupManager* popups = KyPopupManager::instance();
    if (popups && m_messageBoxId == 0) {
        KyPopupManager::KyPopupParams params;
        params.typeName = "SimpleA";
        params.macros = {{"MB_HEADING", heading}, {"MB_BODY", body}, {"MB_BUTTON_A", "Common_OK"}};
        m_messageBoxId = popups->showMessageBox(params, [this](const std::string& result) {
            kyLog("KyChallengeGame: message box closed with \"%s\"\n", result.c_str());
            // Cleared first, so the destructor does not try to close a box that is already gone.
            // The result is just logged: whichever way the box closes, the game moves on.
            m_messageBoxId = 0;
            m_fsm.setCondition("MessageBoxClosed", true);
        });
        if (m_messageBoxId != 0) return;
    }
    // Without a box to show, the message counts as read.
    m_fsm.setCondition("MessageBoxClosed", true);
}

// Returns the first human racer, or null if there is none, which callers must handle.
KyRacer* KyChallengeGame::findLocalHuman() const {
    for (int32_t i = 0; i < getRacerCount(); ++i)
        if (getRacer(i).isHuman()) return &getRacer(i);
    return nullptr;
}

void KyChallengeGame::enterGetLeaderboard() {
    m_pause = std::make_unique<KyPauseRequest>();
    raiseDisable(1);
    // Without a web service the same states still run, but this flag makes them skip the query,
    // the loads, the save and the score.
    m_ghostless = !KyWebService::current().hasAddress();
    if (m_ghostless) {
        kyLog("KyChallengeGame: no web service address is set: racing without the leaderboard and ghosts\n");
    } else {
        KyLeaderboardManager* boards = KyLeaderboardManager::instance();
        dropQuery();
        m_query = boards ? boards->createQuery(getLeaderboardName()) : nullptr;
    }
    challengeDocument()["ChallengeParticipants"]["Info"].putValue("Challenge_Downloading");
    if (KyToastManager* toasts = KyToastManager::instance()) toasts->showToast(new KyChallengeDownloadToast());
}

// Polls the query once a tick. While it is pending nothing happens; a missing query or a status
// other than done ends in the error box.
void KyChallengeGame::tickGetLeaderboard() {
    if (m_ghostless) {
        const KyGameServicesManager* services = KyGameServicesManager::instance();
        Participant self;
        if (services) {
            self.gamerId = services->getUserId();
            self.gamerTag = services->getGamerTag();
        }
        // The player is the sole participant here, so entry 0 exists in this mode as well.
        m_participants.assign(1, self);
        m_fsm.pulseCondition("Success");
        return;
    }
    if (m_query && m_query->getStatus() == KyLeaderboardManager::KyQuery::kPending) return;
    if (!m_query || m_query->getStatus() != KyLeaderboardManager::KyQuery::kDone) {
        m_errorText = "Challenge_NotConnected";
        m_fsm.pulseCondition("Failure");
        return;
    }
    // Pulsed before the list is filled and the results are read, so this relies on the machine
    // changing state after the handler returns: the exit handler drops the query, and LoadGhosts
    // needs the finished list.
    m_fsm.pulseCondition("Success");
    const KyGameServicesManager* services = KyGameServicesManager::instance();
    Participant self;
    if (services) {
        self.gamerId = services->getUserId();
        self.gamerTag = services->getGamerTag();
    }
    m_participants.clear();
    // The player goes in first whether or not they are on the board; their own row is skipped
    // below so they do not appear twice.
    m_participants.push_back(self);
    for (const KyLeaderboardManager::Row& row : m_query->getResults()) {
        kyLog("KyChallengeGame: %s's run on the board at %.3f s, rank %d\n", row.gamerTag.c_str(), double(row.value),
              int(row.rank));
        // The limit includes the player, so at most kMaxParticipants − 1 others race, taken in the
        // order the board returned them.
        if (int32_t(m_participants.size()) >= kMaxParticipants) break;
        if (row.gamerId == self.gamerId) continue;
        Participant p;
        p.gamerId = row.gamerId;
        p.gamerTag = row.gamerTag;
        m_participants.push_back(p);
    }
}

void KyChallengeGame::enterLoadGhosts() {
    m_pause = std::make_unique<KyPauseRequest>();
    raiseDisable(1);
    if (m_ghostless) {
        for (Participant& p : m_participants) p.pending = false;
        m_fsm.pulseCondition("Success");
        return;
    }
    KyTitleStorageManager* storage = KyTitleStorageManager::instance();
    // The index travels with each request and comes back to onLoaded, so replies may arrive in any
    // order. Without storage each entry is failed directly: with three participants the first two
    // calls return early and the third pulses "Failure".
    for (size_t i = 0; i < m_participants.size(); ++i) {
        if (storage) storage->load(m_participants[i].gamerId, getGhostFileName(), this, int32_t(i));
        else onLoaded(KyTitleStorageManager::kFailure, KyArray<uint8_t>(), int32_t(i));
    }
}

// Takes one reply and, once none is pending, decides for the whole group. Indices out of range and
// second replies for the same participant are ignored.
void KyChallengeGame::onLoaded(int32_t result, const KyArray<uint8_t>& data, int32_t index) {
    if (index < 0 || size_t(index) >= m_participants.size()) return;
    Participant& p = m_participants[size_t(index)];
    if (!p.pending) return;
    if (result == KyTitleStorageManager::kSuccess) {
        auto* ghost = new KyGhostBoatEntity(data.data(), size_t(data.size()));
        // A duration above zero is the test for a usable run.
        if (ghost->getDuration() > 0.0f) {
            char name[32];
            std::snprintf(name, sizeof name, "GhostBoat%d", int(index));
            ghost->setName(name);
            KyJsonContainer entityData = getConstants()["Games"]["Challenge"]["GhostBoat"];
            entityData["DisplayName"].putValue(p.gamerTag);
            KyArray<uint8_t> bytes;
            KyBinaryDataWriter writer(&bytes);
            writer.configure(kKyPlatformName);
            KyFastContainerData fast;
            // ghost->load wants a fast container, so the settings are written to binary and read
            // back. If either step fails the load is skipped, yet finishLoad still runs.
            if (KyFastContainerWriter::write(entityData, writer) && fast.load(bytes.data(), bytes.size()))
                ghost->load(fast.getRoot());
            ghost->finishLoad(nullptr, 0x811c9dc5u);
            p.ghost = ghost;
            p.hasGhost = true;
            kyLog("KyChallengeGame: racing the ghost of %s (%.3f s)\n", p.gamerTag.c_str(), double(ghost->getDuration()));
        } else {
            // Empty, or damaged and read as empty.
            ghost->removeRef();
        }
    } else if (result == KyTitleStorageManager::kFailure) {
        p.failed = true;
    }
    p.pending = false;
    for (const Participant& other : m_participants)
        if (other.pending) return;
    bool allFailed = true;
    for (const Participant& other : m_participants) allFailed = allFailed && other.failed;
    // Others may fail without stopping the race, but not the player. With their own run unknown
    // the best time would be FLT_MAX, and any finish would overwrite a stored run that may be
    // faster.
    if (m_participants[0].failed || allFailed) {
        m_errorText = "Challenge_NotConnected";
        m_fsm.pulseCondition("Failure");
    } else {
        m_fsm.pulseCondition("Success");
    }
}

void KyChallengeGame::enterPreGame() {
    setCurrentHud("PreGame");
    raiseDisable(1);
    for (int32_t i = 0; i < getRacerCount(); ++i) getRacer(i).setPreStart(true);
    challengeBroadcast("OnPreGameEnter");
    std::vector<const Participant*> ranked;
    // Participants without a ghost are left out. The sort is stable, so equal times keep the
    // list's order, the player ahead of the others.
    for (const Participant& p : m_participants)
        if (p.ghost) ranked.push_back(&p);
    std::stable_sort(ranked.begin(), ranked.end(), [](const Participant* a, const Participant* b) {
        return challengeGhostTime(*a) < challengeGhostTime(*b);
    });
    KyJsonContainer& info = challengeDocument()["ChallengeParticipants"];
    // Replaces the downloading text set in enterGetLeaderboard, leaving either "Info" or "Table",
    // not both.
    info = KyJsonContainer();
    if (ranked.empty()) {
        info["Info"].putValue("Challenge_NoOneRanked");
        return;
    }
    KyJsonContainer& table = info["Table"];
    table.makeArray();
    for (const Participant* p : ranked) {
        KyJsonContainer& e = table.append();
        e["GamerID"].putValue(p->gamerId);
        e["GamerTag"].putValue(p->gamerTag);
        e["Time"].putValue(challengeGhostTime(*p));
    }
}

// Starts ghost playback and the recorder together, so the recorded run and the ghosts share one
// starting moment. Without a boat for racer 0 nothing is recorded.
void KyChallengeGame::enterGame() {
    setCurrentHud("Game");
    for (Participant& p : m_participants) {
        if (!p.ghost) continue;
        p.ghost->postLoad();
        p.ghost->startPlayback(true, true);
    }
    KyBoatEntity* boat = getRacerCount() > 0 ? hooks().getBoat(getRacer(0)) : nullptr;
    if (boat) {
        m_recorder = std::make_unique<KyGhostRecorder>(boat);
        m_recorder->start(kMaxRecordTime, kFrameInterval);
    }
}

// Shared by Game and PostGame. Ghosts are told where racer 0 is before they move, or null when
// there are no racers.
void KyChallengeGame::advanceGhosts(float dt) {
    const KyRacer* player = getRacerCount() > 0 ? &getRacer(0) : nullptr;
    const KyVector3 followed = player ? player->getWorldTransform().getTranslation() : KyVector3();
    for (Participant& p : m_participants) {
        if (!p.ghost) continue;
        p.ghost->setFollowedPosition(player ? &followed : nullptr);
        p.ghost->advance(dt);
    }
}

void KyChallengeGame::tickGame(float dt) {
    advanceGhosts(dt);
    updateTimers(dt);
    // A limit of zero or less turns the time limit off.
    if (m_timeLimit > 0) {
        // Rounded up, so 0 appears only when the time is really used up. With a limit of 300 s,
        // 290.4 s gives 9.6 and shows 10, while 300.2 s is clamped and gives 0.
        const int32_t remaining =
            int32_t(std::ceil(std::max(double(m_timeLimit) - m_fsm.getTimeInState(), 0.0)));
        if (remaining <= 10) {
            for (int32_t i = 0; i < getRacerCount(); ++i) {
                KyRacer& racer = getRacer(i);
                // Racers already home keep their result and are not finished a second time.
                if (racer.race.finished) continue;
                racer.race.countdown = remaining;
                if (remaining == 0) {
                    // Set before finishBoat, so the finish is already known to be a non-finish
                    // when it is handled.
                    racer.race.dnf = true;
                    finishBoat(racer);
                }
            }
        }
    }
    const KyRacer* human = findLocalHuman();
    if (!human || !human->race.finished) return;
    m_fsm.setCondition("Finished", true);
    // "Finished" is already set, so such a run goes to SubmitScore, where submitScore turns it
    // away as well.
    if (human->race.devAssisted || human->race.dnf) return;
    if (m_ghostless) return;
    // With no earlier ghost the best is FLT_MAX, so any finish improves on it. The comparison is
    // strict: equalling a best of 92.5 s saves nothing.
    const float best = m_participants.empty() ? FLT_MAX : challengeGhostTime(m_participants[0]);
    if (human->race.raceTime < double(best)) m_fsm.setCondition("ImprovedTime", true);
}

// Saves under the player's own id. Missing storage is reported through onSaved as an error, so
// both cases end in the same place.
void KyChallengeGame::enterSaveGhost() {
    KyArray<uint8_t> blob;
    if (m_recorder) m_recorder->saveBlob(blob);
    KyTitleStorageManager* storage = KyTitleStorageManager::instance();
    const std::string owner = m_participants.empty() ? std::string() : m_participants[0].gamerId;
    if (storage) storage->save(owner, getGhostFileName(), blob, this, 0);
    else onSaved(true, 0);
}

void KyChallengeGame::onSaved(bool error, int32_t) {
    if (error) {
        m_errorText = "Challenge_NotConnected";
        m_fsm.pulseCondition("Failure");
        return;
    }
    // SaveGhost leads straight to PostGame and bypasses SubmitScore, so the time is sent from
    // here, and only after the ghost has been stored.
    submitScore();
    m_fsm.pulseCondition("Success");
}

// Reached from the SubmitScore state and from onSaved. Runs without a web service, with developer
// help or not finished are left off the board.
void KyChallengeGame::submitScore() {
    const KyRacer* human = findLocalHuman();
    KyLeaderboardManager* boards = KyLeaderboardManager::instance();
    if (m_ghostless || !human || !boards || human->race.devAssisted || human->race.dnf) return;
    boards->submitScore(getLeaderboardName(), float(human->race.raceTime));
}
