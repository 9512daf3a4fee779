/*
 * Runs races from launch options instead of by hand: it steers the player's boat, plays scripted
 * input, moves on from the results and logs what happens. parseOptions() fills the options,
 * install() creates the one shared run state and hooks it to mode changes, and tick() then moves
 * everything on once per pass until isDone() reports that enough races have ended. Entering the
 * action mode resets what belongs to a single race, and coming back to the front end counts the
 * race. The state exists only between install() and uninstall(), and only its log flags are shared
 * between threads.
 */
#include "KyAppRaceRun.h"

#include "KyActionGameMode.h"
#include "KyBaseGame.h"
#include "KyBoatEntity.h"
#include "KyBoatManager.h"
#include "KyConfigManager.h"
#include "KyEventManager.h"
#include "KyEventMap.h"
#include "KyFrontEndGameMode.h"
#include "KyGameServicesManager.h"
#include "KyGameConfig.h"
#include "KyGameGfxUtil.h"
#include "KyGameModeManager.h"
#include "KyGameUtil.h"
#include "KyGfxUtil.h"
#include "KyHash.h"
#include "KyInputManager.h"
#include "KyJsonContainer.h"
#include "KyLog.h"
#include "KyParams.h"
#include "KyPfx.h"
#include "KyPfxManager.h"
#include "KyRacer.h"
#include "KyRand.h"
#include "KyRigidBody.h"
#include "KyStartupParams.h"
#include "KyStorageManager.h"
#include "KySys.h"
#include "KyTickManager.h"
#include "KyTrackManager.h"
#include "KyTrackSector.h"
#include "KyViewportManager.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <utility>

#include <SDL.h>

namespace {
// All that the run remembers between passes. What belongs to one race is reset by onModeEnter()
// when the action mode is entered; the program pass, the script cursors and the race count run on
// across races.
struct KyRaceRunState {
    KyAppRaceRun::Options options;
    KyEventMap events;
    const KyBaseGame* reported = nullptr;  // the game whose results are in the log
    bool endSent = false;
    bool raceEnded = false;   // a race reached its results since the last start
    bool startNext = false;   // the front end was entered after a race
    // Set by endRaceAfterResults() and turned into startNext when the front end is entered. A race
    // quit from the pause menu leaves it false, so no new race starts by itself.
    bool directNext = false;  // the race's end asked the front end to let the run start the next one
    bool inRace = false;      // the action mode was entered and the race has not been counted
    std::string nextFromMenus;  // the kind of race the run starts from the screen its last race ended on
    int racesEnded = 0;
    // racer -> checkpoint, lap (lap −1 once the racer has finished)
    std::map<std::string, std::pair<int32_t, int32_t>> passed;
    long lessonPresses = 0;   // race passes of the input pilot in a tutorial
    int heldKey[2] = {0, 0};  // the steering and throttle keys the key pilot holds down
    long racePass = -1;        // frame passes since the race started; -1 before
    bool scriptOver = false;   // the key script has had its race
    size_t nextScripted = 0;
    std::vector<int> scriptedDown;  // scripted keys to release at the next pass
    long programPass = -1;          // frame passes since the program started
    size_t nextFromStart = 0;       // the next "@" entry of the key script
    std::vector<int> fromStartDown;  // "@" keys to release at the next pass
    // The texts the "TEXT+N" entries wait for, each with the program pass
    // that first followed its log line (-1: not yet logged); `logged` is
    // set by the log listener, on any thread.
    std::vector<std::string> anchors;
    // Atomics can be neither copied nor moved, so the flags sit in an array of fixed length
    // instead of a vector. Index a means the same text in `anchors`, `logged` and `anchorPass`.
    std::unique_ptr<std::atomic<bool>[]> logged;
    std::vector<long> anchorPass;
    std::vector<bool> anchoredDone;   // per key-script entry
    std::vector<int> anchoredDown;    // "TEXT+N" keys to release at the next pass
    int logListener = 0;
    bool paused = false;
    long pausedPasses = 0;
    long pausedDrawn = 0;
    bool shotRequested = false;
    long tracedFrames = 0;
    // With the option timing: the player's finish, the podium's first drawn
    // frame and the results line of the race under way.
    std::chrono::steady_clock::time_point finishedAt{}, podiumAt{}, resultsAt{};
    bool finished = false, podiumDrawn = false, resultsLogged = false, timingLogged = false;
};
std::unique_ptr<KyRaceRunState> g_run;

// Null in any mode but "Action", and the name check is what makes the cast below valid. An online
// race runs in another mode, so tick() does not drive it.
KyBaseGame* currentGame() {
    const KyGameModeManager* modes = KyGameModeManager::instance();
    if (!modes || modes->getCurrentModeName() != "Action") return nullptr;
    auto* action = static_cast<KyActionGameMode*>(modes->getCurrentMode());
    return action ? action->getGame() : nullptr;
}

// Null when no racer is human, so callers have to check. With several human racers only the first
// is steered and logged.
KyRacer* findHuman(const KyBaseGame& game) {
    for (int32_t i = 0; i < game.getRacerCount(); ++i)
        if (game.getRacer(i).isHuman()) return &game.getRacer(i);
    return nullptr;
}

// Minutes, seconds and hundredths. Rounding comes before the split, so that 59.996 s becomes 6000
// hundredths and reads "1:00.00", not "0:60.00"; 83.456 s becomes 8346 and reads "1:23.46". The
// negated comparison also catches NaN, which is shown as zero like negative times and times of 100
// hours or more.
std::string formatTime(double seconds) {
    if (!(seconds >= 0.0) || seconds > 359999.0) seconds = 0.0;
    const long hundredths = long(std::lround(seconds * 100.0));
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld.%02ld", hundredths / 6000, hundredths / 100 % 60, hundredths % 100);
    return text;
}

// Queues a keyboard event, which SDL copies, so it reaches the game the way a real one does. SDL's
// own table of held keys does not change: only code that reads events sees the press.
void pushKey(int scancode, bool down, uint16_t mod = KMOD_NONE) {
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = SDL_Scancode(scancode);
    event.key.keysym.sym = SDL_GetKeyFromScancode(SDL_Scancode(scancode));
    event.key.keysym.mod = mod;
    SDL_PushEvent(&event);
}

// The left button going down or up, or the mouse moving, at a window pixel.
void pushMouse(KyAppRaceRun::ScriptedInput::Kind kind, int x, int y) {
    SDL_Event event{};
    if (kind == KyAppRaceRun::ScriptedInput::MouseMove) {
        event.type = SDL_MOUSEMOTION;
        // A move is reported with the left button held, so that Press, Move and Release entries in
        // turn read as a drag.
        event.motion.state = SDL_BUTTON_LMASK;
        event.motion.x = x;
        event.motion.y = y;
    } else {
        const bool down = kind == KyAppRaceRun::ScriptedInput::MousePress;
        event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.button.clicks = 1;
        event.button.x = x;
        event.button.y = y;
    }
    SDL_PushEvent(&event);
}

// The virtual game controllers that scripted "Pad:" and "Pad2:" entries
// press the buttons of. Every pad the script names is attached at the start
// of the run, in order, as players who plugged their pads in before the game
// started; the first takes the first free pad slot, the second the next.
constexpr int kScriptPadCount = 2;
SDL_Joystick* g_scriptPads[kScriptPadCount] = {nullptr, nullptr};
bool g_scriptPadSystem = false;

// May be called before each use: an attached pad returns at once, and the SDL subsystem is started
// only the first time. After a failure the slot stays null, so the next call tries again.
bool attachScriptPad(int pad) {
    if (pad < 0 || pad >= kScriptPadCount) return false;
    if (g_scriptPads[pad]) return true;
    if (!g_scriptPadSystem) {
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
            kyLog("race run: no virtual pad: %s\n", SDL_GetError());
            return false;
        }
        g_scriptPadSystem = true;
    }
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = pad == 0 ? "Scripted pad" : "Scripted pad 2";
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    g_scriptPads[pad] = index >= 0 ? SDL_JoystickOpen(index) : nullptr;
    if (!g_scriptPads[pad]) {
        kyLog("race run: no virtual pad: %s\n", SDL_GetError());
        // The device was attached but could not be opened; it is taken away again, since
        // closeScriptPad() only finds pads that are open.
        if (index >= 0) SDL_JoystickDetachVirtual(index);
        return false;
    }
    if (pad == 0)
        kyLog("race run: virtual pad attached\n");
    else
        kyLog("race run: virtual pad %d attached\n", pad + 1);
    return true;
}

