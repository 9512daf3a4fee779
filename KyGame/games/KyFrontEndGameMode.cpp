/*
 * Runs the menus between games: it loads assets, shows one screen at a time over a loop of camera
 * cinematics, and prepares the configuration and game data for the mode that follows. Handlers for
 * navigation leave their requests in m_nextScreen, m_nextMode or m_pendingNews; tick() turns these
 * into conditions of the state machine, whose transitions swap the screen or end the mode. A
 * direct visit bypasses the state machine and can start an event at once. enter() has to come
 * before tick() and draw() have any effect, and exit() does its work once per object, finishing
 * with the set-up of the next game.
 */
#include "KyFrontEndGameMode.h"

#include "KyArray.h"
#include "KyAssetFactory.h"
#include "KyAudio.h"
#include "KyCloudManager.h"
#include "KyCollisionManager.h"
#include "KyEntityRepository.h"
#include "KyEventManager.h"
#include "KyFadeManager.h"
#include "KyFastContainerData.h"
#include "KyGameConfig.h"
#include "KyGameData.h"
#include "KyGameModeManager.h"
#include "KyGameSetup.h"
#include "KySnapViewState.h"
#include "KySplitScreenGameMode.h"
#include "KyGameUtil.h"
#include "KyGfxSort.h"
#include "KyGlitchFade.h"
#include "KyJsonReader.h"
#include "KyLensWaterManager.h"
#include "KyLog.h"
#include "KyMathUtil.h"
#include "KyParams.h"
#include "KyPauseRequest.h"
#include "KyPfxManager.h"
#include "KyPopupManager.h"
#include "KyProject.h"
#include "KyProjectAsset.h"
#include "KyProjectManager.h"
#include "KyRand.h"
#include "KyScreenProject.h"
#include "KyStartupParams.h"
#include "KyStorageManager.h"
#include "KySys.h"
#include "KyTipManager.h"
#include "KyTrackManager.h"
#include "KyTransitionBaseComponent.h"
#include "KyUIScreenEntity.h"
#include "KyUITransitions.h"
#include "KyViewportManager.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>

namespace {
// Until the challenge screen exists: the time challenge on the first track
// of the "Tracks" sheet whose "Challenge" cell is not empty, "Games/<track>_Race"
// with the track's "Laps" (1 when not whole).
bool chooseChallengeTrack(const KyGameUtil& util, KyGameConfig& config) {
    const KyJsonContainer& sheet = util.getSheet("Tracks");
    const int trackCol = KyGameUtil::findSheetColumn(sheet, "Track");
    const int challengeCol = KyGameUtil::findSheetColumn(sheet, "Challenge");
    const int lapsCol = KyGameUtil::findSheetColumn(sheet, "Laps");
    if (trackCol < 0 || challengeCol < 0) return false;
    for (int r = 1; r < sheet.size(); ++r) {
        const KyJsonContainer& row = sheet[r];
        const KyJsonContainer& offered = row[challengeCol];
        // Null and the empty string both count as an empty cell. Any other value offers the
        // challenge, even a number 0.
        if (offered.getType() == KyJsonContainer::kNull ||
            (offered.getType() == KyJsonContainer::kString && offered.asString().empty()))
            continue;
        if (row[trackCol].getType() != KyJsonContainer::kString || row[trackCol].asString().empty()) continue;
        KyJsonContainer event;
        event.makeObject();
        event["ProjectAsset"].putValue("Games/" + row[trackCol].asString() + "_Race");
        event["GameType"].putValue("Challenge");
        // A sheet without a "Laps" column is allowed: the null stands in for the cell and leads to
        // one lap.
        const KyJsonContainer& laps = lapsCol >= 0 ? row[lapsCol] : KyJsonContainer::null;
        const bool whole = laps.getType() == KyJsonContainer::kInt || laps.getType() == KyJsonContainer::kInt64;
        // The clamp keeps the 64-bit value inside int32_t before the cast: -3 becomes 0 and
        // 5000000000 becomes 2147483647. A cell such as 2.5 is not whole and gives 1.
        event["LapCount"].putValue(whole ? int32_t(std::clamp<int64_t>(laps.asInt64(), 0, INT_MAX)) : 1);
        config.loadFromJson(event);
        return true;
    }
    return false;
}

// Without the game utility this gives the shared null container, so callers look up members
// without a test of their own and fall back to their defaults.
const KyJsonContainer& frontEndConstants() {
    const KyGameUtil* util = KyGameUtil::instance();
    return util ? util->getDatabase("ConstantDB")["FrontEnd"] : KyJsonContainer::null;
}

// A value of another type becomes an empty string, which the callers take as "nothing named":
// broadcastGenericEvent() sends nothing for it and startLoading() queues no cinematics.
std::string constantString(const KyJsonContainer& value) {
    return value.getType() == KyJsonContainer::kString ? value.asString() : std::string();
}

// Without KySys the time stays 0, so loadSlice() never sees its time limit pass and loads the
// whole queue in one call.
double frontEndNow() {
    const KySys* sys = KySys::instance();
    return sys ? sys->getTime() : 0.0;
}

void flushRenderQueue() {
    if (KyGfxSort* sort = KyGfxSort::instance()) sort->flush();
}

void broadcastGenericEvent(const std::string& name) {
    KyEventManager* events = KyEventManager::instance();
    if (!events || name.empty()) return;
    KyParams params;
    params.addString(name.c_str());
    events->broadcast("OnGenericEvent", params);
}

// Gives null for a missing project, a missing root and a root of another type alike, so one test
// at the caller covers all three and the cast is reached only for a matching type.
KyUIScreenEntity* uiScreenRoot(const KyProject* project) {
    KyEntity* root = project ? project->getRootEntity() : nullptr;
    return root && root->isA<KyUIScreenEntity>() ? static_cast<KyUIScreenEntity*>(root) : nullptr;
}

// Releases and gives back a project the project manager built (or any
// project: the manager only waits for the drawing thread and drops a
// reference).
void unloadProject(KyProject*& project) {
    // The pointer is taken by reference and set to null at the end, so a second call does nothing.
    // release() has to come before the reference is given up, because the project may be gone
    // afterwards.
    if (!project) return;
    project->release();
    if (KyProjectManager* projects = KyProjectManager::instance())
        projects->unload(project);
    else
        project->removeRef();
    project = nullptr;
}

// Whether any transition of the tree is coming in or going out.
bool frontEndTreeMoving(const KyEntity* entity) {
    // The entity must not be null, as its children are read without a test. The walk goes depth
    // first and stops at the first moving transition, so a single one deep in the tree keeps the
    // whole screen in FadeIn.
    if (const KyTransitionBaseComponent* t = KyUITransitions::findTransitionComponent(entity))
        if (t->isMoving()) return true;
    for (const KyEntity* child : entity->getChildren())
        if (frontEndTreeMoving(child)) return true;
    return false;
}

// An id of 0 means that slot is free. A popup in either slot holds back the ordinary tick of the
// screen beneath it, in Run as well as in FadeIn.
bool frontEndPopupOpen() {
    const KyPopupManager* popups = KyPopupManager::instance();
    return popups && (popups->getCurrentId(0) != 0 || popups->getCurrentId(1) != 0);
}
}  // namespace

