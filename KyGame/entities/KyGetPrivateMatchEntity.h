#pragma once
// Fires "Private" when the next online match is private, else "Open".
// Main thread only.
#include "KyGameActionEntity.h"

class KyGetPrivateMatchEntity : public KyGameActionEntity {
public:
    static const KyTypeRecord kTypeRecord;

    KyGetPrivateMatchEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    KyRetVal onTrigger(const KyParams& params) override;
};
