/*
 * Exposes the scale as a property and clears the motion state on start, so values left by an
 * earlier run do not carry over.
 */
#include "KyTimelineTransformLayer.h"

#include "KyBasicProperty.h"

const KyTypeRecord KyTimelineTransformLayer::kTypeRecord{"KyTimelineTransformLayer", &KyTimelineLayer::kTypeRecord};

KyTimelineTransformLayer::KyTimelineTransformLayer() {
    getProperties().add(new KyBasicProperty<KyVector3, KyProperty::kVector3>("Scale", m_scale));
}

void KyTimelineTransformLayer::onStart() {
    m_position = KyVector3();
    m_rotation = KyVector3();
    m_linearVelocity = KyVector3();
    m_angularVelocity = KyVector3();
}
