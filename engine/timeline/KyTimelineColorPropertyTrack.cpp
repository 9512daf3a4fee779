/*
 * The record's parent is KyTimelineValuePropertyTrack, not the typed template the class derives
 * from.
 */
#include "KyTimelineColorPropertyTrack.h"

const KyTypeRecord KyTimelineColorPropertyTrack::kTypeRecord{"KyTimelineColorPropertyTrack", &KyTimelineValuePropertyTrack::kTypeRecord};
