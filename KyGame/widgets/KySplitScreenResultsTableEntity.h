#pragma once
// The results of a split-screen race: the race results table with "Points"
// shown by default and "0" points for a boat that did not finish. Main
// thread only.
#include "KyRaceResultsTableEntity.h"

class KySplitScreenResultsTableEntity : public KyRaceResultsTableEntity {
public:
    static const KyTypeRecord kTypeRecord;

    KySplitScreenResultsTableEntity() : KyRaceResultsTableEntity(true) {}
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
};
