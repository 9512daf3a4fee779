/*
 * Sets the key-off note's type record under KyTimelineSimpleNoteKey's record.
 */
#include "KyCinematicNoteKeyOff.h"

const KyTypeRecord KyCinematicNoteKeyOff::kTypeRecord{"KyCinematicNoteKeyOff", &KyTimelineSimpleNoteKey::kTypeRecord};