// Changes the virtual device's state, from which SDL makes button events at its next joystick
// update. A press and release between two updates would cancel out, which is why taps go through
// tapScriptPadButton() instead.
void setScriptPadButton(int pad, int button, bool down) {
    if (!attachScriptPad(pad)) return;
    SDL_JoystickSetVirtualButton(g_scriptPads[pad], button, down ? SDL_PRESSED : SDL_RELEASED);
}

void closeScriptPad() {
    for (SDL_Joystick*& joystick : g_scriptPads) {
        if (!joystick) continue;
        // Detaching needs a device index, and indices shift as devices come and go. The instance
        // ID stays the same, so it is read before the close and used to find the index again.
        const SDL_JoystickID id = SDL_JoystickInstanceID(joystick);
        SDL_JoystickClose(joystick);
        joystick = nullptr;
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
    }
    // Only the start made by attachScriptPad() is balanced here; SDL counts the starts of a
    // subsystem, so a use of controllers elsewhere in the program goes on.
    if (g_scriptPadSystem) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    g_scriptPadSystem = false;
}

// Held scripted inputs: SDL scancodes, and button b of pad p as
// -(p * 256 + b + 1).
void releaseScripted(std::vector<int>& down) {
    // Button 3 of pad 1 is held as -(256 + 3 + 1) = -260, and 260 - 1 = 259 gives back pad 259 /
    // 256 = 1 and button 259 % 256 = 3. The extra 1 keeps button 0 of pad 0 below zero, apart from
    // the scancodes.
    for (int code : down) {
        if (code < 0)
            setScriptPadButton((-code - 1) / 256, (-code - 1) % 256, false);
        else
            pushKey(code, false);
    }
    down.clear();
}

void pushFocus(bool gained) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&event);
}

// A tap of a scripted pad's button as a real device reports one shorter
// than a pass: a press and a release event, the pad's state never changed.
void tapScriptPadButton(int pad, int button) {
    if (!attachScriptPad(pad)) return;
    for (const bool down : {true, false}) {
        SDL_Event event{};
        event.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        // Controller events name their pad by instance ID, not by device index or script slot.
        event.cbutton.which = SDL_JoystickInstanceID(g_scriptPads[pad]);
        event.cbutton.button = uint8_t(button);
        event.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
        SDL_PushEvent(&event);
    }
}

// Sends one script entry. A key or pad button that is not a tap is added to `down`, and the caller
// releases it at its next pass, so it is held for one pass. Taps and clicks are pressed and
// released here and leave nothing in `down`. A mouse press stays down until the script has a
// Release entry of its own.
void sendScripted(const KyAppRaceRun::ScriptedInput& in, std::vector<int>& down) {
    if (in.tap) {
        if (in.kind == KyAppRaceRun::ScriptedInput::Key) {
            pushKey(in.scancode, true);
            pushKey(in.scancode, false);
        } else if (in.kind == KyAppRaceRun::ScriptedInput::PadButton) {
            tapScriptPadButton(in.pad, in.scancode);
        } else {
            pushMouse(KyAppRaceRun::ScriptedInput::MousePress, in.x, in.y);
            pushMouse(KyAppRaceRun::ScriptedInput::MouseRelease, in.x, in.y);
        }
    } else if (in.kind == KyAppRaceRun::ScriptedInput::Key) {
        // Alt is only a modifier flag on the press; no Alt key goes down, and the later release
        // carries no modifier.
        pushKey(in.scancode, true, in.alt ? KMOD_LALT : KMOD_NONE);
        down.push_back(in.scancode);
    } else if (in.kind == KyAppRaceRun::ScriptedInput::PadButton) {
        setScriptPadButton(in.pad, in.scancode, true);
        down.push_back(-(in.pad * 256 + in.scancode) - 1);
    } else if (in.kind == KyAppRaceRun::ScriptedInput::MousePress || in.kind == KyAppRaceRun::ScriptedInput::MouseMove ||
               in.kind == KyAppRaceRun::ScriptedInput::MouseRelease) {
        pushMouse(in.kind, in.x, in.y);
    } else if (in.kind == KyAppRaceRun::ScriptedInput::Shot) {
        g_run->shotRequested = true;
    } else if (in.kind == KyAppRaceRun::ScriptedInput::Setting) {
        KyConfigManager* config = KyConfigManager::instance();
        // Asked for first, so that a misspelt name shows up in the log instead of being set.
        if (config && config->findBool(in.setting.c_str())) {
            config->setBool(in.setting.c_str(), in.on);
            kyLog("race run: %s %s\n", in.setting.c_str(), in.on ? "on" : "off");
        } else {
            kyLog("race run: no switch %s in the configuration\n", in.setting.c_str());
        }
    } else if (in.kind == KyAppRaceRun::ScriptedInput::SignOut) {
        // The platform signs the player out, as a lost connection would.
        if (KyGameServicesManager* services = KyGameServicesManager::instance()) {
            kyLog("race run: the player is signed out\n");
            services->setSignedOut();
        }
    } else {
        pushFocus(in.kind == KyAppRaceRun::ScriptedInput::FocusGained);
    }
}

