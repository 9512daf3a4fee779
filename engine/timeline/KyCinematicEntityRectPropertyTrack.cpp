/*
 * Links the entity rect track's type record to KyTimelineRectPropertyTrack's, skipping the
 * template between them.
 */
#include "KyCinematicEntityRectPropertyTrack.h"

const KyTypeRecord KyCinematicEntityRectPropertyTrack::kTypeRecord{"KyCinematicEntityRectPropertyTrack",
                                                                &KyTimelineRectPropertyTrack::kTypeRecord};
