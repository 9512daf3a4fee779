/*
 * Sets the hide note's type record under KyTimelineSimpleNoteKey's record.
 */
#include "KyCinematicNoteHide.h"

const KyTypeRecord KyCinematicNoteHide::kTypeRecord{"KyCinematicNoteHide", &KyTimelineSimpleNoteKey::kTypeRecord};