// Releases last pass's scripted keys and sends this pass's script entries.
void runKeyScript(KyBaseGame& game) {
    // Comes before the early returns, so that a key pressed on the last scripted pass is still
    // released when the script is over.
    releaseScripted(g_run->scriptedDown);
    if (g_run->scriptOver) return;
    // The count starts at pass 0 when the game first reaches its "Game" state. After that it goes
    // on in every state, so entries can also act on the results.
    if (g_run->racePass < 0 && !game.getStateMachine().isInState("Game")) return;
    ++g_run->racePass;
    const std::vector<KyAppRaceRun::ScriptedInput>& script = g_run->options.keyScript;
    for (; g_run->nextScripted < script.size(); ++g_run->nextScripted) {
        const KyAppRaceRun::ScriptedInput& in = script[g_run->nextScripted];
        // Entries of the other two clocks share the list and are passed over here; their own
        // functions send them.
        if (in.fromStart || !in.after.empty()) continue;
        // Race entries are in pass order, as parseKeyScript() demands, so the first one still to
        // come ends the search. Entries of the same pass all go out together.
        if (in.pass > g_run->racePass) break;
        sendScripted(in, g_run->scriptedDown);
    }
}

// The same for the "@" entries, whose passes count from the program's first.
void runFromStartScript() {
    releaseScripted(g_run->fromStartDown);
    // Starts at -1, so the first tick is pass 0. runAnchoredScript() measures with the same
    // counter and has to run after this.
    ++g_run->programPass;
    const std::vector<KyAppRaceRun::ScriptedInput>& script = g_run->options.keyScript;
    for (; g_run->nextFromStart < script.size(); ++g_run->nextFromStart) {
        const KyAppRaceRun::ScriptedInput& in = script[g_run->nextFromStart];
        if (!in.fromStart) continue;
        if (in.pass > g_run->programPass) break;
        sendScripted(in, g_run->fromStartDown);
    }
}

// The "TEXT+N" entries, after the "@" ones of the same pass.
void runAnchoredScript() {
    releaseScripted(g_run->anchoredDown);
    for (size_t a = 0; a < g_run->anchors.size(); ++a)
        if (g_run->anchorPass[a] < 0 && g_run->logged[a].load(std::memory_order_acquire)) {
            // The text counts from the pass that first notices it, not from the moment it was
            // logged on another thread.
            g_run->anchorPass[a] = g_run->programPass;
            kyLog("race run: key script from pass %ld on \"%s\"\n", g_run->programPass, g_run->anchors[a].c_str());
        }
    const std::vector<KyAppRaceRun::ScriptedInput>& script = g_run->options.keyScript;
    // Texts can turn up in any order, so a single cursor would not do: the whole script is gone
    // through each pass, and anchoredDone keeps an entry from being sent twice.
    for (size_t i = 0; i < script.size(); ++i) {
        const KyAppRaceRun::ScriptedInput& in = script[i];
        if (in.after.empty() || g_run->anchoredDone[i]) continue;
        // The search always succeeds, because install() put the text of each such entry into
        // `anchors`.
        const size_t a = size_t(std::find(g_run->anchors.begin(), g_run->anchors.end(), in.after) -
                                g_run->anchors.begin());
        // With a text noticed at pass 120, "TEXT+30" goes out at pass 150, and "TEXT+0" in the
        // very pass that noticed it.
        if (g_run->anchorPass[a] < 0 || g_run->programPass < g_run->anchorPass[a] + in.pass) continue;
        g_run->anchoredDone[i] = true;
        sendScripted(in, g_run->anchoredDown);
    }
}

void logPlayer(const KyBaseGame& game, const char* what) {
    const KyRacer* human = findHuman(game);
    if (!human) return;
    const KyVector3 p = human->getWorldTransform().getTranslation();
    kyLog("race run: %s, %s %.2f s at %.3f %.3f\n", what, human->getName().c_str(), human->race.raceTime, double(p.x),
          double(p.y));
}

// Logs where the player is as the game stops and runs again.
void watchPause(const KyBaseGame& game) {
    const KyGameUtil* util = KyGameUtil::instance();
    const bool paused = util && util->isGamePaused();
    // Only a change is logged; passes in between are just counted. The pass that notices the pause
    // counts as the first, and noteFrameDrawn() counts the frames drawn meanwhile.
    if (paused == g_run->paused) {
        if (paused) ++g_run->pausedPasses;
        return;
    }
    g_run->paused = paused;
    if (paused) {
        g_run->pausedPasses = 1;
        g_run->pausedDrawn = 0;
        logPlayer(game, "paused");
        return;
    }
    char what[96];
    std::snprintf(what, sizeof what, "running again after %ld passes (%ld drawn)", g_run->pausedPasses,
                  g_run->pausedDrawn);
    logPlayer(game, what);
}

// Holds `scancode` (0: none) in slot `slot`, releasing what it held before.
void holdKey(int slot, int scancode) {
    // Events are sent only when the key changes, not on every pass. The old key goes up before the
    // new one goes down, so left and right are never held together.
    int& held = g_run->heldKey[slot];
    if (held == scancode) return;
    if (held) pushKey(held, false);
    held = scancode;
    if (held) pushKey(held, true);
}

void logCheckpoints(const KyBaseGame& game) {
    for (int32_t i = 0; i < game.getRacerCount(); ++i) {
        const KyRacer& racer = game.getRacer(i);
        if (!racer.race.racer) continue;
        const std::pair<int32_t, int32_t> now{racer.getCheckpointIndex(), racer.race.lap};
        // Works by comparison with the last pass: a changed pair of checkpoint and lap is one line
        // in the log. The first sight of a racer only stores where it starts.
        auto [it, added] = g_run->passed.emplace(racer.getName(), now);
        if (!added && it->second == now) continue;
        // The finish crossing counts one lap past the last: it ends the
        // racer's log of gates rather than opening a lap that is not raced.
        const bool wasFinished = !added && it->second.second < 0;
        if (wasFinished) continue;
        // The -1 stored for a finished racer is what wasFinished looks for on later passes; it
        // silences the racer until `passed` is cleared for the next race.
        it->second = racer.race.finished ? std::pair<int32_t, int32_t>{now.first, -1} : now;
        if (added) continue;
        if (racer.race.finished)
            kyLog("race run: %s checkpoint %d, finished\n", racer.getName().c_str(), int(now.first));
        else
            kyLog("race run: %s checkpoint %d, lap %d\n", racer.getName().c_str(), int(now.first), int(now.second));
    }
}

// Frames are numbered from 0 over the whole run, counting only ticks with a race, so the numbers
// do not start again with a new race.
void traceState(float) {
    if (!g_run) return;
    if (const KyBaseGame* game = currentGame()) kyLog("%s", KyAppRaceRun::formatState(*game, g_run->tracedFrames++).c_str());
}

// The podium's first frame and the results line can come in either order, so both places call this
// and the later one gets the line out. Nothing happens before all three moments are known.
void logFinishTimes() {
    if (!g_run->options.timing || g_run->timingLogged || !g_run->finished || !g_run->podiumDrawn ||
        !g_run->resultsLogged)
        return;
    g_run->timingLogged = true;
    const auto ms = [](std::chrono::steady_clock::time_point from, std::chrono::steady_clock::time_point to) {
        return std::chrono::duration<double, std::milli>(to - from).count();
    };
    kyLog("timing: from the player's finish %.1f ms to the podium's first frame, %.1f ms to the results line\n",
          ms(g_run->finishedAt, g_run->podiumAt), ms(g_run->finishedAt, g_run->resultsAt));
}

