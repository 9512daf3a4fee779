/*
 * Defines the type record, with KyTrackOverviewEntity's record as its parent.
 */
#include "KyQuickRaceOverviewEntity.h"

#include "KyGameConfig.h"

const KyTypeRecord KyQuickRaceOverviewEntity::kTypeRecord{"KyQuickRaceOverviewEntity",
                                                          &KyTrackOverviewEntity::kTypeRecord};
