#pragma once
// The in-race pause menu. `pause` names the screen to show; the menu's state
// machine (Unpaused, Transition, FadeIn, Paused, FadeOut) opens on its next
// tick, fades its background in over 0.3 s of real time while the screen's
// transitions come in, runs the screen while Paused and fades out again
// after `unpause` or on the way to another screen (the background stays
// while it navigates). While open it pauses the audio bus "bus:/game" and,
// when the opening pauses the game, holds one pause request on the tick
// manager (so the game clock stops) and sets the game utility's game-paused
// flag. With the glitch effect the frame behind it shows the composer's
// lines effect with the menu's glitch texture. It logs "race: paused" and
// "race: resumed" as the game stops and runs again.
//
// The screens navigate with "OnSetScreen", "OnPushScreen", "OnPopScreen"
// and "OnReloadScreen" over the game utility's screen stack, which every
// pause empties; "SetDefaultPauseMenu" changes the screen used when the
// asked one has no project. The background is ConstantDB
// "UI"/"PauseMenuBackgroundColor" (opaque black without it) drawn over the
// whole screen on the UI layer, under the screen. The focus of the UI's
// screen slot at opening comes back at closing. Every pause is undone at
// destruction. Main thread only.
#include "KyColor.h"
#include "KyEventMap.h"
#include "KyFSM.h"
#include "KyHook.h"
#include "KyPauseRequest.h"
#include "KyScreenProject.h"
#include "KyWeakRef.h"

#include <cstdint>
#include <memory>
#include <string>

class KyEntity;
class KyTexture;
class KyTextureAsset;

class KyPauseMenu {
public:
    struct Hooks {
        // The frame composer's lines effect on (lines coordinate 1, the
        // glitch amount and texture given; a null texture is the plain
        // effect) or off; the program provides it.
        KyHook<void(bool on, float glitchAmount, KyTexture* glitchTexture)> setLinesEffect{
            "KyPauseMenu.setLinesEffect"};
    };
    static Hooks& hooks();

    static constexpr const char* kDefaultScreen = "Screens/Pause";

    KyPauseMenu();
    ~KyPauseMenu();
    KyPauseMenu(const KyPauseMenu&) = delete;
    KyPauseMenu& operator=(const KyPauseMenu&) = delete;

    // Ignored while open or while a pop-up is open or pop-ups are blocked. A
    // screen without a project asset (an empty name has none) is replaced
    // by the default screen. The menu opens on the next tick.
    void pause(const std::string& screen, bool pauseGame, bool glitchEffect, int32_t inputMask);
    // Closes the menu: it fades out from the next tick on.
    void unpause();
    // The step is the owner's; the menu runs on the tick manager's real step.
    void tick(float dt);
    // On the UI layer: the background, then the screen.
    void draw() const;

    bool isOpen() const { return m_open; }
    // The menu has faded in and its screen takes input.
    bool isShowingScreen() const { return m_fsm.isInState("Paused"); }
    const char* getStateName() const;
    float getBackgroundFade() const { return m_backgroundFade; }
    // The background as drawn now: the colour with its alpha scaled by the
    // fade (alpha 0: nothing is drawn).
    KyColor getDrawnBackgroundColor() const;
    // A colour's alpha scaled by a fade (0..1), rounded.
    static uint8_t backgroundAlpha(uint8_t alpha, float fade);
    const KyColor& getBackgroundColor() const { return m_backgroundColor; }
    const std::string& getCurrentScreen() const { return m_currentScreen; }
    const std::string& getNextScreen() const { return m_nextScreen; }
    const std::string& getDefaultScreen() const { return m_defaultScreen; }
    // The owner's default (the split-screen mode's own pause screen).
    void setDefaultScreen(const std::string& screen) { m_defaultScreen = screen; }
    // The project on show (null without one).
    const KyScreenProject& getScreen() const { return m_screen; }
    // Which pads may work the open menu (bit i: pad i).
    int32_t getInputMask() const { return m_inputMask; }
    KyTexture* getGlitchTexture() const;

private:
    void registerEvents();
    void buildStates();
    void readConstants();
    void openMenu();
    void closeMenu();
    void setOpen(bool open);
    void swapScreens();
    void tickFadeIn();
    void tickFadeOut();
    void tickPaused();
    float realStep() const;

    KyEventMap m_events;
    KyFSM m_fsm;
    bool m_open = false;
    bool m_pausesGame = true;
    bool m_glitchEffect = true;
    bool m_busPaused = false;
    bool m_linesEffectOn = false;
    bool m_ending = false;
    float m_backgroundFade = 0.0f;
    KyColor m_backgroundColor{0, 0, 0, 255};
    int32_t m_inputMask = 255;
    std::string m_defaultScreen = kDefaultScreen;
    std::string m_nextScreen;
    std::string m_currentScreen;
    std::unique_ptr<KyPauseRequest> m_pauseRequest;
    KyScreenProject m_screen;
    KyTextureAsset* m_glitchTexture = nullptr;
    KyWeakRef<KyEntity> m_rememberedFocus;
};
