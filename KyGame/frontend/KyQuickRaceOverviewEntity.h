#pragma once
// The track carousel of the quick race: the "Tracks" rows with a "Quick
// Race" cell, game type "Race"; the no-cops flag is left as it is.
#include "KyTrackOverviewEntity.h"

class KyQuickRaceOverviewEntity : public KyTrackOverviewEntity {
public:
    static const KyTypeRecord kTypeRecord;

    KyQuickRaceOverviewEntity() : KyTrackOverviewEntity("Quick Race", "Race") {}
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
};
