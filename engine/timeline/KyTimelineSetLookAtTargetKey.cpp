/*
 * Exposes the target text as the "Target" property; KyTimelineRotLookAtTrack copies it when the
 * time reaches the key.
 */
#include "KyTimelineSetLookAtTargetKey.h"

#include "KyStringProperty.h"

const KyTypeRecord KyTimelineSetLookAtTargetKey::kTypeRecord{"KyTimelineSetLookAtTargetKey",
                                                             &KyTimelineKey::kTypeRecord};

KyTimelineSetLookAtTargetKey::KyTimelineSetLookAtTargetKey() {
    m_properties.add(new KyStringProperty("Target", target));
}
