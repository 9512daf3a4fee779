/*
 * Links the track's type record to KyTimelineValuePropertyTrack, since the typed template between
 * them declares none.
 */
#include "KyTimelineVector2PropertyTrack.h"

const KyTypeRecord KyTimelineVector2PropertyTrack::kTypeRecord{"KyTimelineVector2PropertyTrack", &KyTimelineValuePropertyTrack::kTypeRecord};
