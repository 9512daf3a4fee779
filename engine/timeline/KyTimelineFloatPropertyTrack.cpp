/*
 * Defines the type record that places this track under KyTimelineValuePropertyTrack.
 */
#include "KyTimelineFloatPropertyTrack.h"

const KyTypeRecord KyTimelineFloatPropertyTrack::kTypeRecord{"KyTimelineFloatPropertyTrack", &KyTimelineValuePropertyTrack::kTypeRecord};