const KyTypeRecord KyFrontEndGameMode::kTypeRecord = {"KyFrontEndGameMode", &KyGameMode::kTypeRecord};

KyFrontEndGameMode::Hooks& KyFrontEndGameMode::hooks() {
    static Hooks h;
    return h;
}

// Limits what the start option may name. decideFirstEvent() ignores any other kind and stays with
// the quick race.
bool KyFrontEndGameMode::isStartEvent(const std::string& kind) {
    return kind == "QuickRaceEvent" || kind == "ChallengeEvent";
}

// Checks the event against the sheet and the locks, puts what it needs into the current
// configuration, and returns the kind that "OnStartActionGame" is to carry. An empty result means
// the event was refused; for an unknown or locked event the configuration is then untouched.
std::string KyFrontEndGameMode::chooseEvent(const std::string& event) {
    KyGameUtil* util = KyGameUtil::instance();
    if (!util) return std::string();
    const KyJsonContainer& events = util->getSheet("Events");
    const KyJsonContainer* row = KyGameUtil::findSheetRow(events, "Event", event.c_str());
    if (!row) {
        kyLog("FrontEnd: no event %s\n", event.c_str());
        return std::string();
    }
    if (util->isEventLocked(event)) {
        kyLog("FrontEnd: the event %s is locked\n", event.c_str());
        return std::string();
    }
    const KyJsonContainer& type = KyGameUtil::sheetCell(events, *row, "Type");
    const std::string kind = type.getType() == KyJsonContainer::kString ? type.asString() : std::string();
    KyGameConfig& config = KyGameConfig::current();
    if (kind == "Tutorial") {
        // Cleared first, so that a row without a usable "ProjectAsset" does not start the asset of
        // an earlier game.
        config.projectAsset.clear();
        const KyJsonContainer& asset = KyGameUtil::sheetCell(events, *row, "ProjectAsset");
        if (asset.getType() == KyJsonContainer::kString) config.projectAsset = asset.asString();
        return "TutorialEvent";
    }
    if (kind == "Multi") {
        util->setCurrentMultiEventName(event);
        config.multiEventName = event;
        return "MultiEvent";
    }
    // Every type other than "Tutorial" and "Multi" ends up here, a missing one included. Both
    // copies of the championship's name are emptied, so an earlier championship is not carried
    // into this single event.
    util->setCurrentMultiEventName(std::string());
    config.multiEventName.clear();
    KyGameSetup::setUpEventGame(event);
    return "CareerEvent";
}

// Only the exact text "On" counts; "on" or "1" leaves the direct start in force.
bool KyFrontEndGameMode::menusOnFirstVisit() {
    std::string menus;
    return KyLaunchOptions::current().lookup(kMenusOption, menus) && menus == "On";
}

// The names are listed bottom first. The last one is handed out as the screen to show and the rest
// wait on the stack for "OnPopScreen": for A, B, C the result is top C and stack A, B. Entries
// that are not strings are skipped. On failure top is left alone, but the stack has already been
// emptied.
bool KyFrontEndGameMode::applyScreenStack(const std::string& name, std::deque<std::string>& stack, std::string& top) {
    stack.clear();
    const KyGameUtil* util = KyGameUtil::instance();
    if (!util) return false;
    const KyJsonContainer& names = util->getDatabase("ConstantDB")["ScreenStacks"][name];
    if (names.getType() != KyJsonContainer::kArray) return false;
    for (int i = 0; i < names.size(); ++i)
        if (names[i].getType() == KyJsonContainer::kString) stack.push_back(names[i].asString());
    if (stack.empty()) return false;
    top = stack.back();
    stack.pop_back();
    return true;
}

// Unpacks the stored news, parses it and builds an entity tree from it. The caller gets the
// reference the new project starts with and has to give it up. The project is not initialized yet;
// swapScreens() does that when the news comes on screen.
KyProject* KyFrontEndGameMode::buildNewsScreen(const uint8_t* data, size_t size) {
    const char* text = KyCloudManager::inflateNewsText(data, size);
    if (!text) return nullptr;
    KyJsonContainer doc;
    KyJsonReader reader;
    if (!reader.loadFromString(doc, text) || doc.getType() != KyJsonContainer::kObject) return nullptr;
    const KyFastContainerData baked(doc);
    flushRenderQueue();
    KyProject* project = new KyProject();
    if (!project->createRootEntity(baked.getRoot(), "News", nullptr)) {
        project->removeRef();
        return nullptr;
    }
    return project;
}

// The FLT_MAX defaults mean "no random glitch": taking a frame time from so large a float leaves
// it unchanged, so the wait never ends. They have to be set before readEffects(), which may
// replace the window with values from the constants.
KyFrontEndGameMode::KyFrontEndGameMode() {
    m_randomGlitchWindow[0] = m_randomGlitchWindow[1] = FLT_MAX;
    m_glitchTimer = FLT_MAX;
    m_queuedKeys.max_load_factor(1.0f);
    m_queuedKeys.rehash(8);
    readEffects();
    registerEvents();
    buildStates();
}

// A mode destroyed while still running goes through its full exit first. The two releases after it
// do nothing when their pointers are already null.
KyFrontEndGameMode::~KyFrontEndGameMode() {
    if (m_running) exit();
    releaseLoadingScreen();
    dropPendingNews();
}

// Reads the overlay's settings from the constants. Values that are missing or of the wrong type
// leave the defaults in place, so an incomplete table changes the look but does not stop the
// menus.
void KyFrontEndGameMode::readEffects() {
    const KyJsonContainer& fx = frontEndConstants()["FrontEndFx"];
    if (KyGameData::isNumber(fx["LineFadeTime"])) m_lineFadeTime = fx["LineFadeTime"].asFloat();
    m_shotGlitch = std::make_unique<KyGlitchFade>(fx["GlitchFade"]);
    const KyJsonContainer& glitches = fx["RandomGlitches"];
    if (glitches.getType() == KyJsonContainer::kArray)
        for (int i = 0; i < glitches.size(); ++i) m_randomGlitches.push_back(std::make_unique<KyGlitchFade>(glitches[i]));
    // The window is taken only as a whole: two numbers are needed, otherwise both ends keep their
    // FLT_MAX. updateOverlay() draws the wait before a random glitch from this range.
    const KyJsonContainer& window = fx["RandomGlitchWindow"];
    if (window.getType() == KyJsonContainer::kArray && window.size() >= 2 && KyGameData::isNumber(window[0]) &&
        KyGameData::isNumber(window[1])) {
        m_randomGlitchWindow[0] = window[0].asFloat();
        m_randomGlitchWindow[1] = window[1].asFloat();
    }
}

