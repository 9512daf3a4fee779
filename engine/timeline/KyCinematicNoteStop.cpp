/*
 * Sets the stop note's type record under KyTimelineSimpleNoteKey's record.
 */
#include "KyCinematicNoteStop.h"

const KyTypeRecord KyCinematicNoteStop::kTypeRecord{"KyCinematicNoteStop", &KyTimelineSimpleNoteKey::kTypeRecord};
