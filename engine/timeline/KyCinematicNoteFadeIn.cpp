/*
 * Sets the fade-in note's type record under KyTimelineSimpleNoteKey's record.
 */
#include "KyCinematicNoteFadeIn.h"

const KyTypeRecord KyCinematicNoteFadeIn::kTypeRecord{"KyCinematicNoteFadeIn", &KyTimelineSimpleNoteKey::kTypeRecord};