// Requests for another screen or mode are stored and acted on from a later evaluation in tick().
// This matters because a screen can send them from inside its own tick, and swapping at once would
// destroy it while it is still running.
void KyFrontEndGameMode::registerEvents() {
    m_events.registerHandler("OnSetScreen", [this](const KyParams& p) {
        m_nextScreen = KyParams::KyAccessor(p).getString();
    });
    m_events.registerHandler("OnPushScreen", [this](const KyParams& p) {
        const std::string next = KyParams::KyAccessor(p).getString();
        // The screen being left is remembered for "OnPopScreen". From screen A with an empty
        // stack, pushing B leaves A on the stack; the pop then takes A off and asks for it.
        if (KyGameUtil* util = KyGameUtil::instance()) util->getScreenStack().push_back(m_currentScreen);
        m_nextScreen = next;
    });
    m_events.registerHandler("OnPopScreen", [this](const KyParams&) {
        KyGameUtil* util = KyGameUtil::instance();
        // With nothing to go back to the pop is ignored and the present screen stays.
        if (!util || util->getScreenStack().empty()) return;
        m_nextScreen = util->getScreenStack().back();
        util->getScreenStack().pop_back();
    });
    m_events.registerHandler("OnSetScreenStack", [this](const KyParams& p) {
        KyGameUtil* util = KyGameUtil::instance();
        if (!util) return;
        std::string top;
        if (applyScreenStack(KyParams::KyAccessor(p).getString(), util->getScreenStack(), top)) m_nextScreen = top;
    });
    m_events.registerHandler("OnPushNewsScreen", [this](const KyParams&) { pushNewsScreen(); });
    m_events.registerHandler("OnStartActionGame", [this](const KyParams& p) {
        m_eventKind = KyParams::KyAccessor(p).getString();
        // False for the start that tick() makes on a direct visit, since m_startingFirstEvent is
        // set around that broadcast. setUpNextGame() then leaves aside a track choice found in the
        // configuration.
        m_startedFromScreens = !m_startingFirstEvent;
        m_nextMode = "Action";
    });
    m_events.registerHandler("OnStartSplitScreenGame", [this](const KyParams&) { m_nextMode = "SplitScreen"; });
    m_events.registerHandler("OnShutdownApp", [this](const KyParams&) { m_nextMode = "Shutdown"; });
    // No mode has that name here: the run ends.
    m_events.registerHandler("OnStartMobileController", [this](const KyParams&) { m_nextMode = "MobileController"; });
    m_events.registerHandler("OnCinematicCameraUpdate", [this](const KyParams& p) { onCameraUpdate(p); });
    m_events.registerHandler("OnFrontEndCinematicEnded", [this](const KyParams&) { advanceCinematics(); });
    m_events.registerHandler("OnStartPerfTest", [this](const KyParams&) {
        broadcastStopEvent();
        const std::string event = constantString(frontEndConstants()["Cinematics"]["PerfTestEvent"]);
        kyLog("frontend: performance-test cinematic %s\n", event.c_str());
        broadcastGenericEvent(event);
    });
    // The performance test does not turn the queue, so the loop resumes with the cinematic that
    // was interrupted, started anew.
    m_events.registerHandler("OnStopPerfTest", [this](const KyParams&) {
        broadcastStopEvent();
        playFrontCinematic();
    });
}

// A visit goes LoadLevel, Begin, FadeIn, Run. A screen change loops from Run through FadeOut,
// FadeTransition and FadeIn back to Run, and leaving goes from Run through End to Exit.
// Transitions with an empty condition need nothing to happen first. New screens, new modes and the
// snap view are taken up from Run alone, so a request made during a fade waits until the fade is
// over.
void KyFrontEndGameMode::buildStates() {
    KyFSM::KyState* load = m_fsm.addState("LoadLevel");
    load->onEnter = [this] { startLoading(); };
    // The first screen is put up while LoadLevel is being left, so Begin and FadeIn already find
    // it in place.
    load->onExit = [this] { finishLoading(); };
    load->onTick = [this](float dt) { loadSlice(dt); };
    load->onDraw = [this] { drawLoading(); };
    KyFSM::KyState* begin = m_fsm.addState("Begin");
    // finishLoading() has just made the picture black without delay; this brings it back at the
    // normal speed.
    begin->onEnter = [] {
        if (KyFadeManager* fade = KyFadeManager::instance()) fade->startFadeIn();
    };
    KyFSM::KyState* run = m_fsm.addState("Run");
    run->onTick = [this](float dt) {
        if (KyUIScreenEntity* root = screenRoot(); root && !frontEndPopupOpen()) root->tick(dt, 255);
        // Not tied to the popup test above: the tour goes on while a popup holds the screen still.
        m_tour.tick(m_currentScreen, m_nextScreen, m_nextMode);
    };
    KyFSM::KyState* fadeOut = m_fsm.addState("FadeOut");
    fadeOut->onEnter = [this] {
        if (KyUIScreenEntity* root = screenRoot()) KyUITransitions::transitionOut(root);
    };
    fadeOut->onTick = [this](float dt) { tickFade(dt, "FadeOutComplete"); };
    KyFSM::KyState* swap = m_fsm.addState("FadeTransition");
    swap->onEnter = [this] { swapScreens(); };
    KyFSM::KyState* fadeIn = m_fsm.addState("FadeIn");
    fadeIn->onEnter = [this] {
        if (KyUIScreenEntity* root = screenRoot()) KyUITransitions::transitionIn(root);
    };
    // The screen coming in already takes input, as the menus always have:
    // a key pressed while its transitions settle is not lost.
    fadeIn->onTick = [this](float dt) {
        KyUIScreenEntity* root = screenRoot();
        // Without this pulse a screen that failed to load would hold the machine in FadeIn, and no
        // later request could replace it.
        if (!root) {
            m_fsm.pulseCondition("FadeInComplete");
            return;
        }
        // Under a popup only the transitions move on. The full tick is left out so that the screen
        // beneath does not react to input meant for the popup.
        if (frontEndPopupOpen()) {
            tickFade(dt, "FadeInComplete");
            return;
        }
        root->tick(dt, 255);
        // The full tick has already moved the transitions, so here they are only asked for their
        // state; tickFade() would move them a second time.
        if (!frontEndTreeMoving(root)) m_fsm.pulseCondition("FadeInComplete");
    };
    KySnapViewState::add(m_fsm, [this] { enterSnapView(); }, [this] { exitSnapView(); }, false);
    KyFSM::KyState* end = m_fsm.addState("End");
    end->onEnter = [] {
        if (KyFadeManager* fade = KyFadeManager::instance()) fade->startFadeOut();
    };
    // The music follows the picture's fade for as long as End lasts.
    end->onTick = [](float) {
        KyGameUtil* util = KyGameUtil::instance();
        if (const KyFadeManager* fade = KyFadeManager::instance(); util && fade) util->setMusicFade(fade->getAmount());
    };
    m_fsm.addState("Exit");

    m_fsm.addTransition("LoadLevel", "Begin", "LoadLevelFinished");
    m_fsm.addTransition("Begin", "FadeIn", "");
    m_fsm.addTransition("Run", "End", "NextGameModeSet");
    m_fsm.addTransition("Run", "FadeOut", "NextScreenSet");
    // News takes the same way out as an ordinary screen; swapScreens() finds out which of the two
    // is waiting.
    m_fsm.addTransition("Run", "FadeOut", "NewsScreenSet");
    m_fsm.addTransition("Run", "SnapView", "SnapViewActive");
    m_fsm.addTransition("FadeOut", "FadeTransition", "FadeOutComplete");
    m_fsm.addTransition("FadeTransition", "FadeIn", "");
    m_fsm.addTransition("FadeIn", "Run", "FadeInComplete");
    m_fsm.addTransition("SnapView", "Run", "!SnapViewActive");
    // Holds the mode until the fade started by End has come to rest. Without a fade manager the
    // condition is true at once.
    m_fsm.addTransition("End", "Exit", "FadeManagerInactive");
}

