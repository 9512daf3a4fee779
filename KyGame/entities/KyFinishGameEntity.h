#pragma once
// Broadcasts "FinishGame" (empty params): the running game raises its
// condition "GameFinished".
// Main thread only.
#include "KyGameActionEntity.h"

class KyFinishGameEntity : public KyGameActionEntity {
public:
    static const KyTypeRecord kTypeRecord;

    KyFinishGameEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    KyRetVal onTrigger(const KyParams& params) override;
};