// Takes the time of the first "PlayerFinished" of a race. It is registered only with the option
// timing; without it `finished` stays false, and no podium or results time is taken either.
void onGenericEvent(const KyParams& params) {
    if (!g_run || g_run->finished || std::string(KyParams::KyAccessor(params).getString()) != "PlayerFinished") return;
    g_run->finished = true;
    g_run->finishedAt = std::chrono::steady_clock::now();
}

void onModeEnter(const KyParams& params) {
    if (!g_run) return;
    const std::string name = KyParams::KyAccessor(params).getString();
    if (name == "Action") {
        g_run->finished = g_run->podiumDrawn = g_run->resultsLogged = g_run->timingLogged = false;
        // Has to be read before racePass is reset below. A race left before its "Game" state never
        // started the count, so the script waits for the next one.
        if (g_run->racePass >= 0) g_run->scriptOver = true;
        g_run->racePass = -1;
        g_run->paused = false;
        g_run->raceEnded = false;
        g_run->startNext = false;
        // A new game may be placed at the address of the old one. Were the pointer kept,
        // reportRaceEnd() would take the new race for one already reported.
        g_run->reported = nullptr;
        g_run->endSent = false;
        g_run->passed.clear();
        g_run->inRace = true;
        g_run->directNext = false;
        g_run->nextFromMenus.clear();
        KyStorageManager* storage = KyStorageManager::instance();
        if (!storage) return;
        KyAppRaceRun::applyToRace(g_run->options, KyGameConfig::current().lapCount,
                                  storage->getGameData()["GameData"]);
    } else if (name == "FrontEnd") {
        // Every race that comes back to the front end counts: its results'
        // Continue, the run's own end, the pause menu's Quit, a tutorial.
        if (g_run->inRace) ++g_run->racesEnded;
        g_run->inRace = false;
        // Needs both: the race got to its results, and the run ended it meaning to start the next
        // one directly.
        g_run->startNext = g_run->raceEnded && g_run->directNext;
        g_run->directNext = false;
    }
}
}  // namespace

// Fills a copy and hands it over at the end, so `out` is unchanged when an option is refused.
// Options not given keep the values that came in.
bool KyAppRaceRun::parseOptions(const KyLaunchOptions& launch, Options& out, std::string& error) {
    Options options = out;
    std::string value;
    if (launch.lookup("Laps", value)) {
        char* end = nullptr;
        const long laps = std::strtol(value.c_str(), &end, 10);
        // The test of *end refuses trailing text such as "3x". An empty value has to be refused by
        // itself, since it also leaves *end at the terminator. A number too big for long is
        // clamped by strtol and fails the range.
        if (value.empty() || !end || *end || laps < 1 || laps > 99) {
            error = "Laps=" + value + " (1 to 99)";
            return false;
        }
        options.laps = int(laps);
    }
    if (launch.lookup("Races", value)) {
        char* end = nullptr;
        const long races = std::strtol(value.c_str(), &end, 10);
        if (value.empty() || !end || *end || races < 1 || races > 1000) {
            error = "Races=" + value + " (1 to 1000)";
            return false;
        }
        options.races = int(races);
    }
    if (launch.lookup("KeyScript", value) && !parseKeyScript(value, options.keyScript)) {
        error = "KeyScript=" + value +
                    " (PASS:WHAT,... in pass order; WHAT an SDL key name, Alt+KEY, Pad:BUTTON, Pad2:BUTTON, Tap:KEY, "
                    "Tap:Pad:BUTTON, Click:X/Y, Press:X/Y, "
                    "Move:X/Y, Release:X/Y, FocusLost, FocusGained, Shot, SignOut or Set:KEY=On|Off)";
        return false;
    }
    if (launch.lookup("Autopilot", value)) {
        if (value == "AI")
            options.autopilot = Autopilot::Ai;
        else if (value == "Input")
            options.autopilot = Autopilot::Input;
        else if (value == "Keys")
            options.autopilot = Autopilot::Keys;
        else if (value == "None")
            options.autopilot = Autopilot::None;
        else {
            error = "Autopilot=" + value + " (AI, Input, Keys or None)";
            return false;
        }
    }
    // Each of these makes the run leave the results by itself. AutoContinue is read afterwards to
    // have the last word: Laps=2 with AutoContinue=Off stays on the results.
    for (const char* name : {"Laps", "Races", "KeyScript", "Autopilot"})
        if (launch.lookup(name, value)) options.timedEnd = true;
    if (launch.lookup("AutoContinue", value)) {
        char* end = nullptr;
        const double seconds = std::strtod(value.c_str(), &end);
        if (value == "Off") {
            options.timedEnd = false;
        } else if (value.empty() || !end || *end || !(seconds >= 0.0 && seconds <= 600.0)) {
            error = "AutoContinue=" + value + " (Off or 0 to 600 seconds)";
            return false;
        } else {
            options.timedEnd = true;
            options.resultsSeconds = float(seconds);
        }
    }
    out = options;
    return true;
}

namespace {
// "X/Y": two window pixels from 0 to 32767.
bool parseScriptPixel(const std::string& text, int& x, int& y) {
    // Splits at the first slash. In "10/20/30" the second half is "20/30", whose leftover "/30"
    // fails the check. The outputs are written only once both halves are good.
    const size_t slash = text.find('/');
    if (slash == std::string::npos) return false;
    const std::string xs = text.substr(0, slash), ys = text.substr(slash + 1);
    char* end = nullptr;
    const long px = std::strtol(xs.c_str(), &end, 10);
    if (xs.empty() || !end || *end || px < 0 || px > 32767) return false;
    const long py = std::strtol(ys.c_str(), &end, 10);
    if (ys.empty() || !end || *end || py < 0 || py > 32767) return false;
    x = int(px);
    y = int(py);
    return true;
}
}  // namespace

