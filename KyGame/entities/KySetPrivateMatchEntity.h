#pragma once
// Makes the next online match private ("Private Match") or open.
// Main thread only.
#include "KyGameActionEntity.h"

class KySetPrivateMatchEntity : public KyGameActionEntity {
public:
    static const KyTypeRecord kTypeRecord;

    KySetPrivateMatchEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    KyRetVal onTrigger(const KyParams& params) override;

    bool privateMatch = false;
};
