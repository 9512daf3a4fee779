/*
 * Links the entity 2D vector track's type record to KyTimelineVector2PropertyTrack's, skipping the
 * template between them.
 */
#include "KyCinematicEntityVector2PropertyTrack.h"

const KyTypeRecord KyCinematicEntityVector2PropertyTrack::kTypeRecord{"KyCinematicEntityVector2PropertyTrack",
                                                                &KyTimelineVector2PropertyTrack::kTypeRecord};
