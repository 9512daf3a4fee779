#pragma once
// The in-race pause menu. `pause` names the screen to show; the menu's state
// machine (Unpaused, Transition, FadeIn, Paused, FadeOut) opens on its next
// tick, fades its background in over 0.3 s of real time, runs the screen
// while Paused and fades out again after `unpause` or on the way to another
// screen. While open it pauses the audio bus "bus:/game" and, when the
// opening pauses the game, holds one pause request on the tick manager (so
// the game clock stops) and sets the game utility's game-paused flag. It
// logs "race: paused" and "race: resumed" as the game stops and runs again.
//
// A screen is a screen project ("pause: screen NAME" in the log), ticked
// and drawn while the menu is open; it takes the input of the pads of the
// input mask only while Paused and no pop-up is up. A pause names a project
// asset or gets the default screen. Where not even the default screen is a
// project, the screen on show only knows its name: while Paused, the
// "Back" or "Pause" button going down on a pad of the input mask goes back
// one screen, or resumes the game from the first one. The background is
// not drawn yet. Every pause is undone at destruction. Main thread only.
#include "KyEventMap.h"
#include "KyFSM.h"
#include "KyHook.h"
#include "KyPauseRequest.h"
#include "KyScreenProject.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class KyPauseMenu {
public:
    struct Hooks {
        // The frame composer's lines effect on (lines coordinate 1, the
        // glitch coordinate given) or off; the program provides it.
        KyHook<void(bool on, float glitchCoord)> setLinesEffect{"KyPauseMenu.setLinesEffect"};
    };
    static Hooks& hooks();

    KyPauseMenu();
    ~KyPauseMenu();
    KyPauseMenu(const KyPauseMenu&) = delete;
    KyPauseMenu& operator=(const KyPauseMenu&) = delete;

    // Ignored while open or while popups are blocked. An empty screen uses
    // the default screen. The menu opens on the next tick.
    void pause(const std::string& screen, bool pauseGame, bool glitchEffect, int32_t inputMask);
    // Closes the menu: it fades out from the next tick on.
    void unpause();
    // The step is the owner's; the menu runs on the tick manager's real step.
    void tick(float dt);
    void draw() const;

    bool isOpen() const { return m_open; }
    // The menu has faded in and its screen takes input.
    bool isShowingScreen() const { return m_fsm.isInState("Paused"); }
    float getBackgroundFade() const { return m_backgroundFade; }
    const std::string& getCurrentScreen() const { return m_currentScreen; }
    const std::string& getDefaultScreen() const { return m_defaultScreen; }
    void setDefaultScreen(const std::string& screen) { m_defaultScreen = screen; }
    // Which pads may work the open menu (bit i: pad i).
    int32_t getInputMask() const { return m_inputMask; }
    const std::vector<std::string>& getScreenStack() const { return m_screenStack; }

private:
    void buildStates();
    void setOpen(bool open);
    void swapScreens();
    void tickFadeIn();
    void tickFadeOut();
    void tickScreen();
    // The screen project's tick, with the menu's pads when `input`.
    void tickScreenProject(bool input);

    KyEventMap m_events;
    KyFSM m_fsm;
    bool m_open = false;
    bool m_pausesGame = true;
    bool m_glitchEffect = true;
    bool m_busPaused = false;
    bool m_ending = false;
    float m_backgroundFade = 0.0f;
    int32_t m_inputMask = 255;
    std::string m_defaultScreen = "Screens/Pause";
    std::string m_nextScreen;
    std::string m_currentScreen;
    std::vector<std::string> m_screenStack;
    std::unique_ptr<KyPauseRequest> m_pauseRequest;
    KyScreenProject m_screen;
};
