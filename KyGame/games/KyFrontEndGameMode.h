#pragma once
// "FrontEnd", a stand-in until the menus exist. On the run's first visit it
// shows the best tip and broadcasts "OnStartActionGame" with the event kind
// of the launch option "StartEvent" ("QuickRaceEvent" without it, or
// "ChallengeEvent"); later visits wait for the events. "OnStartActionGame"
// remembers the event kind and asks for "Action"; leaving for "Action"
// answers a tip box still open with "OnA" and fills the game configuration
// and "GameData" for that kind. "OnShutdownApp" asks for "Shutdown".
#include "KyEventMap.h"
#include "KyGameMode.h"

class KyFrontEndGameMode : public KyGameMode {
public:
    static const KyTypeRecord kTypeRecord;
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    static constexpr const char* kStartEventOption = "StartEvent";
    // The event kinds the first visit may start.
    static bool isStartEvent(const std::string& kind);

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
