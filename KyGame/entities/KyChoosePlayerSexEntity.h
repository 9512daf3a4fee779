#pragma once
// The story driver's sex: "Male" (0) or "Female" (1) sets the profile's
// flag, refreshes the story driver macros and makes "DriverMale" or
// "DriverFemale" the current driver (only when the profile owns it).
// Other values do nothing.
// Main thread only.
#include "KyGameActionEntity.h"

#include <cstdint>

class KyChoosePlayerSexEntity : public KyGameActionEntity {
public:
    static const KyTypeRecord kTypeRecord;

    KyChoosePlayerSexEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    KyRetVal onTrigger(const KyParams& params) override;

    int32_t sex = 0;
};
