/*
 * Sets the kill note's type record under KyTimelineSimpleNoteKey's record.
 */
#include "KyCinematicNoteKill.h"

const KyTypeRecord KyCinematicNoteKill::kTypeRecord{"KyCinematicNoteKill", &KyTimelineSimpleNoteKey::kTypeRecord};
