#pragma once
// Starts the shared soaring sound "Sfx Name" for the boat the params name
// (nothing for params that name none).
// Main thread only.
#include "KyGameActionEntity.h"

#include <string>

class KyStartSoaringSfxEntity : public KyGameActionEntity {
public:
    static const KyTypeRecord kTypeRecord;

    KyStartSoaringSfxEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    KyRetVal onTrigger(const KyParams& params) override;

    std::string sfxName;
};
