#pragma once
// The title screens before the front end. Until the UI shows them, it goes
// on to "FrontEnd" at once.
#include "KyGameMode.h"

class KyTitleSequenceGameMode : public KyGameMode {
public:
    static const KyTypeRecord kTypeRecord;
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    bool enter() override;
    void exit() override;
    std::string tick(float dt) override;
};
