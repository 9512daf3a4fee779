#pragma once
// Sets the difficulty of the next quick race, split-screen or online game
// to "Difficulty".
// Main thread only.
#include "KyGameActionEntity.h"

#include <cstdint>

class KySetDifficultyEntity : public KyGameActionEntity {
public:
    static const KyTypeRecord kTypeRecord;

    KySetDifficultyEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    KyRetVal onTrigger(const KyParams& params) override;

    int32_t difficulty = 0;
};