// ---- Entering and leaving ----

void KyFrontEndGameMode::decideFirstEvent() {
    const KyGameModeManager* modes = KyGameModeManager::instance();
    m_firstEvent.clear();
    // Only the first visit of the run starts an event by itself. On a later direct visit
    // m_firstEvent stays empty and tick() waits for a handler to set m_nextMode.
    if (!modes || modes->getEnterCount("FrontEnd") != 1) return;
    m_firstEvent = "QuickRaceEvent";
    std::string chosen;
    if (KyLaunchOptions::current().lookup(kStartEventOption, chosen) && isStartEvent(chosen)) m_firstEvent = chosen;
    std::string event;
    // A named event outranks the start kind: whatever was chosen above is replaced by the result
    // of chooseEvent(), even when that is a refusal.
    if (KyLaunchOptions::current().lookup(kEventOption, event) && !event.empty()) {
        m_firstEvent = chooseEvent(event);
        // A refused event starts nothing: the run ends.
        if (m_firstEvent.empty()) m_nextMode = "Shutdown";
    }
}

// Takes one of two ways. A direct visit only picks the event and leaves, with the state machine
// never begun; otherwise the menus are set up and the machine starts with loading. exit() relies
// on m_direct to undo just what was done here.
bool KyFrontEndGameMode::enter() {
    // The menus' cameras start with a dry lens.
    if (KyLensWaterManager* lens = KyLensWaterManager::instance()) lens->reset();
    const KyGameModeManager* modes = KyGameModeManager::instance();
    const bool firstVisit = !modes || modes->getEnterCount("FrontEnd") <= 1;
    // Needs the quick-race setting and no "On" from the menus option, and then either a first
    // visit or a request for this one visit. A visit without a mode manager counts as a first one.
    m_direct = s_quickRaceOnFirstVisit && !menusOnFirstVisit() && (firstVisit || s_directOnNextVisit);
    // The request is used up even when the menus were chosen, so it cannot affect a later visit.
    s_directOnNextVisit = false;
    if (m_direct) {
        decideFirstEvent();
        if (KyGameUtil* util = KyGameUtil::instance()) {
            util->applyShadowSplits("Default");
            util->playMusic(0);
        }
        // Until the front-end screens show tips themselves, the first visit
        // shows the best one.
        if (KyTipManager* tips = KyTipManager::instance(); tips && !m_firstEvent.empty()) tips->showTip();
        m_running = true;
        return true;
    }
    KyStorageManager* storage = KyStorageManager::instance();
    if (storage) storage->getGameData().removeMember("GameData");
    if (KyViewportManager* viewports = KyViewportManager::instance()) {
        viewports->clearLayout();
        viewports->setViewportCount(1);
    }
    KyGameUtil* util = KyGameUtil::instance();
    if (util) {
        util->setFrontEndCameraTransitionTime(0.0f);
        util->playMusic(0);
    }
    m_running = true;
    m_fsm.begin();
    if (storage) storage->save(true);
    if (util) util->applyShadowSplits("FrontEnd");
    if (KyAssetFactory* factory = KyAssetFactory::instance()) {
        static const char* const kPermanent[][2] = {
            {"KyAudioBankAsset", "Master"}, {"KyAudioBankAsset", "Engine"}, {"KyPfxAsset", "Generic"}};
        // Tested first because a data set may lack some of these; an absent asset is passed over
        // and the menus still open.
        for (const auto& asset : kPermanent)
            if (factory->doesAssetExist(asset[0], asset[1])) factory->createPermanentAsset(asset[0], asset[1]);
    }
    // Remembered so that exit() switches the overlay off only when this visit switched it on.
    m_overlayOn = true;
    if (hooks().setOverlay.isInstalled()) hooks().setOverlay(true, m_lineFade, m_glitchAmount, m_glitchTexture);
    return true;
}

// The destructor calls this as well, so m_exited keeps the clean-up and above all the set-up of
// the next game from running twice. The steps that need the state machine, the cinematics or the
// menus' viewport layout are left out after a direct visit, which never started them.
void KyFrontEndGameMode::exit() {
    if (m_exited) return;
    m_exited = true;
    if (m_running) {
        m_running = false;
        if (m_overlayOn && hooks().setOverlay.isInstalled()) hooks().setOverlay(false, 1.0f, 0.0f, nullptr);
        m_overlayOn = false;
        if (!m_direct) m_fsm.end();
        if (KyGameUtil* util = KyGameUtil::instance()) util->stopMusic();
        releaseScreen();
        dropPendingNews();
        if (!m_direct) stopCinematics();
        // The tip box belongs to the menus: a race started over it answers it.
        if (KyTipManager* tips = KyTipManager::instance()) tips->closeTip("OnA");
        if (!m_direct) {
            if (KyViewportManager* viewports = KyViewportManager::instance()) viewports->clearLayout();
            if (KyGameUtil* util = KyGameUtil::instance()) util->applyShadowSplits("Default");
            if (KyStorageManager* storage = KyStorageManager::instance())
                storage->getGameData().removeMember("Results");
        }
    }
    setUpNextGame();
}

