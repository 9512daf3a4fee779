#pragma once
// The track carousel of the challenges against recorded runs: the
// "Tracks" rows with a "Challenge" cell, game type "Challenge"; centring
// a track also sets the no-cops flag.
#include "KyTrackOverviewEntity.h"

class KyChallengeOverviewEntity : public KyTrackOverviewEntity {
public:
    static const KyTypeRecord kTypeRecord;

    KyChallengeOverviewEntity() : KyTrackOverviewEntity("Challenge", "Challenge") {}
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

protected:
    void configureTrack(KyGameConfig& config) const override;
};
