/*
 * Defines the type record that places this track under KyTimelineValuePropertyTrack.
 */
#include "KyTimelineIntPropertyTrack.h"

const KyTypeRecord KyTimelineIntPropertyTrack::kTypeRecord{"KyTimelineIntPropertyTrack", &KyTimelineValuePropertyTrack::kTypeRecord};