// Fills "GameData" and the current configuration for the chosen kind of game. Modes other than
// "Action" and "SplitScreen" leave both as they are. For an action game the order is defaults
// first, then the player's choices on top, then the event type.
void KyFrontEndGameMode::setUpNextGame() {
    if (m_nextMode != "Action" && m_nextMode != "SplitScreen") return;
    KyStorageManager* storage = KyStorageManager::instance();
    KyGameUtil* util = KyGameUtil::instance();
    if (!storage || !util) return;
    if (m_nextMode == "SplitScreen") {
        // The players' pads and set-up panels chose the boats.
        KyJsonContainer& gameData = storage->getGameData()["GameData"];
        gameData.clear();
        KyGameSetup::setUpSplitScreenGame(gameData);
        KySplitScreenGameMode::padList() = KyGameConfig::current().splitScreenPads;
        return;
    }
    KyJsonContainer& gameData = storage->getGameData()["GameData"];
    // Emptied so that nothing from the previous game survives in members the new event does not
    // write.
    gameData.clear();
    KyGameConfig& current = KyGameConfig::current();
    // The track, level project and laps a track carousel left for this kind
    // of game, when the screens started it.
    const std::string carouselType = m_eventKind == "QuickRaceEvent" ? "Race" : "Challenge";
    // The type test keeps a track picked for a challenge out of a quick race and the reverse. The
    // last test is needed because carouselType is "Challenge" for all kinds but the quick race: a
    // career event with such a configuration would otherwise pass.
    const bool carouselTrack = m_startedFromScreens && !current.projectAsset.empty() &&
                               current.gameType == carouselType &&
                               (m_eventKind == "QuickRaceEvent" || m_eventKind == "ChallengeEvent");
    // A copy, not a reference: the set-up below overwrites the current configuration, and the
    // choice has to outlast that.
    const KyGameConfig chosen = current;
    auto keepCarouselTrack = [&]() {
        if (!carouselTrack) return;
        current.projectAsset = chosen.projectAsset;
        current.trackName = chosen.trackName;
        current.lapCount = chosen.lapCount;
        current.gameType = chosen.gameType;
        if (m_eventKind == "ChallengeEvent") current.noCops = chosen.noCops;
    };
    if (m_eventKind == "QuickRaceEvent") {
        // The constants hold the quick race's event and a boat for runs
        // that start it without the screens.
        const KyJsonContainer& quick = util->getDatabase("ConstantDB")["GameConfigs"]["QuickRace"];
        if (quick.getType() != KyJsonContainer::kObject) kyLog("FrontEnd: the constants hold no quick race\n");
        // The order decides who wins: the reset clears old settings, the constants fill in the
        // event, and the carousel's track then replaces the one from the constants.
        current.resetForQuickRace();
        current.loadFromJson(quick["Config"]);
        keepCarouselTrack();
        // This replaces the whole container, so the player's boat has to be written after it.
        if (quick["GameData"].getType() == KyJsonContainer::kObject) gameData = quick["GameData"];
        // The boat screen's choice, once it was accepted, builds the player's boat.
        if (static_cast<const KyJsonContainer&>(storage->getGameData())["QuickRaceConfig"].getType() ==
            KyJsonContainer::kObject) {
            KyJsonContainer& boats = gameData["Boats"];
            // The constants may hold no boats at all. An array with at least one element is made
            // sure of before boat 0 is touched.
            if (boats.getType() != KyJsonContainer::kArray) boats.makeArray();
            if (boats.size() < 1) boats.append();
            KyJsonContainer& props = boats[0]["Properties"];
            std::string shownName;
            // The shown name is kept aside while the boat is filled in and put back afterwards, so
            // the event's name wins over one the fill may write. Reading through the const view
            // avoids adding an empty member when there is no name.
            static_cast<const KyJsonContainer&>(props)["DisplayName"].getValue(shownName);
            KyGameSetup::fillBoatFromQuickRaceConfig(current.difficulty, props);
            if (!shownName.empty()) props["DisplayName"].putValue(shownName);
        }
    } else if (m_eventKind == "ChallengeEvent") {
        if (!chooseChallengeTrack(*util, current)) kyLog("FrontEnd: no track offers a challenge\n");
        // Has to stand between the two calls: after the default track is chosen, so that the
        // carousel's replaces it, and before the game data is set up from the configuration.
        keepCarouselTrack();
        KyGameSetup::setUpChallengeGame(gameData);
    } else if (m_eventKind == "TutorialEvent") {
        KyGameSetup::setUpTutorialGame(gameData);
    } else if (m_eventKind == "CareerEvent") {
        // During a championship the action mode sets up its next event.
        if (!util->isMultiEventActive()) KyGameSetup::setUpCareerGame(gameData);
    } else if (m_eventKind == "AttractEvent") {
        KyGameSetup::setUpAttractGame(gameData);
    } else if (m_eventKind == "MultiEvent") {
        // The action mode sets up the championship's next event.
        return;
    }
    // Written last because the branches above may replace the container's content. "MultiEvent"
    // has returned by now and gets no type here. A career event inside a running championship gets
    // nothing but this type.
    gameData["EventType"].putValue(m_eventKind);
}

// Returns the name of the mode to change to, or an empty string to stay. On a direct visit the
// event's broadcast can set m_nextMode through the handler, and the name then goes back in the
// same call.
std::string KyFrontEndGameMode::tick(float dt) {
    if (!m_running) return std::string();
    if (m_direct) {
        if (!m_firstEvent.empty()) {
            // Copied and cleared before the broadcast, so the event is started once even if
            // something reached by the broadcast ticks this mode again.
            const std::string kind = m_firstEvent;
            m_firstEvent.clear();
            if (KyEventManager* events = KyEventManager::instance()) {
                KyParams params;
                params.addString(kind.c_str());
                m_startingFirstEvent = true;
                events->broadcast("OnStartActionGame", params);
                m_startingFirstEvent = false;
            }
        }
        return m_nextMode;
    }
    const KyFadeManager* fade = KyFadeManager::instance();
    // A rate of 0 means the fade is not moving. All conditions are brought up to date before
    // evaluate(), so a request left since the last tick can take effect in this one.
    m_fsm.setCondition("FadeManagerInactive", !fade || fade->getRate() == 0.0f);
    m_fsm.setCondition("NextGameModeSet", !m_nextMode.empty());
    m_fsm.setCondition("NextScreenSet", !m_nextScreen.empty());
    m_fsm.setCondition("NewsScreenSet", m_pendingNews != nullptr);
    // Without a snap view screen the condition is never set, and a narrow window leaves the menus
    // running.
    if (const KyGameUtil* util = KyGameUtil::instance(); util && util->getSnapViewScreen()) {
        m_snapViewActive = KyGameUtil::isDisplayNarrow();
        m_fsm.setCondition("SnapViewActive", m_snapViewActive);
    }
    m_fsm.evaluate();
    m_fsm.tick(dt);
    updateOverlay(dt);
    // m_nextMode may be set long before this. Holding it back until Exit gives the screen and the
    // music time to fade out.
    return m_fsm.isInState("Exit") ? m_nextMode : std::string();
}

void KyFrontEndGameMode::draw() {
    if (!m_running || m_direct) return;
    m_fsm.draw();
    if (KyUIScreenEntity* root = screenRoot()) root->draw();
}

// ---- LoadLevel ----

