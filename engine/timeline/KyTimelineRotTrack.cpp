/*
 * Defines the rotation track base's type record, parented to KyTimelineTrack's.
 */
#include "KyTimelineRotTrack.h"

const KyTypeRecord KyTimelineRotTrack::kTypeRecord{"KyTimelineRotTrack", &KyTimelineTrack::kTypeRecord};
