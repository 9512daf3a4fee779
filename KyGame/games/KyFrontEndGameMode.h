#pragma once
// "FrontEnd": the menus. It shows one screen project at a time and keeps the
// screen history on the game utility's screen stack. A change of screen
// waits until the machine is back in Run, takes the screen's transitions
// out, swaps the project and brings the new one's in.
//
// States: LoadLevel (the loading screen; on the run's first front end the
// boats' and drivers' models and the "PreloadDB" assets are made permanent,
// on every visit the attract cinematics' assets are preloaded; then the
// cinematics start and the initial stack's top screen is built) -> Begin
// (fade in) -> FadeIn -> Run, Run -> FadeOut -> FadeTransition (swap) ->
// FadeIn -> Run, Run -> SnapView -> Run while the window is narrow, and
// Run -> End (fade out) -> Exit once a next mode is asked for. A screen
// that could not be built (or none at all) counts as transitions done, so
// the fades never wait for it. The screen coming in already takes input
// while its transitions settle; the one going out does not.
//
// Events: "OnSetScreen" (name), "OnPushScreen" (name; the current name is
// pushed first), "OnPopScreen" (nothing on an empty stack),
// "OnSetScreenStack" (name: the constants' "ScreenStacks"/name replaces the
// stack and its top is shown; a missing or empty stack empties the stack
// and keeps the screen), "OnPushNewsScreen" (builds the stored news as the
// next screen, pushing the current name, unless one is pending),
// "OnStartActionGame" (event kind), "OnStartSplitScreenGame",
// "OnShutdownApp", "OnStartMobileController"; the attract cinematics play
// in a shuffled endless loop ("OnFrontEndCinematicEnded" plays the next,
// "OnStartPerfTest" and "OnStopPerfTest" break into it) and their camera
// ("OnCinematicCameraUpdate") drives viewport 0 and the overlay's line fade
// and glitches (a glitch of no length is whole at once; without random
// glitches the wait between them just starts again). Each shown screen is logged ("frontend: screen NAME").
// Leaving for "Action" fills the game configuration and "GameData" for the
// event kind.
//
// Runs for tests and benchmarks start a race by themselves instead: unless
// the launch option "Menus" is "On", every visit hands over at once without
// screens or cinematics, and the first one broadcasts "OnStartActionGame"
// with the event kind of the launch option "StartEvent" ("QuickRaceEvent"
// without it, or "ChallengeEvent") after showing the best tip. The launch
// option "Event" starts that "Events" row instead, by its kind: a
// "Tutorial" row as the tutorial, a "Multi" row as its championship, any
// other as a career event; a locked or unknown event is refused with a log
// line and the run shuts down. Main thread only.
#include "KyCamera.h"
#include "KyEventMap.h"
#include "KyFSM.h"
#include "KyFrontEndScreenTour.h"
#include "KyGameMode.h"
#include "KyHook.h"
#include "KyTouch.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

class KyGlitchFade;
class KyPauseRequest;
class KyProject;
class KyTexture;
class KyUIScreenEntity;

class KyFrontEndGameMode : public KyGameMode {
public:
    static const KyTypeRecord kTypeRecord;
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    struct Hooks {
        // The frame composer's front-end overlay: on with its line fade,
        // glitch amount and glitch texture (null: none), or off. The
        // program provides it.
        KyHook<void(bool on, float lineFade, float glitchAmount, KyTexture* glitchTexture)> setOverlay{
            "KyFrontEndGameMode.setOverlay"};
    };
    static Hooks& hooks();

    struct LoadEntry {
        std::string type;
        std::string name;
        bool permanent = false;
    };

    static constexpr const char* kStartEventOption = "StartEvent";
    static constexpr const char* kEventOption = "Event";
    static constexpr const char* kMenusOption = "Menus";
    static constexpr const char* kLoadingScreen = "Screens/Loading";
    // The launch option "Menus" is "On": the first visit opens the menus.
    static bool menusOnFirstVisit();
    // Clears `stack` and pushes the names of the constants' array
    // "ScreenStacks"/`name`, then pops the top into `top`; false (the stack
    // left empty, `top` untouched) for a missing or empty stack.
    static bool applyScreenStack(const std::string& name, std::deque<std::string>& stack, std::string& top);
    // The event kinds the first visit may start.
    static bool isStartEvent(const std::string& kind);
    // Sets up the "Events" row `event` for its kind and answers the event
    // kind to start ("CareerEvent", "TutorialEvent" or "MultiEvent"); empty,
    // with a log line, for an unknown or locked event.
    static std::string chooseEvent(const std::string& event);
    // The news screen from a stored download (zlib-compressed JSON text of
    // a project, at most kMaxNewsTextBytes inflated, an optional UTF-8
    // byte-order mark): a project whose root entity "News" is built but not
    // initialised, owned by the caller (removeRef); null, leaving nothing
    // behind, when it does not inflate, parse or build.
    static KyProject* buildNewsScreen(const uint8_t* data, size_t size);

    KyFrontEndGameMode();
    ~KyFrontEndGameMode() override;
    bool enter() override;
    void exit() override;
    std::string tick(float dt) override;
    void draw() override;