void KyFrontEndGameMode::startLoading() {
    // Puts up the loading screen and builds the queue that loadSlice() works off. The preloads go
    // in before the cinematics' assets, which matters to queueAsset(): the first entry for an
    // asset decides whether it is permanent.
    releaseLoadingScreen();
    if (KyScreenProject::exists(kLoadingScreen))
        if (KyProjectManager* projects = KyProjectManager::instance()) {
            m_loadingScreen = projects->load(kLoadingScreen);
            if (m_loadingScreen) m_loadingScreen->initialize();
            if (KyUIScreenEntity* root = uiScreenRoot(m_loadingScreen)) KyUITransitions::transitionIn(root);
        }
    if (KyFadeManager* fade = KyFadeManager::instance()) fade->startFadeIn(0.0f);
    m_loadQueue.clear();
    const KyGameModeManager* modes = KyGameModeManager::instance();
    // The permanent assets stay loaded after the first visit, so later visits queue only what the
    // cinematics need.
    if (modes && modes->getEnterCount(modes->getCurrentModeName()) == 1) queuePreloads();
    KyAssetFactory* factory = KyAssetFactory::instance();
    m_cinematicsName = constantString(frontEndConstants()["Cinematics"]["Project"]);
    if (factory && !m_cinematicsName.empty() && factory->doesAssetExist<KyProjectAsset>(m_cinematicsName.c_str())) {
        // Loaded at once rather than queued, because the list of assets it depends on is read from
        // it just below.
        factory->createPermanentAsset("KyProjectAsset", m_cinematicsName.c_str());
        const KyAsset* found = factory->findAsset("KyProjectAsset", m_cinematicsName.c_str());
        if (found && found->isA(&KyProjectAsset::kTypeRecord)) {
            const KyProjectAsset* project = static_cast<const KyProjectAsset*>(found);
            for (int i = 0; i < project->getAssetCount(); ++i) {
                const char* type = nullptr;
                const char* name = nullptr;
                project->getAsset(i, type, name);
                // Not permanent: finishLoading() lets go of the preloads once the cinematics and
                // the first screen have been brought up.
                if (type && name) queueAsset(type, name, false);
            }
        }
    }
    kyLog("frontend: loading, %d assets queued\n", int(m_loadQueue.size()));
    m_loadedCount = 0;
    // With a clock already past 0.1 seconds, the first slice therefore stops after one asset and
    // the loading screen is drawn early.
    m_lastDrawTime = 0.0;
}

// Queues the models of all boats and drivers and then the lists in "PreloadDB", all as permanent.
// "Assets" there is an array of objects that map an asset type to an array of names; elements of
// another shape are skipped. Without that database just the models are queued.
void KyFrontEndGameMode::queuePreloads() {
    KyAssetFactory* factory = KyAssetFactory::instance();
    const KyGameUtil* util = KyGameUtil::instance();
    if (!factory || !util) return;
    KyJsonContainer preload;
    if (factory->doesAssetExist("KyDBAsset", "PreloadDB")) KyAssetFactory::readDatabase("PreloadDB", preload);
    const KyJsonContainer& boats = util->getDatabase("BoatDB");
    for (const std::string& boat : util->getBoatNames()) {
        const std::string model = constantString(boats[boat]["Animated Model"]);
        if (!model.empty()) queueAsset("KyAnimatedModelAsset", model, true);
    }
    const KyJsonContainer& drivers = util->getDatabase("DriverDB");
    for (const std::string& driver : util->getDriverNames()) {
        const std::string model = constantString(drivers[driver]["Animated Model"]);
        if (!model.empty()) queueAsset("KyAnimatedModelAsset", model, true);
    }
    const KyJsonContainer& assets = static_cast<const KyJsonContainer&>(preload)["Assets"];
    if (assets.getType() != KyJsonContainer::kArray) return;
    for (int i = 0; i < assets.size(); ++i) {
        const KyJsonContainer& element = assets[i];
        if (element.getType() != KyJsonContainer::kObject) continue;
        std::vector<std::string> types;
        element.getMemberKeys(types);
        for (const std::string& type : types) {
            const KyJsonContainer& names = element[type];
            if (names.getType() != KyJsonContainer::kArray) continue;
            for (int n = 0; n < names.size(); ++n)
                if (names[n].getType() == KyJsonContainer::kString) queueAsset(type, names[n].asString(), true);
        }
    }
}

// Leaves out assets that are already loaded or already waiting. The key is made from type and
// name, so the same name under two types gives two entries. A model shared by several boats is
// queued once.
void KyFrontEndGameMode::queueAsset(const std::string& type, const std::string& name, bool permanent) {
    const uint32_t key = KyAssetFactory::assetKey(type.c_str(), name.c_str());
    const KyAssetFactory* factory = KyAssetFactory::instance();
    if ((factory && factory->findAsset(key)) || m_queuedKeys.count(key)) return;
    m_loadQueue.push_back({type, name, permanent});
    m_queuedKeys.insert(key);
}

// Creates assets until 0.1 seconds have passed since the last draw, then lets the frame go on so
// that the loading screen keeps moving. An entry is dealt with before the clock is read, so every
// call with work left makes progress however slow an asset is.
void KyFrontEndGameMode::loadSlice(float dt) {
    KyAssetFactory* factory = KyAssetFactory::instance();
    for (;;) {
        // Also covers an empty queue. If the time limit falls on the last entry, the finish is
        // signalled by the next call.
        if (m_loadedCount >= m_loadQueue.size()) {
            m_fsm.pulseCondition("LoadLevelFinished");
            break;
        }
        const LoadEntry& entry = m_loadQueue[m_loadedCount];
        // Entries that cannot be created are skipped.
        if (factory && factory->doesAssetExist(entry.type.c_str(), entry.name.c_str())) {
            if (entry.permanent)
                factory->createPermanentAsset(entry.type.c_str(), entry.name.c_str());
            else
                factory->preloadAsset(entry.type.c_str(), entry.name.c_str());
        }
        ++m_loadedCount;
        if (frontEndNow() - m_lastDrawTime >= 0.1) break;
    }
    if (KyEventManager* events = KyEventManager::instance()) {
        KyParams params;
        // The share of entries dealt with, skipped ones included: 10 of 40 gives 0.25. An empty
        // queue reports 1, which avoids dividing 0 by 0.
        params.addFloat(m_loadQueue.empty() ? 1.0f : float(m_loadedCount) / float(m_loadQueue.size()));
        events->broadcast("OnProgressUpdate", params);
    }
    if (KyUIScreenEntity* root = uiScreenRoot(m_loadingScreen)) root->tick(dt, 255);
}

void KyFrontEndGameMode::drawLoading() {
    if (KyUIScreenEntity* root = uiScreenRoot(m_loadingScreen)) root->draw();
    // Taken after the drawing, so the next slice gets its time measured from the end of this
    // frame's draw.
    m_lastDrawTime = frontEndNow();
}

void KyFrontEndGameMode::releaseLoadingScreen() { unloadProject(m_loadingScreen); }

// Changes over from loading to the menus behind a black picture. The order counts: the preloaded
// assets are released at the very end, when the cinematics and the first screen have had the
// chance to take hold of them.
void KyFrontEndGameMode::finishLoading() {
    m_loadQueue.clear();
    // A fresh set also gives back the buckets that grew during loading, which clear() alone need
    // not do.
    m_queuedKeys = std::unordered_set<uint32_t>();
    m_queuedKeys.max_load_factor(1.0f);
    m_queuedKeys.rehash(8);
    releaseLoadingScreen();
    if (KyFadeManager* fade = KyFadeManager::instance()) fade->startFadeOut(0.0f);
    startCinematics();
    KyGameUtil* util = KyGameUtil::instance();
    std::string stackName = "Title";
    if (KyStorageManager* storage = KyStorageManager::instance()) {
        KyJsonContainer& data = storage->getGameData();
        if (data["InitialScreenStack"].getType() == KyJsonContainer::kString)
            stackName = data["InitialScreenStack"].asString();
        // The wish holds for one visit. Removing the member makes the next visit open with "Title"
        // again unless someone asks anew, and also clears the empty member the lookup above may
        // have added.
        data.removeMember("InitialScreenStack");
    }
    std::string top;
    if (util && applyScreenStack(stackName, util->getScreenStack(), top))
        showScreen(top);
    else
        kyLog("FrontEnd: no screen stack %s\n", stackName.c_str());
    if (KyAssetFactory* factory = KyAssetFactory::instance()) factory->releasePreloadedAssets();
}

