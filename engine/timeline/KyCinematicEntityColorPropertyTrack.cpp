/*
 * Links the entity colour track's type record to KyTimelineColorPropertyTrack's, skipping the
 * template between them.
 */
#include "KyCinematicEntityColorPropertyTrack.h"

const KyTypeRecord KyCinematicEntityColorPropertyTrack::kTypeRecord{"KyCinematicEntityColorPropertyTrack",
                                                                &KyTimelineColorPropertyTrack::kTypeRecord};
