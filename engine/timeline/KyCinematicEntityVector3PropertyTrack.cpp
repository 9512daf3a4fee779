/*
 * Links the entity 3D vector track's type record to KyTimelineVector3PropertyTrack's, skipping the
 * template between them.
 */
#include "KyCinematicEntityVector3PropertyTrack.h"

const KyTypeRecord KyCinematicEntityVector3PropertyTrack::kTypeRecord{"KyCinematicEntityVector3PropertyTrack",
                                                                &KyTimelineVector3PropertyTrack::kTypeRecord};
