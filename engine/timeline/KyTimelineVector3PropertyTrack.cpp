/*
 * Links the track's type record to KyTimelineValuePropertyTrack, since the typed template between
 * them declares none.
 */
#include "KyTimelineVector3PropertyTrack.h"

const KyTypeRecord KyTimelineVector3PropertyTrack::kTypeRecord{"KyTimelineVector3PropertyTrack", &KyTimelineValuePropertyTrack::kTypeRecord};
