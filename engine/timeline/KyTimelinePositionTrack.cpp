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

KyVector3 KyTimelinePositionTrack::keyPosition(int32_t i) const {
    const KyTimelineKey* key = getKeys()[size_t(i)];
    return key->isA<KyTimelinePositionKey>() ? static_cast<const KyTimelinePositionKey*>(key)->getPosition()
                                             : KyVector3();
}

void KyTimelinePositionTrack::onStart() {
    m_points.clear();
    m_cubic.clear();
    m_basis.clear();
    const int32_t n = getKeyCount();
    switch (curveType) {
    case kLinear:
        for (int32_t i = 0; i < n; ++i) m_points.push_back({keyPosition(i), getKeyTime(i)});
        break;
    case kCubicSpline:
        if (n < 2) break;
        for (int32_t i = 0; i < n; ++i) {
            // The spline needs strictly rising times: a key at the time of
            // the one before replaces it.
            KyArray<KyCubicPosSpline::Key>& keys = m_cubic.keys();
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
        m_cubic.build(switches.easeIn, switches.easeOut);
        break;
    case kBasisSpline: {
        if (n < 4) break;
        KyArray<KyPosSpline::Sample> samples;
        samples.resize(n + 2);
        for (int32_t i = 0; i < n; ++i) samples[i + 1] = {keyPosition(i), getKeyTime(i)};
        m_basis.buildWithEnds(samples.data(), n + 2, switches.easeIn, switches.easeOut);
        break;
    }
    default:
        break;
    }
}

bool KyTimelinePositionTrack::evaluate(float t, KyVector3& position, KyVector3& velocity) const {
    const int32_t n = getKeyCount();
    if (n == 0) return false;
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
    if (curveType == kLinear && !m_points.empty() && m_points.size() == n) {
        float rate = 1.0f;
        if (switches.eases())
            t = KyTimelineEase::easeTimeAndRate(t, getKeyTime(0), getKeyTime(n - 1), switches.easeIn,
                                                switches.easeOut, rate);
        int32_t i = findSegment(t);
        if (i < 0) i = t <= getKeyTime(0) ? -1 : n - 2;
        if (i < 0) {
            position = m_points[0].position;
            velocity = KyVector3();
            return true;
        }
        const Point& a = m_points[i];
        const Point& b = m_points[i + 1];
        const float inv = 1.0f / (b.time - a.time);
        const float u = (t - a.time) * inv;
        position = a.position + (b.position - a.position) * u;
        velocity = (b.position - a.position) * (inv * rate);
        return true;
    }
    if (curveType == kCubicSpline && m_cubic.isBuilt()) {
        m_cubic.getPositionAndVelocity(t, 1.0f, position, velocity);
        return true;
    }
    if (curveType == kBasisSpline && m_basis.isBuilt()) {
        const int32_t i = findSegment(t);
        if (i < 0 || i >= m_basis.getSegmentCount()) return false;
        m_basis.evaluateSegment(i, t, 1.0f, position, velocity);
        return true;
    }
    return false;
}

bool KyTimelinePositionTrack::getPosition(float time, KyVector3& position) const {
    KyVector3 velocity;
    return evaluate(time, position, velocity);
}

void KyTimelinePositionTrack::onAdvance(float time) {
    KyTimelineLayer* layer = getLayer();
    if (!layer || !layer->isA<KyTimelineTransformLayer>()) return;
    KyVector3 position, velocity;
    if (evaluate(time, position, velocity))
        static_cast<KyTimelineTransformLayer*>(layer)->setPositionAndVelocity(position, velocity);
}
