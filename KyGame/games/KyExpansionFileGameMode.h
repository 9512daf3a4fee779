#pragma once
// The run's first mode. Until the expansion package is provided, it hands
// over at once: to the mode named by the launch option "GameMode" when it
// is given, else to "TitleSequence".
#include "KyGameMode.h"

class KyExpansionFileGameMode : public KyGameMode {
public:
    static const KyTypeRecord kTypeRecord;
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    bool enter() override;
    void exit() override;
    std::string tick(float dt) override;
};
