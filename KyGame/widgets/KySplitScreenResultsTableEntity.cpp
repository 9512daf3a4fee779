/*
 * Defines the static type record that getTypeRecord() returns for this table.
 */
#include "KySplitScreenResultsTableEntity.h"

const KyTypeRecord KySplitScreenResultsTableEntity::kTypeRecord{"KySplitScreenResultsTableEntity",
                                                  &KyGameTableEntity::kTypeRecord};
