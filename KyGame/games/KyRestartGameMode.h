#pragma once
// "Restart": resets all progress (the temporary and the user documents
// become null, "OnStorageManagerUserDataChanged" is broadcast), then
// always asks for "FrontEnd".
#include "KyGameMode.h"

class KyRestartGameMode : public KyGameMode {
public:
    static const KyTypeRecord kTypeRecord;
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    bool enter() override;
    void exit() override;
    std::string tick(float dt) override;
};
