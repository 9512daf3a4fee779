#pragma once
// "Result", the resting mode of the tools: black screen, one viewport, and
// it never ends by itself.
#include "KyGameMode.h"

class KyResultGameMode : public KyGameMode {
public:
    static const KyTypeRecord kTypeRecord;
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    bool enter() override;
    void exit() override;
    std::string tick(float dt) override;
};
