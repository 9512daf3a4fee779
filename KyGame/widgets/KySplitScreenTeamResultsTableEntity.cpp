/*
 * Defines the type record that identifies this table under KyGameTableEntity's record.
 */
#include "KySplitScreenTeamResultsTableEntity.h"

const KyTypeRecord KySplitScreenTeamResultsTableEntity::kTypeRecord{"KySplitScreenTeamResultsTableEntity",
                                                  &KyGameTableEntity::kTypeRecord};