// Each entry is a pass, a colon and an action, and one bad entry refuses the whole text, leaving
// `out` as it was. An empty text or a trailing comma gives an entry without a colon and is refused
// too.
bool KyAppRaceRun::parseKeyScript(const std::string& text, std::vector<ScriptedInput>& out) {
    std::vector<ScriptedInput> script;
    // Each clock has an order of its own. In "50:Up,@10:Space,30:Left" the "@10" is fine, but 30
    // is refused because it comes after the race entry at 50.
    long lastPass[2] = {0, 0};  // race entries, "@" entries
    std::map<std::string, long> lastAnchored;  // "TEXT+" entries by their text
    size_t at = 0;
    while (at <= text.size()) {
        const size_t comma = std::min(text.find(',', at), text.size());
        const std::string entry = text.substr(at, comma - at);
        at = comma + 1;
        // The first colon splits the entry, so a text to wait for can hold neither a colon nor a
        // comma.
        const size_t colon = entry.find(':');
        if (colon == std::string::npos || colon == 0) return false;
        const bool fromStart = entry[0] == '@';
        std::string count = entry.substr(fromStart ? 1 : 0, colon - (fromStart ? 1 : 0));
        std::string after;
        // "Lap done+30" splits into the text "Lap done" and the count 30. A second plus is
        // refused, so the text itself can never contain one.
        if (const size_t plus = count.rfind('+'); !fromStart && plus != std::string::npos) {
            after = count.substr(0, plus);
            count = count.substr(plus + 1);
            if (after.empty() || after.find('+') != std::string::npos) return false;
        }
        char* end = nullptr;
        const long pass = std::strtol(count.c_str(), &end, 10);
        if (count.empty() || !end || *end || pass < 0 || pass > 1000000) return false;
        // `fromStart` is the index: 0 for race entries, 1 for "@" ones. A text seen for the first
        // time starts from 0, the value the map gives a new key.
        long& last = after.empty() ? lastPass[fromStart] : lastAnchored[after];
        if (pass < last) return false;
        last = pass;
        ScriptedInput in;
        in.pass = pass;
        in.fromStart = fromStart;
        in.after = after;
        std::string what = entry.substr(colon + 1);
        if (what.rfind("Tap:", 0) == 0) {
            in.tap = true;
            what = what.substr(4);
            // After "Tap:" only a pad button or a plain key may follow. The colon test keeps out
            // kinds like "Press:X/Y"; words without a colon, such as "Shot", get through here and
            // are refused after the kind is known.
            if (what.rfind("Pad:", 0) != 0 && what.rfind("Pad2:", 0) != 0 &&
                (what.empty() || what.find(':') != std::string::npos || what.rfind("Alt+", 0) == 0))
                return false;
        } else if (what.rfind("Click:", 0) == 0) {
            // A click is stored as a tapped mouse press, which sendScripted() sends as press and
            // release. It is added here because the check on taps at the end of the loop would
            // refuse it.
            in.tap = true;
            in.kind = ScriptedInput::MousePress;
            if (!parseScriptPixel(what.substr(6), in.x, in.y)) return false;
            script.push_back(in);
            continue;
        }
        if (what == "FocusLost" || what == "FocusGained") {
            in.kind = what == "FocusLost" ? ScriptedInput::FocusLost : ScriptedInput::FocusGained;
        } else if (what == "Shot") {
            in.kind = ScriptedInput::Shot;
        } else if (what == "SignOut") {
            in.kind = ScriptedInput::SignOut;
        } else if (what.rfind("Set:", 0) == 0) {
            const size_t equals = what.find('=');
            // "Set:" takes four characters, so an equals sign at position 4 means the name is
            // empty.
            if (equals == std::string::npos || equals == 4) return false;
            const std::string value = what.substr(equals + 1);
            if (value != "On" && value != "Off") return false;
            in.kind = ScriptedInput::Setting;
            in.setting = what.substr(4, equals - 4);
            in.on = value == "On";
        } else if (what.rfind("Press:", 0) == 0 || what.rfind("Move:", 0) == 0 || what.rfind("Release:", 0) == 0) {
            const size_t sep = what.find(':');
            // The branch condition has checked the whole prefix, so the first letter is enough to
            // tell the three apart.
            in.kind = what[0] == 'P' ? ScriptedInput::MousePress
                    : what[0] == 'M' ? ScriptedInput::MouseMove
                                     : ScriptedInput::MouseRelease;
            if (!parseScriptPixel(what.substr(sep + 1), in.x, in.y)) return false;
        } else if (what.rfind("Pad:", 0) == 0 || what.rfind("Pad2:", 0) == 0) {
            in.kind = ScriptedInput::PadButton;
            // The fourth character is ':' in "Pad:" and '2' in "Pad2:"; the button's name then
            // starts at position 4 or 5.
            in.pad = what[3] == '2' ? 1 : 0;
            in.scancode = SDL_GameControllerGetButtonFromString(what.c_str() + (in.pad ? 5 : 4));
            if (in.scancode == SDL_CONTROLLER_BUTTON_INVALID) return false;
        } else {
            if (what.rfind("Alt+", 0) == 0) {
                in.alt = true;
                what = what.substr(4);
            }
            in.scancode = what.empty() ? SDL_SCANCODE_UNKNOWN : SDL_GetScancodeFromName(what.c_str());
            if (in.scancode == SDL_SCANCODE_UNKNOWN) return false;
        }
        // Catches what the "Tap:" test lets through, such as "Tap:Shot" or "Tap:FocusLost".
        // sendScripted() relies on it: it treats any tap that is neither key nor pad as a mouse
        // click.
        if (in.tap && in.kind != ScriptedInput::Key && in.kind != ScriptedInput::PadButton) return false;
        script.push_back(in);
    }
    out = std::move(script);
    return true;
}

// To be called once for each drawn frame. The first one after the player's finish that shows the
// cinematic camera is taken as the podium's first frame.
void KyAppRaceRun::noteFrameDrawn() {
    if (!g_run) return;
    if (g_run->paused) ++g_run->pausedDrawn;
    if (g_run->finished && !g_run->podiumDrawn)
        if (const KyBoatManager* boats = KyBoatManager::instance(); boats && boats->isCinematicCameraPlaying()) {
            g_run->podiumDrawn = true;
            g_run->podiumAt = std::chrono::steady_clock::now();
            logFinishTimes();
        }
}

bool KyAppRaceRun::isScreenShotRequested() { return g_run && g_run->shotRequested; }

// Hands a request over once and clears it, whereas isScreenShotRequested() only looks. Several
// Shot entries before one call make a single request.
bool KyAppRaceRun::takeScreenShotRequest() {
    if (!g_run || !g_run->shotRequested) return false;
    g_run->shotRequested = false;
    return true;
}

