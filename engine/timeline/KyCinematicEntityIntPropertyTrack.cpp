/*
 * Links the entity int track's type record to KyTimelineIntPropertyTrack's, skipping the template
 * between them.
 */
#include "KyCinematicEntityIntPropertyTrack.h"

const KyTypeRecord KyCinematicEntityIntPropertyTrack::kTypeRecord{"KyCinematicEntityIntPropertyTrack",
                                                                &KyTimelineIntPropertyTrack::kTypeRecord};
