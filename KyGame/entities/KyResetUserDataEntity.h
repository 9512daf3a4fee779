#pragma once
// Starts the career over: the profile back to its defaults, the whole user
// data emptied, then saved (with the cloud copy).
// Main thread only.
#include "KyGameActionEntity.h"

class KyResetUserDataEntity : public KyGameActionEntity {
public:
    static const KyTypeRecord kTypeRecord;

    KyResetUserDataEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    KyRetVal onTrigger(const KyParams& params) override;
};