// ---- Screens ----

KyUIScreenEntity* KyFrontEndGameMode::screenRoot() const { return uiScreenRoot(m_screen); }

// The argument must not be m_currentScreen itself, because releaseScreen() empties that before the
// name is used. The name is recorded even when the screen cannot be loaded; m_screen then stays
// null and the callers of screenRoot() cope with that.
void KyFrontEndGameMode::showScreen(const std::string& name) {
    releaseScreen();
    m_currentScreen = name;
    KyProjectManager* projects = KyProjectManager::instance();
    if (projects && KyScreenProject::exists(name)) m_screen = projects->load(name);
    if (!m_screen) {
        kyLog("frontend: no screen %s\n", name.c_str());
        return;
    }
    m_screen->initialize();
    kyLog("frontend: screen %s\n", name.c_str());
}

void KyFrontEndGameMode::releaseScreen() {
    if (KyGameUtil* util = KyGameUtil::instance()) util->lastScreen() = m_currentScreen;
    m_currentScreen.clear();
    unloadProject(m_screen);
}

// The waiting news was built but never initialized, so its reference is simply dropped, without
// the release() a shown screen gets in unloadProject().
void KyFrontEndGameMode::dropPendingNews() {
    if (!m_pendingNews) return;
    flushRenderQueue();
    m_pendingNews->removeRef();
    m_pendingNews = nullptr;
}

void KyFrontEndGameMode::swapScreens() {
    releaseScreen();
    // News goes first when both are waiting. m_nextScreen is then left alone, so once the news has
    // faded in, Run finds NextScreenSet still true and swaps again.
    if (m_pendingNews) {
        m_screen = m_pendingNews;
        m_pendingNews = nullptr;
        m_screen->initialize();
        kyLog("frontend: screen News\n");
        return;
    }
    // A copy, because showScreen() takes a reference and the member has to be empty afterwards; a
    // name left in it would start the same swap over and over.
    const std::string next = m_nextScreen;
    m_nextScreen.clear();
    showScreen(next);
}

void KyFrontEndGameMode::tickFade(float dt, const char* done) {
    // Without a screen there is nothing to wait for.
    KyUIScreenEntity* root = screenRoot();
    // tickTransitions() moves the transitions on and tells when they are finished. The caller
    // names the condition to pulse, so both fades can share this.
    if (!root || KyUITransitions::tickTransitions(root, dt)) m_fsm.pulseCondition(done);
}

// Builds the news at once but shows it only at the next swap. A second request while one is
// waiting is ignored, so the stack gets one entry for it.
void KyFrontEndGameMode::pushNewsScreen() {
    if (m_pendingNews) return;
    KyCloudManager* cloud = KyCloudManager::instance();
    if (!cloud) return;
    KyArray<uint8_t> blob;
    cloud->readNewsData(blob);
    if (blob.empty()) return;
    KyProject* news = buildNewsScreen(blob.data(), blob.size());
    if (!news) {
        kyLog("frontend: the stored news could not be built\n");
        return;
    }
    m_pendingNews = news;
    // Done only after the build has succeeded, so a failure leaves the stack as it was. Popping
    // from the news then returns to the present screen.
    if (KyGameUtil* util = KyGameUtil::instance()) util->getScreenStack().push_back(m_currentScreen);
}

// ---- Cinematics ----

void KyFrontEndGameMode::startCinematics() {
    const KyJsonContainer& cinematics = frontEndConstants()["Cinematics"];
    const std::string name = constantString(cinematics["Project"]);
    KyProjectManager* projects = KyProjectManager::instance();
    if (projects && KyScreenProject::exists(name)) m_cinematics = projects->load(name);
    if (m_cinematics) {
        const KyJsonContainer& events = cinematics["Events"];
        const int count = events.getType() == KyJsonContainer::kArray ? events.size() : 0;
        // The indexes are shuffled rather than the names: for events A, B, C and the order 2, 0, 1
        // the loop plays C, A, B. Each visit that loads the cinematics gets a new order.
        std::vector<int> order(size_t(std::max(count, 0)));
        if (count > 0) KyRand::global().createShuffleArray(count, order.data());
        m_cinematicQueue.clear();
        for (int index : order)
            if (events[index].getType() == KyJsonContainer::kString) m_cinematicQueue.push_back(events[index].asString());
        // Comes before the first cinematic is broadcast, so the project's entities are ready when
        // the event that starts it arrives.
        m_cinematics->initialize();
        kyLog("frontend: cinematics %s, %d in the loop\n", name.c_str(), int(m_cinematicQueue.size()));
    }
    playFrontCinematic();
}

void KyFrontEndGameMode::playFrontCinematic() {
    if (m_cinematicQueue.empty()) return;
    kyLog("frontend: cinematic %s\n", m_cinematicQueue.front().c_str());
    broadcastGenericEvent(m_cinematicQueue.front());
}

// Moves the finished cinematic to the back and plays the new front: C, A, B becomes A, B, C and A
// starts. The stop event goes out first so that two do not overlap. With a single entry the same
// one starts again.
void KyFrontEndGameMode::advanceCinematics() {
    if (m_cinematicQueue.empty()) return;
    broadcastStopEvent();
    m_cinematicQueue.push_back(m_cinematicQueue.front());
    m_cinematicQueue.pop_front();
    playFrontCinematic();
}

void KyFrontEndGameMode::broadcastStopEvent() {
    broadcastGenericEvent(constantString(frontEndConstants()["Cinematics"]["StopEvent"]));
}

// The stop event is sent while the cinematics' entities still exist to receive it. The world is
// cleared after the project is unloaded, and only if there was one.
void KyFrontEndGameMode::stopCinematics() {
    broadcastStopEvent();
    if (!m_cinematics) return;
    unloadProject(m_cinematics);
    // What the cinematics left in the world.
    if (KyEntityRepository* repository = KyEntityRepository::instance()) repository->releaseDeferredEntities();
    if (KyPfxManager* pfx = KyPfxManager::instance()) pfx->releaseAllEntities();
    if (KyTrackManager* track = KyTrackManager::instance()) track->freeGraph();
    if (KyCollisionManager* collisions = KyCollisionManager::instance()) collisions->clear();
    if (KyViewportManager* viewports = KyViewportManager::instance()) viewports->clearBlurAmounts();
    if (KyLensWaterManager* lens = KyLensWaterManager::instance()) lens->reset();
}

