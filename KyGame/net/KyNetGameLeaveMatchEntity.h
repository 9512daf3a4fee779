#pragma once
// Leaves the online match: writes "Screen Stack" into the game data's
// "InitialScreenStack" (the front end opens with that stack), then asks
// the net-game manager to leave.
#include "KyUIAction.h"

#include <string>

class KyNetGameLeaveMatchEntity : public KyUIAction {
public:
    static const KyTypeRecord kTypeRecord;

    KyNetGameLeaveMatchEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    KyRetVal doAction(const KyParams& params) override;

private:
    std::string m_stack = "Title";
};
