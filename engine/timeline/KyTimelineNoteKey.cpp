/*
 * Defines the type record that the note track's isA test looks for.
 */
#include "KyTimelineNoteKey.h"

const KyTypeRecord KyTimelineNoteKey::kTypeRecord{"KyTimelineNoteKey", &KyTimelineKey::kTypeRecord};
