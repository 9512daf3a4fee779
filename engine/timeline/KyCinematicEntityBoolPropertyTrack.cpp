/*
 * Defines the type record, whose parent is the bool property track; the template base does not
 * appear in the chain.
 */
#include "KyCinematicEntityBoolPropertyTrack.h"

const KyTypeRecord KyCinematicEntityBoolPropertyTrack::kTypeRecord{"KyCinematicEntityBoolPropertyTrack",
                                                                &KyTimelineBoolPropertyTrack::kTypeRecord};
