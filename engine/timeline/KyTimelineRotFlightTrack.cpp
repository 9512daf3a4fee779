/*
 * Builds a rotation from a direction of travel and an Euler offset taken from the keys. onStart
 * prepares the offset, as a spline or a single value, and a first direction from the layer's
 * position tracks. onAdvance then refreshes that direction from the layer's velocity, so the
 * velocity must be written before this track runs to count in the same advance.
 */
#include "KyTimelineRotFlightTrack.h"

#include "KyMathUtil.h"
#include "KyTimelinePosTrack.h"
#include "KyTimelineRotationTrack.h"
#include "KyTimelineTransformLayer.h"

const KyTypeRecord KyTimelineRotFlightTrack::kTypeRecord{"KyTimelineRotFlightTrack", &KyTimelineRotTrack::kTypeRecord};

KyTimelineRotFlightTrack::KyTimelineRotFlightTrack() { switches.addTo(m_properties); }

void KyTimelineRotFlightTrack::onStart() {
    m_spline.clear();
    const int32_t n = getKeyCount();
    if (n == 0) return;
    if (n == 1) {
        m_singleOffset = KyTimelineRotationTrack::keyAngles(*this, 0);
    } else if (KyTimelineRotationTrack::fillEulerSpline(*this, m_spline) >= 2) {
        m_spline.build(switches.easeIn, switches.easeOut);
    } else {
        // Every key at one time: that key's offset alone.
        m_singleOffset = KyTimelineRotationTrack::keyAngles(*this, n - 1);
        m_spline.clear();
    }
    KyVector3 a, b;
    if (KyTimelineLayer* layer = getLayer()) {
        for (const KyTimelineTrack* track : layer->getTracks()) {
            if (!track->isA<KyTimelinePosTrack>()) continue;
            const auto* pos = static_cast<const KyTimelinePosTrack*>(track);
            KyVector3 p;
            // A later position track that gives a position overrides an earlier one.
            if (pos->getPosition(0.0f, p)) a = p;
            if (pos->getPosition(0.01f, p)) b = p;
        }
    }
    // Dividing by the 0.01 s step gives a velocity: x going from 2 to 2.05 makes 5 per second.
    m_direction = (b - a) * 100.0f;
}

void KyTimelineRotFlightTrack::onAdvance(float t) {
    KyTimelineLayer* owner = getLayer();
    const int32_t n = getKeyCount();
    if (!owner || !owner->isA<KyTimelineTransformLayer>() || n == 0) return;
    auto* layer = static_cast<KyTimelineTransformLayer*>(owner);
    // With one key and both sustains off, this lets through only the exact key time.
    if ((!switches.preSustain && t < getKeyTime(0)) || (!switches.postSustain && t > getKeyTime(n - 1))) return;
    const KyVector3& velocity = layer->getLinearVelocity();
    // The limit is on the squared length, a speed of about 0.00035; below it the last direction
    // stays, so a layer at rest keeps its heading.
    if (velocity.lengthSquared() > 1.1920929e-7f) m_direction = velocity;
    const KyMatrix frame = KyMathUtil::buildOrientationMatrix(m_direction, KyVector3(0.0f, 0.0f, 1.0f));
    KyMatrix result;
    KyVector3 angularVelocity;
    if (m_spline.isBuilt()) {
        KyVector3 offset;
        m_spline.getPositionAndVelocity(t, 1.0f, offset, angularVelocity);
        result = KyMathUtil::eulerAnglesToMatrix(offset) * frame;
    } else {
        result = KyMathUtil::eulerAnglesToMatrix(m_singleOffset) * frame;
    }
    // The angular velocity is that of the offset spline alone, and stays at its initial value for
    // a single offset.
    layer->setRotationAndAngularVelocity(KyMathUtil::matrixToEulerAngles(result), angularVelocity);
}
