#pragma once
// "FrontEnd", a stand-in until the menus exist. On the run's first visit it
// sets up a quick race and broadcasts "OnStartActionGame" with
// "QuickRaceEvent"; later visits wait for the events. "OnStartActionGame"
// remembers the event kind and asks for "Action"; leaving for "Action"
// fills the game configuration and "GameData" for that kind.
// "OnShutdownApp" asks for "Shutdown".
#include "KyEventMap.h"
#include "KyGameMode.h"

class KyFrontEndGameMode : public KyGameMode {
public:
    static const KyTypeRecord kTypeRecord;
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    KyFrontEndGameMode();
    bool enter() override;
    void exit() override;
    std::string tick(float dt) override;

private:
    KyEventMap m_events;
    std::string m_eventKind;
    std::string m_nextMode;
    bool m_startQuickRace = false;
};
