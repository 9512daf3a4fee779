/*
 * Aims a layer at another layer's current position. onStart forgets the target and rewinds the key
 * cursor; onAdvance first consumes the keys that are due, then finds the target layer and writes
 * the rotation. Without a usable target the layer's rotation is left alone.
 */
#include "KyTimelineRotLookAtTrack.h"

#include "KyAngleProperty.h"
#include "KyMathUtil.h"
#include "KyTimeline.h"
#include "KyTimelineSetLookAtTargetKey.h"
#include "KyTimelineTransformLayer.h"

const KyTypeRecord KyTimelineRotLookAtTrack::kTypeRecord{"KyTimelineRotLookAtTrack", &KyTimelineRotTrack::kTypeRecord};

KyTimelineRotLookAtTrack::KyTimelineRotLookAtTrack() {
    m_properties.add(new KyBasicProperty<float, KyProperty::kFloat>("Offset X", offset.x));
    m_properties.add(new KyBasicProperty<float, KyProperty::kFloat>("Offset Y", offset.y));
    m_properties.add(new KyBasicProperty<float, KyProperty::kFloat>("Offset Z", offset.z));
    m_properties.add(new KyAngleProperty("Rot X", extraRotation.x));
    m_properties.add(new KyAngleProperty("Rot Y", extraRotation.y));
    m_properties.add(new KyAngleProperty("Rot Z", extraRotation.z));
}

void KyTimelineRotLookAtTrack::onStart() {
    m_target.clear();
    m_cursor = 0;
}

void KyTimelineRotLookAtTrack::onAdvance(float t) {
    KyTimelineLayer* owner = getLayer();
    KyTimeline* timeline = getTimeline();
    if (!owner || !timeline) return;
    // A long step can pass several keys, and the last target wins. The cursor only moves forward,
    // so going back in time needs a new onStart.
    while (m_cursor < getKeyCount() && t >= getKeyTime(m_cursor)) {
        const KyTimelineKey* key = getKeys()[size_t(m_cursor)];
        // Compares the exact class, so a key of another class, even a derived one, is passed over
        // without changing the target.
        if (key->getTypeRecord() == &KyTimelineSetLookAtTargetKey::kTypeRecord)
            m_target = static_cast<const KyTimelineSetLookAtTargetKey*>(key)->target;
        ++m_cursor;
    }
    if (m_target.empty() || !owner->isA<KyTimelineTransformLayer>()) return;
    // Looked up at every advance, so no pointer to the target layer is kept between advances.
    const KyTimelineLayer* found = timeline->findLayer(m_target.c_str());
    if (!found || !found->isA<KyTimelineTransformLayer>()) return;
    auto* layer = static_cast<KyTimelineTransformLayer*>(owner);
    // The offset moves the point aimed at: target (0, 10, 0), offset (0, 0, 2) and a layer at the
    // origin give (0, 10, 2).
    const KyVector3 direction =
        static_cast<const KyTimelineTransformLayer*>(found)->getPosition() + offset - layer->getPosition();
    const KyMatrix frame = KyMathUtil::buildOrientationMatrix(direction, KyVector3(0.0f, 0.0f, 1.0f));
    const KyMatrix result = KyMathUtil::eulerAnglesToMatrix(extraRotation) * frame;
    layer->setRotationAndAngularVelocity(KyMathUtil::matrixToEulerAngles(result), KyVector3());
}