void KyAppRaceRun::install(const Options& options) {
    g_run = std::make_unique<KyRaceRunState>();
    g_run->options = options;
    // The second pad is there from the start, so both players' pads are
    // known before the first press.
    bool second = false;
    for (const ScriptedInput& in : options.keyScript) second = second || (in.kind == ScriptedInput::PadButton && in.pad == 1);
    // The first pad is attached even if the script names only the second, so that the two keep
    // their order. A script that names only the first has it attached at its first press.
    if (second) {
        attachScriptPad(0);
        attachScriptPad(1);
    }
    // Each text is listed once, however many entries wait for it, so they all count from the same
    // pass.
    for (const ScriptedInput& in : options.keyScript)
        if (!in.after.empty() && std::find(g_run->anchors.begin(), g_run->anchors.end(), in.after) == g_run->anchors.end())
            g_run->anchors.push_back(in.after);
    g_run->anchoredDone.assign(options.keyScript.size(), false);
    g_run->anchorPass.assign(g_run->anchors.size(), -1);
    g_run->logged = std::make_unique<std::atomic<bool>[]>(g_run->anchors.size());
    // The flags have to be cleared before the listener is added, because another thread may log at
    // once.
    for (size_t a = 0; a < g_run->anchors.size(); ++a) g_run->logged[a].store(false);
    if (KySys* sys = KySys::instance(); sys && !g_run->anchors.empty()) {
        // The texts and flags live until uninstall removes the listener.
        const std::vector<std::string>* anchors = &g_run->anchors;
        std::atomic<bool>* logged = g_run->logged.get();
        g_run->logListener = sys->addLogListener([anchors, logged](const char* text) {
            // Runs on whichever thread logs, so it touches only the flags and the texts, which
            // must not change while the listener is in place. A flag once set is never cleared, so
            // only a text's first appearance counts, and later lines skip the search.
            for (size_t a = 0; a < anchors->size(); ++a)
                if (!logged[a].load(std::memory_order_relaxed) && std::strstr(text, (*anchors)[a].c_str()))
                    logged[a].store(true, std::memory_order_release);
        });
    }
    g_run->events.registerHandler("OnGameModeEnter", onModeEnter);
    if (options.timing) g_run->events.registerHandler("OnGenericEvent", onGenericEvent);
    if (options.traceState)
        if (KyTickManager* ticks = KyTickManager::instance())
            ticks->registerHandler(g_run.get(), traceState, KyTickPhase::PreDecision);
}

// The tick handler and the log listener go first: the listener holds pointers into the state, and
// the state's address is needed to find the handler. Only then may the state be destroyed.
void KyAppRaceRun::uninstall() {
    if (g_run)
        if (KyTickManager* ticks = KyTickManager::instance()) ticks->unregisterHandlers(g_run.get());
    if (g_run && g_run->logListener)
        if (KySys* sys = KySys::instance()) sys->removeLogListener(g_run->logListener);
    g_run.reset();
    closeScriptPad();
}

// A count of 0 or less means no limit, so such a run is never done.
bool KyAppRaceRun::isDone() {
    if (!g_run || g_run->options.races <= 0 || g_run->racesEnded < g_run->options.races) return false;
    // The action mode has left: its exit has run.
    const KyGameModeManager* modes = KyGameModeManager::instance();
    return !modes || modes->getCurrentModeName() != "Action";
}

// Applies the options to a race's lap count and data, for the online mode too, which passes its
// own. Laps of 0 keep the race's own count. Only the AI autopilot changes the drivers; the input
// and key pilots need the human racer to stay, since they steer through that player's controls.
void KyAppRaceRun::applyToRace(const Options& options, int& lapCount, KyJsonContainer& gameData) {
    if (options.laps > 0) lapCount = options.laps;
    if (options.autopilot != Autopilot::Ai) return;
    KyJsonContainer& boats = gameData["Boats"];
    if (boats.getType() != KyJsonContainer::kArray) return;
    for (int i = 0; i < boats.size(); ++i) {
        KyJsonContainer& type = boats[i]["Properties"]["DriverType"];
        if (type.getType() == KyJsonContainer::kString && type.asString() == "Human") type.putValue("AI");
    }
}

// One log line giving each pool's peak use against its size, as "systems 12/64" for at most 12 of
// 64 used at a time. A service that is not there leaves out its part.
std::string KyAppRaceRun::formatPools() {
    std::string line = "pools:";
    if (const KyPfx* pfx = KyPfx::instance()) {
        const KyPfxResources& r = pfx->getResources();
        const std::pair<const char*, KyPfxResources::Pool> pools[] = {{"systems", KyPfxResources::kSystems},
                                                                       {"patterns", KyPfxResources::kPatterns},
                                                                       {"processes", KyPfxResources::kProcesses},
                                                                       {"particles", KyPfxResources::kParticles}};
        for (const auto& [name, pool] : pools)
            line += " " + std::string(name) + " " + std::to_string(r.getPeakUsedCount(pool)) + "/" +
                    std::to_string(r.getCount(pool)) + ",";
    }
    if (const KyPfxManager* manager = KyPfxManager::instance())
        line += " entities " + std::to_string(manager->getPeakActiveCount()) + "/" +
                std::to_string(manager->getPoolSize()) + ";";
    return line + " scratch pad drops " + std::to_string(KyGfxUtil::getScratchPadDrops()) + "\n";
}

// One line per racer in place order, passing over indices that name no racer.
std::string KyAppRaceRun::formatResults(const KyBaseGame& game) {
    std::string text;
    for (int32_t index : game.getPlaceOrder()) {
        if (index < 0 || index >= game.getRacerCount()) continue;
        const KyRacer& racer = game.getRacer(index);
        const KyRaceRecord& r = racer.race;
        char line[160];
        // DNF is tested first and so wins over a finish time; a racer who is neither out nor
        // finished gets "-".
        const std::string time = r.dnf ? std::string("DNF") : r.finished ? formatTime(r.raceTime) : std::string("-");
        std::snprintf(line, sizeof line, "results: %d. %s %s%s\n", int(r.place), racer.getName().c_str(),
                      time.c_str(), racer.isHuman() ? " (player)" : "");
        text += line;
    }
    return text;
}

// A text by which two runs can be compared frame by frame: a head line with game time, hash and
// random state, then a line for each racer. The head is put together last because the hash needs
// all the racers.
std::string KyAppRaceRun::formatState(const KyBaseGame& game, long frame) {
    uint32_t hash = kFnv32Basis;
    std::string boats;
    for (int32_t i = 0; i < game.getRacerCount(); ++i) {
        const KyRacer& racer = game.getRacer(i);
        const KyMatrix m = racer.getWorldTransform();
        // Slots 0 to 11 are the transform's four rows of three, with the position in the last (9
        // to 11); 12 to 14 are the linear and 15 to 17 the angular velocity. A racer without a
        // boat keeps zeros for both velocities.
        float values[18] = {};
        for (int row = 0; row < 4; ++row) {
            const KyVector3 r = m.getRow(row);
            values[row * 3] = r.x, values[row * 3 + 1] = r.y, values[row * 3 + 2] = r.z;
        }
        if (const KyBoatEntity* boat = racer.getBoatEntity()) {
            const btVector3 v = boat->getBody().getLinearVelocity();
            const btVector3 w = boat->getBody().getAngularVelocity();
            values[12] = v.x(), values[13] = v.y(), values[14] = v.z();
            values[15] = w.x(), values[16] = w.y(), values[17] = w.z();
        }
        // Each racer's hash starts from the one before, so the order of the racers counts. The raw
        // floats are hashed, including the third axis and the angular velocity, which are not
        // printed, so a difference too small for four decimals still shows.
        hash = hashFnv32(values, int32_t(sizeof values), hash);
        const KyBoatEntity* boat = racer.getBoatEntity();
        char line[288];
        // Position, velocity, the forward axis (its horizontal part first),
        // the right axis, and whether the boat passes through other boats.
        std::snprintf(line, sizeof line,
                      "state:  %s %.4f %.4f %.4f %.4f %.4f %.4f %.4f %.4f %.4f %.4f %.4f %.4f %d\n",
                      racer.getName().c_str(), double(values[9]), double(values[10]), double(values[11]),
                      double(values[12]), double(values[13]), double(values[14]), double(values[3]),
                      double(values[4]), double(values[5]), double(values[0]), double(values[1]), double(values[2]),
                      boat && boat->isGhosted() ? 1 : 0);
        boats += line;
    }
    const KyTickManager* ticks = KyTickManager::instance();
    char head[128];
    std::snprintf(head, sizeof head, "state: %ld %.4f hash %08x rand %08x\n", frame,
                  ticks ? ticks->getGameTime() : 0.0, unsigned(hash), unsigned(KyRand::global().getState()));
    return head + boats;
}

