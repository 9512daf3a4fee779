/*
 * Ties groups to the base node in the type chain.
 */
#include "KyPfxGroup.h"

const KyTypeRecord KyPfxGroup::kTypeRecord{"KyPfxGroup", &KyPfxNode::kTypeRecord};
