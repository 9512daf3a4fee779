#pragma once
// "FrontEnd", a stand-in until the menus exist. On the run's first visit it
// shows the best tip and broadcasts "OnStartActionGame" with the event kind
// of the launch option "StartEvent" ("QuickRaceEvent" without it, or
// "ChallengeEvent"); later visits wait for the events. "OnStartActionGame"
// remembers the event kind and asks for "Action"; leaving for "Action"
// answers a tip box still open with "OnA" and fills the game configuration
// and "GameData" for that kind. "OnShutdownApp" asks for "Shutdown".
// The launch option "Event" starts that "Events" row instead, by its kind:
// a "Tutorial" row as the tutorial, a "Multi" row as its championship, any
// other as a career event; a locked or unknown event is refused with a
// log line and the run shuts down.
#include "KyEventMap.h"
#include "KyGameMode.h"

class KyFrontEndGameMode : public KyGameMode {
public:
    static const KyTypeRecord kTypeRecord;
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    static constexpr const char* kStartEventOption = "StartEvent";
    static constexpr const char* kEventOption = "Event";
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

    // Off while the program plays an online match from the command line:
    // the first visit then starts no event.
    static void setQuickRaceOnFirstVisit(bool on) { s_quickRaceOnFirstVisit = on; }

private:
    KyEventMap m_events;
    std::string m_eventKind;
    std::string m_nextMode;
    std::string m_firstEvent;  // started on the first tick of the first visit
    inline static bool s_quickRaceOnFirstVisit = true;
};
