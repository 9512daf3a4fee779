#include "KyTimelineNoteTrack.h"

#include "KyTimelineNoteKey.h"

const KyTypeRecord KyTimelineNoteTrack::kTypeRecord{"KyTimelineNoteTrack", &KyTimelineTrack::kTypeRecord};

void KyTimelineNoteTrack::onAdvance(float t) {
    while (m_cursor < getKeyCount() && t >= getKeyTime(m_cursor)) {
        KyTimelineKey* key = getKeys()[size_t(m_cursor)];
        // The cursor moves first: a key whose handler advances the timeline
        // again does not fire twice.
        ++m_cursor;
        if (key->isA<KyTimelineNoteKey>()) static_cast<KyTimelineNoteKey*>(key)->fire();
    }
}
