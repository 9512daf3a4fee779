/*
 * Sets the start note's type record under KyTimelineSimpleNoteKey's record.
 */
#include "KyCinematicNoteStart.h"

const KyTypeRecord KyCinematicNoteStart::kTypeRecord{"KyCinematicNoteStart", &KyTimelineSimpleNoteKey::kTypeRecord};
