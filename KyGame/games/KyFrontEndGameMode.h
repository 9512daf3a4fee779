#pragma once
// "FrontEnd": the menus. It shows one screen project at a time and keeps
// the screen stack of the game utility: "OnSetScreen" (name) shows another
// screen, "OnPushScreen" (name) first pushes the current one, "OnPopScreen"
// goes back to the last pushed one (nothing on an empty stack) and
// "OnSetScreenStack" (name) replaces the stack by the constants'
// "ScreenStacks"/name and shows its top (a missing or empty stack leaves
// the stack empty and the screen as it is). A change takes the screen's
// transitions out (at most a second), swaps the project and brings the new
// one in; each shown screen is logged ("frontend: screen NAME"). On entry
// it opens the stack named by the game data's "InitialScreenStack"
// ("Title" without one; the entry is deleted), its top screen at once.
//
// Runs for tests and benchmarks start a race by themselves instead: on the
// run's first visit, unless the launch option "Menus" is "On", it shows the
// best tip and broadcasts "OnStartActionGame" with the event kind of the
// launch option "StartEvent" ("QuickRaceEvent" without it, or
// "ChallengeEvent"). "OnStartActionGame"
// remembers the event kind and asks for "Action"; leaving for "Action"
// answers a tip box still open with "OnA" and fills the game configuration
// and "GameData" for that kind. "OnShutdownApp" asks for "Shutdown".
// The launch option "Event" starts that "Events" row instead, by its kind:
// a "Tutorial" row as the tutorial, a "Multi" row as its championship, any
// other as a career event; a locked or unknown event is refused with a
// log line and the run shuts down.
#include "KyEventMap.h"
#include "KyGameMode.h"
#include "KyScreenProject.h"

#include <deque>

class KyFrontEndGameMode : public KyGameMode {
public:
    static const KyTypeRecord kTypeRecord;
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    static constexpr const char* kStartEventOption = "StartEvent";
    static constexpr const char* kEventOption = "Event";
    static constexpr const char* kMenusOption = "Menus";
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

    KyFrontEndGameMode();
    bool enter() override;
    void exit() override;
    std::string tick(float dt) override;
    void draw() override;

    const std::string& getCurrentScreen() const { return m_currentScreen; }
    const std::string& getNextScreen() const { return m_nextScreen; }
    const KyScreenProject& getScreen() const { return m_screen; }

    // Off while the program plays an online match from the command line:
    // the first visit then starts no event.
    static void setQuickRaceOnFirstVisit(bool on) { s_quickRaceOnFirstVisit = on; }

private:
    void openInitialStack();
    void showScreen(const std::string& name);
    void tickScreens(float dt);

    KyEventMap m_events;
    KyScreenProject m_screen;
    std::string m_currentScreen;
    std::string m_nextScreen;
    bool m_swapping = false;
    float m_swapTime = 0.0f;
    std::string m_eventKind;
    std::string m_nextMode;
    std::string m_firstEvent;  // started on the first tick of the first visit
    // The event was started from the screens (not as the first event), so
    // it races on the track a carousel left in the game configuration.
    bool m_startedFromScreens = false;
    bool m_startingFirstEvent = false;
    inline static bool s_quickRaceOnFirstVisit = true;
};
