#pragma once
// Broadcasts "FinishStory" (empty params): the running game raises its
// condition "StoryTold".
// Main thread only.
#include "KyGameActionEntity.h"

class KyFinishStoryEntity : public KyGameActionEntity {
public:
    static const KyTypeRecord kTypeRecord;

    KyFinishStoryEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    KyRetVal onTrigger(const KyParams& params) override;
};
