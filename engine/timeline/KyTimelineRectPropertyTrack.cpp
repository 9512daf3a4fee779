/*
 * Defines the rect track's type record, parented to KyTimelineValuePropertyTrack's.
 */
#include "KyTimelineRectPropertyTrack.h"

const KyTypeRecord KyTimelineRectPropertyTrack::kTypeRecord{"KyTimelineRectPropertyTrack", &KyTimelineValuePropertyTrack::kTypeRecord};
