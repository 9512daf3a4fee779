/*
 * Moves a transform layer along a path through its position keys. onStart finds the target and
 * prepares the data for the chosen curve: a point list, a cubic spline or a basis spline.
 * onAdvance then asks evaluate for position and velocity and writes both to the layer. The
 * prepared data is a snapshot, so a changed key or curve type needs another onStart to take full
 * effect.
 */
#include "KyTimelinePositionTrack.h"

#include "KyStaticIntEnumProperty.h"
#include "KyTimelineEase.h"
#include "KyTimelinePositionKey.h"
#include "KyTimelineTransformLayer.h"

const KyTypeRecord KyTimelinePositionTrack::kTypeRecord{"KyTimelinePositionTrack", &KyTimelinePosTrack::kTypeRecord};

namespace {
const KyStaticIntEnumProperty::Entry kPositionCurveTypes[] = {
    {"Linear", KyTimelinePositionTrack::kLinear},
    {"Cubic Spline", KyTimelinePositionTrack::kCubicSpline},
    {"Basis Spline", KyTimelinePositionTrack::kBasisSpline},
    {nullptr, 0}};
}  // namespace

KyTimelinePositionTrack::KyTimelinePositionTrack() {
    m_properties.add(new KyStaticIntEnumProperty("Curve Type", curveType, kPositionCurveTypes));
    switches.addTo(m_properties);
}

// A key of another class counts as a default KyVector3, so it still takes its place on the path.
KyVector3 KyTimelinePositionTrack::keyPosition(int32_t i) const {
    const KyTimelineKey* key = getKeys()[size_t(i)];
    return key->isA<KyTimelinePositionKey>() ? static_cast<const KyTimelinePositionKey*>(key)->getPosition()
                                             : KyVector3();
}

void KyTimelinePositionTrack::onStart() {
    KyTimelineLayer* layer = getLayer();
    // With no transform layer as owner the target is null and onAdvance does nothing, though
    // getPosition still answers.
    m_target = layer && layer->isA<KyTimelineTransformLayer>() ? static_cast<KyTimelineTransformLayer*>(layer) : nullptr;
    // All three sets are cleared, so a replay with another curve type finds no data from the last
    // one.
    m_points.clear();
    m_cubic.clear();
    m_basis.clear();
    const int32_t n = getKeyCount();
    switch (curveType) {
    case kLinear:
        for (int32_t i = 0; i < n; ++i) m_points.push_back({keyPosition(i), getKeyTime(i)});
        break;
    case kCubicSpline:
        // With fewer than two keys nothing is built, and evaluate can only hold the end positions.
        if (n < 2) break;
        for (int32_t i = 0; i < n; ++i) {
            // The spline needs strictly rising times: a key at the time of
            // the one before replaces it.
            KyArray<KyCubicPosSpline::Key>& keys = m_cubic.keys();
            // Keys at 0, 1, 1 and 2 seconds give three spline keys, the middle one with the
            // position of the later key at 1.
            if (!keys.empty() && !(getKeyTime(i) > keys[keys.size() - 1].time)) {
                const KyVector3 p = keyPosition(i);
                KyCubicPosSpline::Key& last = keys[keys.size() - 1];
                last.position[0] = p.x;
                last.position[1] = p.y;
                last.position[2] = p.z;
                continue;
            }
            m_cubic.addKey(keyPosition(i), getKeyTime(i));
        }
        // Easing goes into the spline here, so a switch changed later acts only after the next
        // onStart; the linear path reads the switches on each call.
        m_cubic.build(switches.easeIn, switches.easeOut);
        break;
    case kBasisSpline: {
        // Below four keys there is no basis spline, and evaluate gives no position between the end
        // keys.
        if (n < 4) break;
        KyArray<KyPosSpline::Sample> samples;
        // The keys fill slots 1 to n, and the first and last slots are left for buildWithEnds:
        // four keys make six samples.
        samples.resize(n + 2);
        for (int32_t i = 0; i < n; ++i) samples[i + 1] = {keyPosition(i), getKeyTime(i)};
        m_basis.buildWithEnds(samples.data(), n + 2, switches.easeIn, switches.easeOut);
        break;
    }
    default:
        break;
    }
}