    // Off while the program plays an online match from the command line:
    // the first visit then starts no event.
    static void setQuickRaceOnFirstVisit(bool on) { s_quickRaceOnFirstVisit = on; }
    // A run driven by its launch options hands over without menus on its
    // first visit only; a later visit shows the menus (where the race's end
    // or the pause menu's Quit left them) unless the run asks, before the
    // visit, to start its next race itself. Taken by the next visit.
    static void setDirectOnNextVisit(bool on) { s_directOnNextVisit = on; }

    const KyFSM& getStateMachine() const { return m_fsm; }
    const std::string& getCurrentScreen() const { return m_currentScreen; }
    const std::string& getNextScreen() const { return m_nextScreen; }
    const std::string& getNextModeName() const { return m_nextMode; }
    const std::string& getStartEventKind() const { return m_eventKind; }
    KyProject* getCurrentScreenProject() const { return m_screen; }
    KyProject* getPendingNewsScreen() const { return m_pendingNews; }
    KyProject* getCinematicsProject() const { return m_cinematics; }
    // The entries queued behind the loading screen (until it goes).
    const std::deque<LoadEntry>& getLoadQueue() const { return m_loadQueue; }
    unsigned getLoadedCount() const { return m_loadedCount; }
    // Front = the cinematic playing.
    std::deque<std::string>& cinematicQueue() { return m_cinematicQueue; }
    const KyCamera& getCinematicCamera() const { return m_camera; }
    float getLineFade() const { return m_lineFade; }
    float getGlitchAmount() const { return m_glitchAmount; }
    KyTexture* getGlitchTexture() const { return m_glitchTexture; }
    int32_t getGlitchState() const { return m_glitchState; }
    // Whether the mode hands over without menus (a run driven by its
    // launch options).
    bool isDirect() const { return m_direct; }

private:
    // The snap view takes every touch from the handlers below it.
    class TouchBlock final : public KyTouch::Callback {
    public:
        void onTouchBegin(int32_t, const KyVector2&) override {}
        void onTouchEnd(int32_t, const KyVector2&) override {}
        void onTouchMove(int32_t, const KyVector2&) override {}
        void onTouchSpecial(int32_t) override {}
    };

    void registerEvents();
    void buildStates();
    void readEffects();
    void decideFirstEvent();

    void startLoading();
    void queueAsset(const std::string& type, const std::string& name, bool permanent);
    void queuePreloads();
    void loadSlice(float dt);
    void drawLoading();
    void finishLoading();
    void releaseLoadingScreen();

    KyUIScreenEntity* screenRoot() const;
    void showScreen(const std::string& name);
    void releaseScreen();
    void dropPendingNews();
    void swapScreens();
    void tickFade(float dt, const char* done);

    void pushNewsScreen();

    void startCinematics();
    void playFrontCinematic();
    void advanceCinematics();
    void broadcastStopEvent();
    void stopCinematics();
    void onCameraUpdate(const KyParams& params);
    void updateOverlay(float dt);

    void enterSnapView();
    void exitSnapView();

    void setUpNextGame();

    KyEventMap m_events;
    KyFSM m_fsm;
    bool m_running = false;
    bool m_exited = false;
    bool m_direct = false;
    std::string m_nextMode;
    std::string m_eventKind;
    std::string m_nextScreen;
    KyFrontEndScreenTour m_tour;  // the launch option "ScreenTour"
    std::string m_currentScreen;
    KyProject* m_screen = nullptr;       // one reference
    KyProject* m_pendingNews = nullptr;  // one reference
    KyCamera m_camera;

    float m_lineFade = 1.0f;
    float m_glitchAmount = 1.0f;
    KyTexture* m_glitchTexture = nullptr;
    float m_shotTime = 0.0f;
    float m_shotLength = 0.0f;
    float m_lineFadeTime = 0.0f;
    std::unique_ptr<KyGlitchFade> m_shotGlitch;
    std::vector<std::unique_ptr<KyGlitchFade>> m_randomGlitches;
    float m_randomGlitchWindow[2];
    int32_t m_glitchState = 1;
    float m_glitchTimer;
    int32_t m_randomGlitchIndex = 0;
    bool m_overlayOn = false;

    std::deque<std::string> m_cinematicQueue;
    KyProject* m_cinematics = nullptr;  // one reference
    std::string m_cinematicsName;

    KyProject* m_loadingScreen = nullptr;  // one reference
    std::deque<LoadEntry> m_loadQueue;
    unsigned m_loadedCount = 0;
    double m_lastDrawTime = 0.0;
    std::unordered_set<uint32_t> m_queuedKeys;

    TouchBlock m_touchBlock;
    std::unique_ptr<KyPauseRequest> m_snapPause;
    bool m_snapViewActive = false;

    std::string m_firstEvent;  // started on the first tick of the first visit
    // The event was started from the screens (not as the first event), so
    // it races on the track a carousel left in the game configuration.
    bool m_startedFromScreens = false;
    bool m_startingFirstEvent = false;
    inline static bool s_quickRaceOnFirstVisit = true;
    inline static bool s_directOnNextVisit = false;
};
