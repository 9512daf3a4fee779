#pragma once
// A development grant: adds "Standard Amount" to the profile's purchased
// currency. In memory only; the next save of the storage manager writes it.
// Main thread only.
#include "KyGameActionEntity.h"

#include <cstdint>

class KyCheatPurchaseCurrencyEntity : public KyGameActionEntity {
public:
    static const KyTypeRecord kTypeRecord;

    KyCheatPurchaseCurrencyEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    KyRetVal onTrigger(const KyParams& params) override;

    int32_t standardAmount = 0;
};
