#pragma once
// A development grant: adds "Points" to the profile's purchased skill
// points. In memory only; the next save of the storage manager writes it.
// Main thread only.
#include "KyGameActionEntity.h"

#include <cstdint>

class KyCheatPurchaseSkillPointsEntity : public KyGameActionEntity {
public:
    static const KyTypeRecord kTypeRecord;

    KyCheatPurchaseSkillPointsEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    KyRetVal onTrigger(const KyParams& params) override;

    int32_t points = 10;
};
