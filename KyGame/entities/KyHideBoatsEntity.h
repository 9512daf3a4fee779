#pragma once
// Hides every boat in play (out of the world for good).
// Main thread only.
#include "KyGameActionEntity.h"

class KyHideBoatsEntity : public KyGameActionEntity {
public:
    static const KyTypeRecord kTypeRecord;

    KyHideBoatsEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    KyRetVal onTrigger(const KyParams& params) override;
};
