#pragma once
// Fires "Standard" (an output returning an int: its first connection runs
// and answers) and adds the answer to the profile's earned currency; an
// answer that is no int, or no connection, adds nothing.
// Main thread only.
#include "KyGameActionEntity.h"

class KyGiveCurrencyEntity : public KyGameActionEntity {
public:
    static const KyTypeRecord kTypeRecord;

    KyGiveCurrencyEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    KyRetVal onTrigger(const KyParams& params) override;
};
