/*
 * Turns a layer through Euler angle keys, either by quaternion slerp between two neighbours or
 * along a cubic spline. Slerp reads the keys directly at each advance, while the spline is
 * prepared in onStart, so a changed key or curve type reaches it only at the next start. The
 * static helpers keyAngles and fillEulerSpline also serve KyTimelineRotFlightTrack. Both functions
 * expect keys already sorted by time.
 */
#include "KyTimelineRotationTrack.h"

#include "KyMathUtil.h"
#include "KyQuaternion.h"
#include "KyStaticIntEnumProperty.h"
#include "KyTimelineEase.h"
#include "KyTimelineRotationKey.h"
#include "KyTimelineTransformLayer.h"

#include <cmath>

const KyTypeRecord KyTimelineRotationTrack::kTypeRecord{"KyTimelineRotationTrack", &KyTimelineRotTrack::kTypeRecord};

namespace {
const KyStaticIntEnumProperty::Entry kRotCurveTypes[] = {
    {"Slerp", KyTimelineRotationTrack::kSlerp}, {"Cubic Euler", KyTimelineRotationTrack::kCubicEuler}, {nullptr, 0}};

constexpr float kRotPi = 3.1415927f;
constexpr float kRotTwoPi = 6.2831855f;

// Shifts a by whole turns into the half-open turn around p. In degrees, a = -170 and p = 170 give
// x = -0.444, a fraction of 0.556 and so 170 + 200 - 180 = 190. A difference of exactly half a
// turn comes out as p - 180.
float unwrapAngle(float a, float p) {
    const float x = (a - p + kRotPi) / kRotTwoPi;
    return p + kRotTwoPi * (x - std::floor(x)) - kRotPi;
}

KyQuaternion toQuaternion(const KyVector3& angles) {
    return KyQuaternion::fromRotationMatrix(KyMathUtil::eulerAnglesToMatrix(angles));
}
}  // namespace

KyTimelineRotationTrack::KyTimelineRotationTrack() {
    m_properties.add(new KyStaticIntEnumProperty("Curve Type", curveType, kRotCurveTypes));
    switches.addTo(m_properties);
}

KyVector3 KyTimelineRotationTrack::unwrap(const KyVector3& a, const KyVector3& p) {
    return {unwrapAngle(a.x, p.x), unwrapAngle(a.y, p.y), unwrapAngle(a.z, p.z)};
}

// The index is not checked and must be valid. A key of another class gives default angles.
KyVector3 KyTimelineRotationTrack::keyAngles(const KyTimelineTrack& track, int32_t i) {
    const KyTimelineKey* key = track.getKeys()[size_t(i)];
    return key->isA<KyTimelineRotationKey>() ? static_cast<const KyTimelineRotationKey*>(key)->getAngles()
                                             : KyVector3();
}

int32_t KyTimelineRotationTrack::fillEulerSpline(const KyTimelineTrack& track, KyCubicPosSpline& spline) {
    spline.clear();
    KyArray<KyCubicPosSpline::Key>& keys = spline.keys();
    KyVector3 previous;
    for (int32_t i = 0; i < track.getKeyCount(); ++i) {
        KyVector3 angles = keyAngles(track, i);
        const float time = track.getKeyTime(i);
        // Written as a negation so that a NaN time, which sorting puts last, is merged too instead
        // of becoming a spline key.
        if (!keys.empty() && !(time > keys[keys.size() - 1].time)) {
            // A key at the time of the one before replaces it; it unwraps
            // against the key before that one.
            const bool hasEarlier = keys.size() > 1;
            // With 0 degrees first, then 170 and -170 at one later time, the result is -170,
            // within half a turn of 0, and not 190. Without an earlier key the angles are stored
            // as they are.
            if (hasEarlier) {
                const KyCubicPosSpline::Key& earlier = keys[keys.size() - 2];
                angles = unwrap(angles, {earlier.position[0], earlier.position[1], earlier.position[2]});
            }
            KyCubicPosSpline::Key& last = keys[keys.size() - 1];
            last.position[0] = angles.x;
            last.position[1] = angles.y;
            last.position[2] = angles.z;
            previous = angles;
            continue;
        }
        // Compares with the angles already unwrapped, so turns add up: 0, 170, -170, -10 become 0,
        // 170, 190, 350.
        if (!keys.empty()) angles = unwrap(angles, previous);
        spline.addKey(angles, time);
        previous = angles;
    }
    return keys.size();
}

void KyTimelineRotationTrack::onStart() {
    m_spline.clear();
    if (curveType != kCubicEuler || getKeyCount() < 2) return;
    fillEulerSpline(*this, m_spline);
    m_spline.build(switches.easeIn, switches.easeOut);
}

void KyTimelineRotationTrack::onAdvance(float t) {
    KyTimelineLayer* owner = getLayer();
    const int32_t n = getKeyCount();
    if (!owner || !owner->isA<KyTimelineTransformLayer>() || n == 0) return;
    auto* layer = static_cast<KyTimelineTransformLayer*>(owner);
    // Past this test and the next one the time lies strictly between the first and last key, so at
    // least two keys exist and n - 2 is a valid index. With a sustain off, nothing is written at
    // the end key's own time either.
    if (t <= getKeyTime(0)) {
        if (switches.preSustain) layer->setRotationAndAngularVelocity(keyAngles(*this, 0), KyVector3());
        return;
    }
    if (t >= getKeyTime(n - 1)) {
        if (switches.postSustain) layer->setRotationAndAngularVelocity(keyAngles(*this, n - 1), KyVector3());
        return;
    }
    if (curveType == kSlerp) {
        if (switches.eases()) {
            // Required by the call but not used afterwards, as slerp writes no angular velocity.
            float rate = 1.0f;
            t = KyTimelineEase::easeTimeAndRate(t, getKeyTime(0), getKeyTime(n - 1), switches.easeIn,
                                                switches.easeOut, rate);
        }
        int32_t i = findSegment(t);
        // Easing can move t onto the first key's time, which findSegment excludes; the nearest end
        // pair is used then.
        if (i < 0) i = t <= getKeyTime(0) ? 0 : n - 2;
        const float t0 = getKeyTime(i), t1 = getKeyTime(i + 1);
        float u = (t - t0) / (t1 - t0);
        // The negated test also catches NaN, from 0 / 0 when the first two keys share a time.
        // Normally keys at 1 and 3 with t = 1.5 give u = 0.25.
        if (!(u >= 0.0f)) u = 0.0f;
        if (u > 1.0f) u = 1.0f;
        const KyQuaternion q = KyQuaternion::slerp(toQuaternion(keyAngles(*this, i)),
                                                   toQuaternion(keyAngles(*this, i + 1)), u);
        layer->setRotationAndAngularVelocity(KyMathUtil::matrixToEulerAngles(q.toRotationMatrix()), KyVector3());
        return;
    }
    if (curveType == kCubicEuler && m_spline.isBuilt()) {
        KyVector3 angles, rate;
        m_spline.getPositionAndVelocity(t, 1.0f, angles, rate);
        // The angles go out unwrapped, so they can exceed half a turn, such as 190 degrees.
        layer->setRotationAndAngularVelocity(angles, rate);
    }
}
