/*
 * Links the entity float track's type record to KyTimelineFloatPropertyTrack's, skipping the
 * template between them.
 */
#include "KyCinematicEntityFloatPropertyTrack.h"

const KyTypeRecord KyCinematicEntityFloatPropertyTrack::kTypeRecord{"KyCinematicEntityFloatPropertyTrack",
                                                                &KyTimelineFloatPropertyTrack::kTypeRecord};
