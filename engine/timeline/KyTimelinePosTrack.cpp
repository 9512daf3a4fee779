/*
 * Defines the type record by which isA recognises tracks that give positions.
 */
#include "KyTimelinePosTrack.h"

const KyTypeRecord KyTimelinePosTrack::kTypeRecord{"KyTimelinePosTrack", &KyTimelineTrack::kTypeRecord};
