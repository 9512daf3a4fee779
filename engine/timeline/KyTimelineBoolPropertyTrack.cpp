/*
 * Steps a bool property through its keys without interpolation. The base class binds the property
 * at start, then each advance consumes the keys reached and writes their values in order. With
 * keys at 1 s (true) and 3 s (false), an advance from 0 to 5 writes true, then false.
 */
#include "KyTimelineBoolPropertyTrack.h"

#include "KyBasicProperty.h"
#include "KyTimelineBoolPropertyKey.h"

const KyTypeRecord KyTimelineBoolPropertyTrack::kTypeRecord{"KyTimelineBoolPropertyTrack",
                                                            &KyTimelineBasePropertyTrack::kTypeRecord};

KyTimelineBoolPropertyTrack::KyTimelineBoolPropertyTrack() : KyTimelineBasePropertyTrack(KyProperty::kBool) {}

void KyTimelineBoolPropertyTrack::onStart() {
    KyTimelineBasePropertyTrack::onStart();
    m_cursor = 0;
}

void KyTimelineBoolPropertyTrack::onAdvance(float t) {
    while (m_cursor < getKeyCount() && t >= getKeyTime(m_cursor)) {
        const KyTimelineKey* key = getKeys()[size_t(m_cursor)];
        ++m_cursor;
        if (!key->isA<KyTimelineBoolPropertyKey>()) continue;
        // The cast also gives null for a null binding, so keys are still consumed when no property
        // is bound.
        if (auto* p = dynamic_cast<KyBasicProperty<bool, KyProperty::kBool>*>(getBoundProperty()))
            p->setFromData(static_cast<const KyTimelineBoolPropertyKey*>(key)->value);
    }
}
