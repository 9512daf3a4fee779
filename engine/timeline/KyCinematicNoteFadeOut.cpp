/*
 * Sets the fade-out note's type record under KyTimelineSimpleNoteKey's record.
 */
#include "KyCinematicNoteFadeOut.h"

const KyTypeRecord KyCinematicNoteFadeOut::kTypeRecord{"KyCinematicNoteFadeOut", &KyTimelineSimpleNoteKey::kTypeRecord};
