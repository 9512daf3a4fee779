/*
 * Sets the show note's type record under KyTimelineSimpleNoteKey's record.
 */
#include "KyCinematicNoteShow.h"

const KyTypeRecord KyCinematicNoteShow::kTypeRecord{"KyCinematicNoteShow", &KyTimelineSimpleNoteKey::kTypeRecord};