// Steering from -1 (full left) to 1 (full right) towards the racing line; 0 when there is no track
// or no sector for the boat.
float KyAppRaceRun::steerTowardsLine(const KyRacer& racer) {
    const KyTrackManager* track = KyTrackManager::instance();
    const KyMatrix m = racer.getWorldTransform();
    const KyVector3 p = m.getTranslation();
    const KyTrackSector* s = track ? track->findSector(p, racer.race.lap, -1) : nullptr;
    // Still behind the start line: head for the first sector.
    if (s && racer.race.lap == 0 && s != track->getStartSector() && s->getProgress(p) > 0.5f)
        s = track->getStartSector();
    if (!s) return 0.0f;
    // Aims 30 units further along the sector's direction than the nearest point of the line.
    // Aiming at the nearest point itself would turn the boat across the track.
    const KyVector3 to = s->getClosestLinePoint(p) + s->direction * 30.0f - p;
    const KyVector3 fwd = m.getRow(1);
    // The cross and dot products give the signed angle in the horizontal plane, positive when the
    // target is to the left.
    const float left = std::atan2(fwd.x * to.y - fwd.y * to.x, fwd.x * to.x + fwd.y * to.y);
    if (!std::isfinite(left)) return 0.0f;
    // A target 0.1 rad to the left gives -0.2, and from 0.5 rad on the steering is at its limit.
    return std::clamp(-left * 2.0f, -1.0f, 1.0f);
}

void KyAppRaceRun::logScreenPositions() {
    const KyBaseGame* game = currentGame();
    const KyViewportManager* viewports = KyViewportManager::instance();
    if (!game || !viewports || viewports->getViewportCount() < 1) return;
    const KyRacer* shown = findHuman(*game);
    // Without a human racer the first one taking part stands in, so the line also appears when
    // computer drivers race alone.
    for (int32_t i = 0; !shown && i < game->getRacerCount(); ++i)
        if (game->getRacer(i).race.racer) shown = &game->getRacer(i);
    if (!shown) return;
    const KyCamera& camera = viewports->getViewport(0).camera;
    const KyVector3 position = shown->getWorldTransform().getTranslation();
    const KyVector3 boat = camera.worldToScreen(position);
    // A point on the water plane far beyond the boat lies on the horizon.
    KyVector3 ahead = position - camera.getEye();
    // Flattening the direction before it is normalized keeps the far point 2000 units away
    // horizontally, however steeply the camera looks down.
    ahead.z = 0.0f;
    ahead.normalize();
    KyVector3 far = camera.getEye() + ahead * 2000.0f;
    far.z = 0.0f;
    const KyVector3 horizon = camera.worldToScreen(far);
    kyLog("screen: %s at %.3f %.3f, horizon at %.3f\n", shown->getName().c_str(), double(boat.x), double(boat.y),
          double(horizon.y));
    const KyBoatManager* boats = KyBoatManager::instance();
    if (boats && boats->isCinematicCameraPlaying()) {
        const KyVector3 eye = camera.getEye();
        kyLog("screen: cinematic camera at %.2f %.2f %.2f\n", double(eye.x), double(eye.y), double(eye.z));
    }
}

// Logs the first remote racer whose boat and name both stand well inside the first viewport, and
// says whether a line was written, which the online run uses to limit its lines per race.
bool KyAppRaceRun::logOtherBoatInView(const KyBaseGame& game) {
    const KyViewportManager* viewports = KyViewportManager::instance();
    if (!viewports || viewports->getViewportCount() < 1) return false;
    const KyCamera& camera = viewports->getViewport(0).camera;
    // Both coordinates must lie from 0.15 to 0.85, so a name at 0.10 is left out even though it is
    // on the screen.
    const auto inside = [](const KyVector3& s) { return s.x >= 0.15f && s.x <= 0.85f && s.y >= 0.15f && s.y <= 0.85f; };
    for (int32_t i = 0; i < game.getRacerCount(); ++i) {
        const KyRacer& racer = game.getRacer(i);
        const KyBoatEntity* entity = racer.getBoatEntity();
        if (!racer.isRemote() || !entity) continue;
        // The name stands where the remote driver draws it.
        const KyMatrix m = entity->getModelTransform();
        const KyVector3 point = KyGameGfxUtil::driverNamePoint(m);
        const KyVector3 boat = camera.worldToScreen(m.getTranslation());
        const KyVector3 name = camera.worldToScreen(point);
        // The name must be in front of the camera and not faded by distance. The negated
        // comparison also refuses a depth that is NaN.
        if (!(name.z > 0.0f) || !inside(name) || !inside(boat) ||
            KyGameGfxUtil::driverNameFade(distance(camera.getEye(), point)) < 1.0f)
            continue;
        kyLog("screen: %s's boat at %.3f %.3f, name at %.3f %.3f\n", entity->displayName.c_str(), double(boat.x),
              double(boat.y), double(name.x), double(name.y));
        return true;
    }
    return false;
}