// Sets the viewport's camera from a cinematic's broadcast. The parameters come in a fixed order:
// eye, Euler angles and velocity as vectors, then near plane, far plane, fovV, shot time and shot
// length as floats. A float that is missing or of another type stays 0.
void KyFrontEndGameMode::onCameraUpdate(const KyParams& params) {
    KyParams::KyAccessor in(params);
    KyVector3 vectors[3];
    for (KyVector3& v : vectors)
        if (in.verifyNextType(KyParams::kVector3)) v = in.getVector3();
    float floats[5] = {};
    for (float& f : floats)
        if (in.verifyNextType(KyParams::kFloat)) f = in.getFloat();
    const KyVector3& eye = vectors[0];
    const float nearPlane = floats[0], farPlane = floats[1], fovV = floats[2];
    // Kept for updateOverlay(), which places the line fade and the glitches within the shot by
    // these two.
    m_shotTime = floats[3];
    m_shotLength = floats[4];
    KyViewportManager* viewports = KyViewportManager::instance();
    float aspect = KyGameUtil::getDisplayAspectRatio();
    // Written as a negated test so that NaN is caught along with zero and negative values.
    if (!(aspect > 0.0f)) aspect = 16.0f / 9.0f;
    if (viewports && viewports->getViewportCount() > 0) {
        const KyRect& rect = viewports->getViewport(0).safeRect;
        // The viewport's shape is applied to the display's: at 16:9, about 1.778, a rectangle 0.5
        // wide and 1 high gives 0.889. An empty rectangle is ignored, which also avoids a division
        // by zero.
        if (rect.width > 0.0f && rect.height > 0.0f) aspect *= rect.width / rect.height;
    }
    const KyMatrix r = KyMathUtil::eulerAnglesToMatrix(vectors[1]);
    m_camera.setProjection(fovV, aspect, nearPlane, farPlane, true);
    // The view needs a point to look at, so the matrix's row 1, the viewing direction, is added to
    // the eye; row 2 serves as up.
    m_camera.setViewMatrix(eye, eye + r.getRow(1), r.getRow(2));
    m_camera.setVelocity(vectors[2]);
    m_camera.updateGfxSettings();
    if (viewports) {
        viewports->setCamera(0, m_camera);
        viewports->setScreenCameraProjection(fovV, aspect, nearPlane, farPlane);
    }
}

// Works out the line fade and the glitch for this frame and passes them to the overlay.
// m_glitchState is 1 during the glitch that opens a shot, 2 near the shot's end, 0 while waiting
// for a random glitch and 3 while one plays. Without a shot length the fade is whole and no glitch
// texture is shown.
void KyFrontEndGameMode::updateOverlay(float dt) {
    const float a = m_shotLength, b = m_shotTime, c = m_lineFadeTime;
    const float d = m_shotGlitch ? m_shotGlitch->getDuration() : 0.0f;
    KyTexture* shotTexture = m_shotGlitch ? m_shotGlitch->getTexture() : nullptr;
    m_lineFade = 1.0f;
    // Set again only by a branch that shows a glitch. Between glitches m_glitchAmount keeps its
    // last value, and the null texture tells that none is running.
    m_glitchTexture = nullptr;
    auto newTimer = [this] { m_glitchTimer = KyRand::global().range(m_randomGlitchWindow[0], m_randomGlitchWindow[1]); };
    if (a > 0.0f) {
        if (c > 0.0f) {
            // Rises over the first c seconds and falls over the last c. With a shot of 10 seconds
            // and c of 0.5, both 0.25 and 9.75 give 0.5, and the time between 0.5 and 9.5 gives 1.
            if (b < c)
                m_lineFade = b / c;
            else if (b > a - c)
                m_lineFade = (a - b) / c;
            m_lineFade = std::clamp(m_lineFade, 0.0f, 1.0f);
        }
        if (b < d) {
            // The opening covers the upper half of the amount, 0.5 to 1, and the end of a shot the
            // lower half, so one glitch runs on across the cut. With d of 0.4 and b of 0.1 this
            // gives (0.25 + 1) x 0.5 = 0.625.
            m_glitchAmount = (std::clamp(b / d, 0.0f, 1.0f) + 1.0f) * 0.5f;
            m_glitchTexture = shotTexture;
            m_glitchState = 1;
        } else if (b > a - c) {
            // A glitch of no length is whole at once.
            const float end = b > a - d ? (d > 0.0f ? std::clamp((b - (a - d)) / d, 0.0f, 1.0f) : 1.0f) : 0.0f;
            // Reaches 0.5 just at the cut, where the next shot's opening takes over. For a shot of
            // 10 seconds with d of 0.4, b of 9.9 gives an end of 0.75 and an amount of 0.375.
            m_glitchAmount = 0.5f * end;
            m_glitchTexture = shotTexture;
            m_glitchState = 2;
        } else if (m_glitchState == 1) {
            // First frame after the opening glitch: the wait for a random one is drawn here, so it
            // is counted from this point of the shot.
            m_glitchState = 0;
            newTimer();
        } else if (m_glitchState == 0) {
            m_glitchTimer -= dt;
            // Without random glitches the wait starts again.
            if (m_glitchTimer <= 0.0f && m_randomGlitches.empty()) {
                newTimer();
            } else if (m_glitchTimer <= 0.0f) {
                m_glitchState = 3;
                m_randomGlitchIndex = KyRand::global().range(0, int(m_randomGlitches.size()));
                // The timer changes its meaning here: in state 0 it counts the wait down, in state
                // 3 it counts the glitch's running time up from 0.
                m_glitchTimer = 0.0f;
            }
        } else if (m_glitchState == 3) {
            m_glitchTimer += dt;
            const KyGlitchFade& glitch = *m_randomGlitches[size_t(m_randomGlitchIndex)];
            const float length = glitch.getDuration();
            // A glitch without length counts as complete at once, which avoids the division by
            // zero and ends it in the same frame.
            m_glitchAmount = length > 0.0f ? std::clamp(m_glitchTimer / length, 0.0f, 1.0f) : 1.0f;
            m_glitchTexture = glitch.getTexture();
            if (m_glitchAmount >= 1.0f) {
                m_glitchState = 0;
                newTimer();
            }
        }
    }
    if (m_overlayOn && hooks().setOverlay.isInstalled()) hooks().setOverlay(true, m_lineFade, m_glitchAmount, m_glitchTexture);
}

// ---- SnapView ----

void KyFrontEndGameMode::enterSnapView() {
    kyLog("frontend: window narrowed, snap view shown\n");
    // Handed over by address, so exitSnapView() has to take it back before this object goes away.
    if (KyTouch* touch = KyTouch::instance()) touch->addCallback(&m_touchBlock, 0xffff);
    // The pause is tied to this object's lifetime: it is requested by creating it and given up by
    // the reset in exitSnapView().
    m_snapPause = std::make_unique<KyPauseRequest>();
    if (KyAudio* audio = KyAudio::instance()) audio->pauseMaster();
}

// Takes back the three things enterSnapView() put in place: the touch block, the pause request and
// the audio pause. One left out would keep the menus deaf, frozen or silent after the window is
// wide again.
void KyFrontEndGameMode::exitSnapView() {
    kyLog("frontend: window widened, snap view gone\n");
    if (KyTouch* touch = KyTouch::instance()) touch->removeCallback(&m_touchBlock);
    m_snapPause.reset();
    if (KyAudio* audio = KyAudio::instance()) audio->unpauseMaster();
}
