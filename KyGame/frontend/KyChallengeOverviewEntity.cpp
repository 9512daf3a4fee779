/*
 * Sets the no-cops flag in the configuration it is handed and leaves the other fields alone.
 */
#include "KyChallengeOverviewEntity.h"

#include "KyGameConfig.h"

const KyTypeRecord KyChallengeOverviewEntity::kTypeRecord{"KyChallengeOverviewEntity",
                                                          &KyTrackOverviewEntity::kTypeRecord};

void KyChallengeOverviewEntity::configureTrack(KyGameConfig& config) const { config.noCops = true; }
