/*
 * Fires by walking from key to track to layer and dispatching the event there; a key without a
 * track or layer does nothing.
 */
#include "KyTimelineSimpleNoteKey.h"

#include "KyParams.h"
#include "KyTimelineLayer.h"
#include "KyTimelineTrack.h"

const KyTypeRecord KyTimelineSimpleNoteKey::kTypeRecord{"KyTimelineSimpleNoteKey", &KyTimelineNoteKey::kTypeRecord};

KyTimelineLayer* KyTimelineSimpleNoteKey::getOwningLayer() const {
    return getTrack() ? getTrack()->getLayer() : nullptr;
}

void KyTimelineSimpleNoteKey::fire() {
    if (KyTimelineLayer* layer = getOwningLayer()) layer->getEventMap().dispatch(m_eventName, KyParams());
}
