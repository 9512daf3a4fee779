/*
 * Maps script events onto HUD changes and two independent pauses on top of the base game. Each
 * pause has a flag that filters repeats, so the pause block it raises by 1 is lowered by 1 exactly
 * once. Ending the game, through onEnd or the destructor, lifts whichever pause is still held.
 */
#include "KyTutorialGame.h"

#include "KyEventManager.h"
#include "KyGameUtil.h"
#include "KyJsonContainer.h"
#include "KyLog.h"
#include "KyParams.h"
#include "KyStorageManager.h"

namespace {
std::string stringParam(const KyParams& params) {
    // A next parameter that is not a string reads as empty text.
    KyParams::KyAccessor in(params);
    return in.verifyNextType(KyParams::kString) ? in.getString() : "";
}

void addPauseBlock(int32_t delta) {
    if (KyGameUtil* util = KyGameUtil::instance()) util->addPauseBlock(delta);
}

void broadcast(const char* name) {
    if (KyEventManager* events = KyEventManager::instance()) events->broadcast(name, KyParams());
}
}  // namespace

KyTutorialGame::KyTutorialGame(KyProject* level, KyGameConfig* config) : KyBaseGame(level, config) {
    m_events.registerHandler("LoadTutorialHUD", [this](const KyParams& p) {
        const std::string name = stringParam(p);
        loadProject(name, name.c_str());
    });
    m_events.registerHandler("ShowTutorialHUD", [this](const KyParams& p) { setCurrentHud(stringParam(p)); });
    m_events.registerHandler("PauseTutorial", [this](const KyParams&) { pauseGame(true); });
    m_events.registerHandler("UnpauseTutorial", [this](const KyParams&) { pauseGame(false); });
    m_events.registerHandler("PauseTutorialBoats", [this](const KyParams&) { pauseBoats(true); });
    m_events.registerHandler("UnpauseTutorialBoats", [this](const KyParams&) { pauseBoats(false); });
    m_fsm.addState("Game");
    // The tutorial hands back to the career's series screen, where its
    // button is, unless its leaving chose a screen (the pause menu's Quit).
    m_fsm.addState("Exit")->onEnter = [] {
        // Without storage, or without an array under ScreenStacks / Series in ConstantDB, the game
        // data is left as it is.
        KyStorageManager* storage = KyStorageManager::instance();
        const KyGameUtil* util = KyGameUtil::instance();
        if (!storage || !util ||
            util->getDatabase("ConstantDB")["ScreenStacks"]["Series"].getType() != KyJsonContainer::kArray)
            return;
        KyJsonContainer& data = storage->getGameData();
        if (!data.hasMember("InitialScreenStack")) data["InitialScreenStack"].putValue("Series");
    };
    m_fsm.addTransition("", "Exit", "Exit");
    // The script's "FinishGame" (the base's "GameFinished") ends the tutorial.
    m_fsm.addTransition("Game", "Exit", "GameFinished");
}

// In a destructor the virtual call resolves to this class's onEnd; after an earlier onEnd both
// flags are clear and it does nothing.
KyTutorialGame::~KyTutorialGame() { onEnd(); }

void KyTutorialGame::pauseGame(bool pause) {
    // Repeats must stop here: a second PauseTutorial would add another block that a single
    // UnpauseTutorial could not take back.
    if (pause == m_gamePaused) return;
    m_gamePaused = pause;
    kyLog("tutorial: the game %s\n", pause ? "pauses" : "runs again");
    if (pause) m_pause = std::make_unique<KyPauseRequest>();
    else m_pause.reset();
    addPauseBlock(pause ? 1 : -1);
}

void KyTutorialGame::pauseBoats(bool pause) {
    if (pause == m_boatsPaused) return;
    m_boatsPaused = pause;
    kyLog("tutorial: the boats %s\n", pause ? "wait" : "go on");
    raiseDisable(pause ? 1 : -1);
    // Both pauses held at once add 2 blocks, so lifting one leaves the other's block in place.
    addPauseBlock(pause ? 1 : -1);
}

void KyTutorialGame::onBegin() {
    broadcast("OnTutorialLoad");
    broadcast("OnTutorialStart");
}

void KyTutorialGame::onEnd() {
    pauseGame(false);
    pauseBoats(false);
}
