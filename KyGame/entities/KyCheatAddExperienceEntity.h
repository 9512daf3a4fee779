#pragma once
// A development grant: adds "XP" experience to the profile (levels, their
// rewards and effects as the profile defines them). In memory only; the
// next save of the storage manager writes it.
// Main thread only.
#include "KyGameActionEntity.h"

#include <cstdint>

class KyCheatAddExperienceEntity : public KyGameActionEntity {
public:
    static const KyTypeRecord kTypeRecord;

    KyCheatAddExperienceEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    KyRetVal onTrigger(const KyParams& params) override;

    int32_t xp = 1000;
};