// Needs at least one point; evaluate makes sure of it by returning early when there are no keys.
bool KyTimelinePositionTrack::evaluateLinear(float t, KyVector3& position, KyVector3& velocity) const {
    // The point list mirrors the sorted keys in one block, so the per-frame
    // scan touches no key object.
    const int32_t n = m_points.size();
    const Point* points = m_points.data();
    if (t <= points[0].time) {
        if (!switches.preSustain) return false;
        position = points[0].position;
        velocity = KyVector3();
        return true;
    }
    if (t >= points[n - 1].time) {
        if (!switches.postSustain) return false;
        position = points[n - 1].position;
        velocity = KyVector3();
        return true;
    }
    // Stays 1 without easing; otherwise easeTimeAndRate sets it and it scales the velocity below.
    float rate = 1.0f;
    if (switches.eases())
        t = KyTimelineEase::easeTimeAndRate(t, points[0].time, points[n - 1].time, switches.easeIn, switches.easeOut,
                                            rate);
    // A pair with equal times cannot pass the test. With times 0, 1, 1 and 2, t = 1 takes the
    // first pair and t = 1.5 the last.
    int32_t i = 0;
    while (i < n - 2 && !(points[i].time < t && t <= points[i + 1].time)) ++i;
    const Point& a = points[i];
    const Point& b = points[i + 1];
    const float inv = 1.0f / (b.time - a.time);
    float u = (t - a.time) * inv;
    if (!(u >= 0.0f)) u = 0.0f;
    if (u > 1.0f) u = 1.0f;
    const KyVector3 delta = b.position - a.position;
    position = a.position + delta * u;
    // Points 4 units apart over 2 seconds give a speed of 2 units per second at rate 1.
    velocity = delta * (inv * rate);
    return true;
}

// On false the outputs may be unset, so callers must test the result before using them.
bool KyTimelinePositionTrack::evaluate(float t, KyVector3& position, KyVector3& velocity) const {
    const int32_t n = getKeyCount();
    if (n == 0) return false;
    // The size test keeps out a point list that was never built or was built for another number of
    // keys.
    if (curveType == kLinear && m_points.size() == n) return evaluateLinear(t, position, velocity);
    if (t <= getKeyTime(0)) {
        if (!switches.preSustain) return false;
        position = keyPosition(0);
        velocity = KyVector3();
        return true;
    }
    if (t >= getKeyTime(n - 1)) {
        if (!switches.postSustain) return false;
        position = keyPosition(n - 1);
        velocity = KyVector3();
        return true;
    }
    if (curveType == kCubicSpline && m_cubic.isBuilt()) {
        m_cubic.getPositionAndVelocity(t, 1.0f, position, velocity);
        return true;
    }
    if (curveType == kBasisSpline && m_basis.isBuilt()) {
        // The segment index comes from the track's keys, so it is checked against the spline's own
        // count before use.
        const int32_t i = findSegment(t);
        if (i < 0 || i >= m_basis.getSegmentCount()) return false;
        m_basis.evaluateSegment(i, t, 1.0f, position, velocity);
        return true;
    }
    // Reached between the end keys when the curve type has no usable data, for example before
    // onStart.
    return false;
}

// Relies on the data from onStart just as evaluate does, and drops the velocity.
bool KyTimelinePositionTrack::getPosition(float time, KyVector3& position) const {
    KyVector3 velocity;
    return evaluate(time, position, velocity);
}

void KyTimelinePositionTrack::onAdvance(float time) {
    if (!m_target) return;
    KyVector3 position, velocity;
    // Without a position the layer is left alone, so switching a sustain off lets it keep its
    // place outside the keys.
    if (evaluate(time, position, velocity)) m_target->setPositionAndVelocity(position, velocity);
}