namespace {

// Back on the front end after a race: the next race of the same kind, or
// the one the run picked from the menus. Null when the menus let the player
// pick the next race themselves.
KyEventManager* startNextRace(KyEventManager* events, const KyGameModeManager* modes) {
    // The front end must be the current mode with no change pending. The flag is cleared before
    // the broadcast, so a race is started only once.
    if (g_run->startNext && modes && modes->getCurrentModeName() == "FrontEnd" && modes->getNextModeName().empty()) {
        g_run->startNext = false;
        // With the menus the player picks the next race.
        if (KyFrontEndGameMode::menusOnFirstVisit()) events = nullptr;
        if (events) {
            // The same kind of event as the first.
            std::string kind = "QuickRaceEvent";
            // The option counts only if it names a start event; with any other value the quick
            // race stays.
            if (std::string chosen; KyLaunchOptions::current().lookup(KyFrontEndGameMode::kStartEventOption, chosen) &&
                                    KyFrontEndGameMode::isStartEvent(chosen))
                kind = chosen;
            kyLog("race run: the next %s\n", kind == "QuickRaceEvent" ? "quick race" : kind.c_str());
            KyParams params;
            params.addString(kind.c_str());
            events->broadcast("OnStartActionGame", params);
        }
    }
    // A start from a screen may take several passes: nextFromMenus is kept until the front end has
    // a screen up and is in its "Run" state, and is cleared only when the race is asked for.
    if (!g_run->nextFromMenus.empty() && modes && modes->getCurrentModeName() == "FrontEnd" &&
        modes->getNextModeName().empty()) {
        const auto* frontEnd = static_cast<const KyFrontEndGameMode*>(modes->getCurrentMode());
        if (frontEnd && !frontEnd->getCurrentScreen().empty() && frontEnd->getStateMachine().isInState("Run") &&
            events) {
            kyLog("race run: the next %s from %s\n", g_run->nextFromMenus.c_str(), frontEnd->getCurrentScreen().c_str());
            KyParams params;
            params.addString(g_run->nextFromMenus.c_str());
            g_run->nextFromMenus.clear();
            events->broadcast("OnStartActionGame", params);
        }
    }
    return events;
}

// The input and key autopilots steer the human's boat towards the line.
void driveAutopilot(KyBaseGame& game) {
    // The AI autopilot needs nothing here, since applyToRace() has already handed the boat to a
    // computer driver.
    if (g_run->options.autopilot == KyAppRaceRun::Autopilot::Input)
        if (KyRacer* human = findHuman(game); human && !human->race.finished)
            if (KyInputManager* input = KyInputManager::instance()) {
                input->addAxisInput(0, "Steering", KyAppRaceRun::steerTowardsLine(*human));
                input->addAxisInput(0, "Throttle", 1.0f);
                // A tutorial's lessons wait for the boost and the stunt
                // button; presses while none waits are not taken.
                if (std::strcmp(game.getTypeName(), "KyTutorialGame") == 0 && ++g_run->lessonPresses % 15 == 0) {
                    input->pressButton(0, "Boost");
                    input->pressButton(0, "Stunt");
                }
            }
    if (g_run->options.autopilot == KyAppRaceRun::Autopilot::Keys) {
        // The pilot lets go while the game is paused: the arrows would move
        // the pause menu's focus.
        const KyRacer* human = findHuman(game);
        const KyGameUtil* util = KyGameUtil::instance();
        // Without a human, after the finish or in a pause both slots are given key 0, which
        // releases whatever is still held.
        const bool driving = human && !human->race.finished && !(util && util->isGamePaused());
        const float steer = driving ? KyAppRaceRun::steerTowardsLine(*human) : 0.0f;
        // A key is either down or up, so small corrections are left out: within 0.2, about 0.1 rad
        // off the aim, the boat runs straight. This keeps the pilot from tapping left and right
        // all the time.
        holdKey(0, steer > 0.2f ? SDL_SCANCODE_RIGHT : steer < -0.2f ? SDL_SCANCODE_LEFT : 0);
        holdKey(1, driving ? SDL_SCANCODE_UP : 0);
    }
}

// The results, once a race is over.
void reportRaceEnd(const KyBaseGame& game) {
    // tick() calls this on every pass of the "PostGame" state; the remembered pointer makes it act
    // once per race.
    if (g_run->reported == &game) return;
    g_run->reported = &game;
    g_run->endSent = false;
    g_run->raceEnded = true;
    kyLog("race run: the race is over, %d racers\n%s", int(game.getRacerCount()),
          KyAppRaceRun::formatResults(game).c_str());
    // `finished` is set only with the option timing and after the player's finish; in other races
    // no results time is taken.
    if (g_run->finished && !g_run->resultsLogged) {
        g_run->resultsLogged = true;
        g_run->resultsAt = std::chrono::steady_clock::now();
        logFinishTimes();
    }
    kyLog("%s", KyAppRaceRun::formatPools().c_str());
}

// The results' time is up: the race ends as the results' Continue ends it.
void endRaceAfterResults(KyEventManager* events) {
    g_run->endSent = true;
    // Counted before the comparison with `races` below, and inRace is cleared so that the front
    // end's entry does not count the race again.
    ++g_run->racesEnded;
    g_run->inRace = false;
    // As the results' Continue does: a career event goes back to the
    // career's screens, on the event list it was started from, a
    // challenge to its board with the new time. After any other race
    // the run starts the next one itself.
    const KyJsonContainer& type = static_cast<const KyJsonContainer&>(KyBaseGame::gameData())["EventType"];
    const std::string kind = type.getType() == KyJsonContainer::kString ? type.asString() : std::string();
    // Null means no screen to go back to, and the run then starts the next race directly.
    const char* stack = kind == "CareerEvent" ? "Career" : kind == "ChallengeEvent" ? "Challenge" : nullptr;
    KyStorageManager* storage = KyStorageManager::instance();
    const KyGameUtil* util = KyGameUtil::instance();
    if (!stack && KyFrontEndGameMode::menusOnFirstVisit()) stack = "MainMenu";
    // The name is used only if the constants list a screen stack for it; otherwise the race ends
    // the direct way.
    if (stack && storage && util &&
        util->getDatabase("ConstantDB")["ScreenStacks"][stack].getType() == KyJsonContainer::kArray) {
        storage->getGameData()["InitialScreenStack"].putValue(stack);
        // With races still to run, the next one starts from there, as
        // the board's Race or the event list's pick would.
        if (g_run->options.races > g_run->racesEnded && !KyFrontEndGameMode::menusOnFirstVisit())
            g_run->nextFromMenus = kind;
    } else {
        // Picked up in onModeEnter(), which makes it startNext once the front end is entered.
        g_run->directNext = true;
        KyFrontEndGameMode::setDirectOnNextVisit(true);
    }
    // Sent last, because the way back to the front end depends on what was set above.
    if (events) events->broadcast("OnEndActionGame", KyParams());
}

}  // namespace

// One pass of the run. The order matters: a waiting race is started first, then input is sent, and
// only after that is the race looked at and, if its time is up, ended.
void KyAppRaceRun::tick() {
    if (!g_run) return;
    KyEventManager* events = startNextRace(KyEventManager::instance(), KyGameModeManager::instance());
    // Moves programPass on, which runAnchoredScript() compares with, so it has to come first. Both
    // run before the test for a race, which lets a script work the menus as well.
    runFromStartScript();
    runAnchoredScript();
    KyBaseGame* game = currentGame();
    if (!game) return;
    driveAutopilot(*game);
    runKeyScript(*game);
    watchPause(*game);
    logCheckpoints(*game);
    const KyFSM& fsm = game->getStateMachine();
    // The results can be reported only here, while the end of the race is also held back until
    // they have stood for resultsSeconds.
    if (!fsm.isInState("PostGame")) return;
    reportRaceEnd(*game);
    // endSent keeps the end from being sent again while the game stays in "PostGame" for further
    // passes. Without timedEnd the results wait for a Continue from the player or the key script.
    if (g_run->options.timedEnd && !g_run->endSent &&
        fsm.getTimeInState() >= double(g_run->options.resultsSeconds))
        endRaceAfterResults(events);
}
