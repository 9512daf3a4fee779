#pragma once
// Broadcasts "OnStartActionGame" with "Type" ("AttractEvent",
// "CareerEvent", "QuickRaceEvent" or "ChallengeEvent"): the front end sets
// that kind of race up from the screens' choices and starts it.
#include "KyUIAction.h"

#include <string>

class KyStartActionGameUIAction : public KyUIAction {
public:
    static const KyTypeRecord kTypeRecord;

    KyStartActionGameUIAction();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    KyRetVal doAction(const KyParams& params) override;

    void setType(const std::string& type) { m_type = type; }

private:
    std::string m_type = "AttractEvent";
};
