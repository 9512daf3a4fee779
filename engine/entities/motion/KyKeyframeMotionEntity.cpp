/*
 * Turns keyframe children into a sorted list of timed keys, builds the curves the chosen type
 * needs, and moves the target along them. Post-load gathers the keys and builds the curves before
 * the base class can activate the motion. Each update then wraps or ends the path time, finds the
 * segment around it, evaluates a matrix and passes it on with velocities. The layout preview
 * refreshes the same key list and position curves that the updates read.
 */
#include "KyKeyframeMotionEntity.h"

#include "Ky3dLayoutComponent.h"
#include "Ky3dLayoutDrawParams.h"
#include "KyBasicProperty.h"
#include "KyCamera.h"
#include "KyKeyframeEntity.h"
#include "KyLayoutDraw.h"
#include "KyMathUtil.h"
#include "KyScriptComponent.h"
#include "KyStaticIntEnumProperty.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {
// The entry with the null name marks the end, so new types go before it.
const KyStaticIntEnumProperty::Entry kCurveTypes[] = {
    {"Linear", KyKeyframeMotionEntity::kLinear},
    {"Cubic", KyKeyframeMotionEntity::kCubic},
    {"Cubic Euler", KyKeyframeMotionEntity::kCubicEuler},
    {"Spline", KyKeyframeMotionEntity::kSpline},
    {nullptr, 0},
};

constexpr float kEpsilon = 1.1920929e-7f;
constexpr float kPi = 3.1415927f;

// The difference b - a of each component wrapped into [-pi, pi).
KyVector3 wrappedDifference(const KyVector3& a, const KyVector3& b) {
    KyVector3 d;
    for (int c = 0; c < 3; ++c) {
        // Adding pi before the wrap and removing it after centres the result on zero. From 3.0 to
        // -3.0 the raw difference is -6.0; the turn fraction -0.455 becomes 0.545, which gives
        // about 0.283, the short way round.
        float v = (b[c] - a[c] + kPi) * 0.15915494f;
        v -= std::floor(v);
        d[c] = v * 6.2831855f - kPi;
    }
    return d;
}
}  // namespace

const KyTypeRecord KyKeyframeMotionEntity::kTypeRecord{"KyKeyframeMotionEntity", &KyMotionEntity::kTypeRecord};

KyEntity* KyKeyframeMotionEntity::create() { return new (std::nothrow) KyKeyframeMotionEntity(); }

KyKeyframeMotionEntity::KyKeyframeMotionEntity() : KyMotionEntity(kFlagContainer) {
    KyProperties& p = getProperties();
    // These three pointers are kept for the watchers because the settings feed the built curves.
    // The two "Affect" flags are read on each update and need no rebuild.
    auto* loop = p.add(new KyBasicProperty<bool, KyProperty::kBool>("Loop", m_loop));
    auto* ease = p.add(new KyBasicProperty<bool, KyProperty::kBool>("Ease In/Out", m_easeInOut));
    p.add(new KyBasicProperty<bool, KyProperty::kBool>("Affect Position", m_affectPosition));
    p.add(new KyBasicProperty<bool, KyProperty::kBool>("Affect Rotation", m_affectRotation));
    auto* curve = p.add(new KyStaticIntEnumProperty("Curve Type", m_curveType, kCurveTypes));
    // Installed only where the properties report changes.
    loop->setWatcher(this, &KyKeyframeMotionEntity::onCurveSettingChanged);
    ease->setWatcher(this, &KyKeyframeMotionEntity::onCurveSettingChanged);
    curve->setWatcher(this, &KyKeyframeMotionEntity::onCurveSettingChanged);

    m_script->addOutputPlug("OnLoop", KyParamDecl());
    m_script->addOutputPlug("OnDone", KyParamDecl());

    m_layout = addComponent(new Ky3dLayoutComponent(this));
    m_layout->drawFunction = [this](const Ky3dLayoutDrawParams& params) { drawPath(params); };
    // The path can lie far from this entity, so the bounds are made huge instead of being fitted
    // to it.
    m_layout->setLocalBounds(KyAabb{{-1e9f, -1e9f, -1e9f}, {1e9f, 1e9f, 1e9f}});
    m_keys.reserve(8);
}

void KyKeyframeMotionEntity::onPostLoad() {
    // Keys and curves must be ready before the base post-load, which registers the tick and may
    // activate the motion.
    gatherKeyframes();
    buildCurves();
    KyMotionEntity::onPostLoad();
}

void KyKeyframeMotionEntity::onPreRelease() {
    // The base stops the motion and removes the tick first, so no update runs on the emptied keys.
    KyMotionEntity::onPreRelease();
    m_keys.clear();
    m_positionCurve.clear();
    m_eulerCurve.clear();
    m_splinePosition.clear();
    m_splineRotation.clear();
}

void KyKeyframeMotionEntity::gatherKeyframes() {
    m_keys.clear();
    for (KyEntity* child : getChildren()) {
        if (!child->isA<KyKeyframeEntity>()) continue;
        // World transforms are sampled here, so a keyframe moved later has no effect until the
        // keys are gathered again.
        const KyMatrix& w = child->getTransform()->getWorldTransform();
        m_keys.push_back({static_cast<KyKeyframeEntity*>(child)->getTime(), w.getTranslation(),
                          KyQuaternion::fromRotationMatrix(w)});
    }
    if (m_keys.empty()) return;
    // Stable only for safety: a NaN time from data breaks the ordering an
    // unstable sort relies on to stay inside the array.
    std::stable_sort(m_keys.begin(), m_keys.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
    // Copied out first because the loop below also changes key 0. Times 2, 3 and 5 become 0, 1 and
    // 3, for a duration of 3.
    const float first = m_keys[0].time;
    for (Key& k : m_keys) k.time -= first;
    m_duration = m_keys[m_keys.size() - 1].time;
}

int32_t KyKeyframeMotionEntity::getEffectiveCurveType() const {
    // Building, evaluating and drawing all ask this method instead of reading m_curveType, so they
    // agree on which curve is in use.
    if (m_curveType == kSpline && m_keys.size() < 4) return kCubic;
    return m_curveType;
}

// Builds just the curves of the current type; linear paths read the keys directly. A change of
// type therefore has to come back through here before the next evaluation.
void KyKeyframeMotionEntity::buildCurves() {
    switch (getEffectiveCurveType()) {
        case kCubic:
            buildPositionCurve();
            break;
        case kCubicEuler:
            buildPositionCurve();
            buildEulerCurve();
            break;
        case kSpline:
            buildSplineCurves();
            break;
        default:
            break;
    }
}

// Gives the end tangents of a cubic curve in units per second. Callers must have at least two
// keys.
void KyKeyframeMotionEntity::slopes(const KyVector3& first, const KyVector3& second, const KyVector3& beforeLast,
                                    const KyVector3& last, KyVector3& start, KyVector3& end) const {
    start = end = KyVector3();
    // Zero tangents make the cubic types start and stop gently, which is why onUpdate does not
    // warp time for them.
    if (m_easeInOut) return;
    const int32_t n = m_keys.size();
    float d0 = m_keys[1].time - m_keys[0].time;
    float d1 = m_keys[n - 1].time - m_keys[n - 2].time;
    // Two end keys at the same time would divide by zero, so their slope stays zero.
    if (d0 > 0.0f) start = (second - first) / d0;
    if (d1 > 0.0f) end = (last - beforeLast) / d1;
    // One shared slope keeps the speed continuous where the loop closes: 2 at the start and 4 at
    // the end both become 3.
    if (m_loop) start = end = (start + end) * 0.5f;
}

void KyKeyframeMotionEntity::buildPositionCurve() {
    m_positionCurve.clear();
    const int32_t n = m_keys.size();
    if (n < 2) return;
    m_positionCurve.keys().reserve(n);
    for (const Key& k : m_keys) m_positionCurve.addKey(k.position, k.time);
    KyVector3 start, end;
    slopes(m_keys[0].position, m_keys[1].position, m_keys[n - 2].position, m_keys[n - 1].position, start, end);
    m_positionCurve.build(start, end);
}

void KyKeyframeMotionEntity::buildEulerCurve() {
    m_eulerCurve.clear();
    const int32_t n = m_keys.size();
    if (n < 2) return;
    KyArray<KyVector3> raw;
    raw.resize(n);
    for (int32_t i = 0; i < n; ++i) raw[i] = m_keys[i].rotation.toEulerAngles();
    KyArray<KyVector3> unwrapped = raw;
    // Each angle is placed within half a turn of the previous one. Angles 3.0 and -3.0 become 3.0
    // and about 3.283, so the curve does not swing back through zero.
    for (int32_t i = 1; i < n; ++i) unwrapped[i] = unwrapped[i - 1] + wrappedDifference(unwrapped[i - 1], raw[i]);
    m_eulerCurve.keys().reserve(n);
    for (int32_t i = 0; i < n; ++i) m_eulerCurve.addKey(unwrapped[i], m_keys[i].time);
    KyVector3 start, end;
    slopes(raw[0], raw[1], raw[n - 2], raw[n - 1], start, end);
    m_eulerCurve.build(start, end);
}

void KyKeyframeMotionEntity::buildSplineCurves() {
    m_splinePosition.clear();
    m_splineRotation.clear();
    const int32_t n = m_keys.size();
    if (n < 4) return;
    const float span = m_keys[n - 1].time - m_keys[0].time;
    // The spline gets one extra key beyond each end, so that the first and last real keys also
    // have neighbours.
    Key before, after;
    if (m_loop) {
        // In a loop the last key falls at the same moment as the first, so the neighbours come
        // from across the seam. With times 0, 1, 2 and 4 the extra keys sit at -2 and 5.
        before = m_keys[n - 2];
        before.time = m_keys[n - 2].time - span;
        after = m_keys[1];
        after.time = m_keys[1].time + span;
    } else {
        // An open path mirrors its end segments: positions 0 and 2 at times 0 and 1 give an extra
        // key at -2, time -1. The rotation is simply that of the end key.
        before = m_keys[0];
        before.position = m_keys[0].position + (m_keys[0].position - m_keys[1].position);
        before.time = m_keys[0].time + (m_keys[0].time - m_keys[1].time);
        after = m_keys[n - 1];
        after.position = m_keys[n - 1].position + (m_keys[n - 1].position - m_keys[n - 2].position);
        after.time = m_keys[n - 1].time + (m_keys[n - 1].time - m_keys[n - 2].time);
    }
    KyArray<KyPositionCurve::Record> positions;
    KyArray<KyRotationCurve::Record> rotations;
    // Both arrays get the same times in the same order, which keeps position and rotation in step.
    auto add = [&](const Key& k) {
        positions.push_back({k.position.x, k.position.y, k.position.z, 1.0f, k.time});
        rotations.push_back({k.rotation.x, k.rotation.y, k.rotation.z, k.rotation.w, k.time});
    };
    add(before);
    for (const Key& k : m_keys) add(k);
    add(after);
    m_splinePosition.build(positions.data(), positions.size());
    m_splineRotation.build(rotations.data(), rotations.size());
}

KyMatrix KyKeyframeMotionEntity::evaluate(int32_t i, int32_t j, float t) const {
    const Key& a = m_keys[i];
    const Key& b = m_keys[j];
    const float span = b.time - a.time;
    // The fraction of the segment, 0.25 for t = 1.5 between keys at 1 and 3. It is not clamped, so
    // the look-ahead sample of applyInterpolation may go slightly past 1. The spline case ignores
    // it and samples by path time.
    const float u = span > 0.0f ? (t - a.time) / span : 0.0f;
    KyMatrix m;
    KyVector3 position;
    switch (getEffectiveCurveType()) {
        case kSpline:
            position = m_splinePosition.getPositionAtTime(t);
            m = m_splineRotation.getRotationAtTime(t).toRotationMatrix();
            break;
        case kCubicEuler:
            position = m_positionCurve.evaluatePosition(i, j, u);
            m = KyMathUtil::eulerAnglesToMatrix(m_eulerCurve.evaluatePosition(i, j, u));
            break;
        case kCubic:
            position = m_positionCurve.evaluatePosition(i, j, u);
            m = KyQuaternion::slerp(a.rotation, b.rotation, u).toRotationMatrix();
            break;
        default:
            position = a.position + (b.position - a.position) * u;
            m = KyQuaternion::slerp(a.rotation, b.rotation, u).toRotationMatrix();
            break;
    }
    // Comes last because each case replaces the whole matrix.
    m.setTranslation(position);
    return m;
}

void KyKeyframeMotionEntity::keepTargetParts(KyMatrix& m, KyVector3& linear, KyVector3& angular) const {
    const KyEntity* target = getTargetEntity();
    if (!target || !target->getTransform()) return;
    const KyMatrix& own = target->getTransform()->getWorldTransform();
    if (!m_affectPosition) {
        m.setTranslation(own.getTranslation());
        linear = KyVector3();
    }
    if (!m_affectRotation) {
        // Copies whole rows, so any scale they carry is kept along with the rotation; the
        // translation row is untouched.
        for (int r = 0; r < 3; ++r) m.setRow(r, own.getRow(r), own[r][3]);
        angular = KyVector3();
    }
}

void KyKeyframeMotionEntity::applyInterpolation(int32_t i, int32_t j, float t, float velocityScale) {
    KyMatrix m = evaluate(i, j, t);
    // Velocities come from a second sample up to a millisecond ahead, scaled back to a rate per
    // second: a linear segment at 2 units per second moves 0.002 between samples and yields about
    // 2. A scale of 0 makes both samples equal and the velocities zero.
    KyMatrix ahead = evaluate(i, j, t + 0.001f * velocityScale);
    KyVector3 linear = (ahead.getTranslation() - m.getTranslation()) * 999.99994f;
    KyVector3 angular = angularVelocity(m, ahead);
    // Must follow the velocity calculation, since it clears the velocity of a part that is not
    // affected.
    keepTargetParts(m, linear, angular);
    applyToTarget(m, linear, angular);
}

// Places the target exactly on a key and at rest, without going through the curves.
void KyKeyframeMotionEntity::applyKey(int32_t i) {
    KyMatrix m = m_keys[i].rotation.toRotationMatrix();
    m.setTranslation(m_keys[i].position);
    KyVector3 linear, angular;
    keepTargetParts(m, linear, angular);
    applyToTarget(m, KyVector3(), KyVector3());
}

void KyKeyframeMotionEntity::onUpdate(float dt) {
    const int32_t n = m_keys.size();
    if (n == 0) {
        deactivate();
        return;
    }
    // A path without length would divide by zero in the wrap and easing below, so its first key is
    // applied and the motion ends.
    if (n == 1 || m_duration < kEpsilon) {
        applyKey(0);
        deactivate();
        return;
    }
    bool looped = false;
    if (m_time >= m_duration) {
        if (!m_loop) {
            // The final pose is applied while the target is still held. "OnDone" fires after the
            // release, so its handlers can start another motion on the same target.
            applyKey(n - 1);
            deactivate();
            m_script->fire("OnDone");
            return;
        }
        float cycles = m_time / m_duration;
        // Keeps the overshoot instead of restarting at 0: time 5.5 on a path of 2 is 2.75 cycles
        // and continues at 1.5. Skipping several cycles at once still fires "OnLoop" once.
        m_time = (cycles - std::floor(cycles)) * m_duration;
        looped = true;
    }
    float t = m_time;
    float k = 1.0f;
    const int32_t type = getEffectiveCurveType();
    if (m_easeInOut && (type == kLinear || type == kSpline)) {
        float g = t / m_duration;
        // Smoothstep over the whole path, not per segment. At a quarter of the time s is 0.15625,
        // so a 4 second path is sampled at 0.625 instead of 1.
        float s = 3.0f * g * g - 2.0f * g * g * g;
        k = 6.0f * s - 6.0f * s * s;
        t = s * m_duration;
    }
    // Picks the last segment starting at or before t. With keys at 0, 1, 1 and 3, t = 1 selects
    // the one from 1 to 3, not the empty one. Stopping at n - 2 keeps f + 1 a valid key.
    int32_t f = 0;
    for (int32_t i = 0; i <= n - 2; ++i)
        if (t >= m_keys[i].time) f = i;
    applyInterpolation(f, f + 1, t, k);
    m_time += dt;
    // Fired last, once the target is placed and the time has advanced.
    if (looped) m_script->fire("OnLoop");
}

void KyKeyframeMotionEntity::drawPath(const Ky3dLayoutDrawParams& params) {
    const auto& line = KyLayoutDraw::hooks().drawLine3d;
    if (!params.draw || !params.camera) return;
    // Gathered again on each draw so the preview follows keyframes as they are moved or retimed.
    gatherKeyframes();
    const int32_t type = getEffectiveCurveType();
    // Only positions are drawn, so the Euler curve is not rebuilt.
    if (type == kCubic || type == kCubicEuler)
        buildPositionCurve();
    else if (type == kSpline)
        buildSplineCurves();
    const uint32_t color = 0xff80ff80u;
    const KyMatrix& vp = params.camera->getViewProjection();
    const int32_t n = m_keys.size();
    if (type == kLinear) {
        for (int32_t i = 0; i + 1 < n; ++i) line(color, m_keys[i].position, m_keys[i + 1].position, vp);
    } else if (type == kSpline) {
        if (!m_splinePosition.isBuilt()) return;
        const float total = m_splinePosition.getTotalLength();
        KyVector3 previous = m_splinePosition.getPositionAtLength(0.0f);
        for (int s = 1; s <= 100; ++s) {
            // The last step uses the exact length, so rounding cannot leave the line short of the
            // end.
            KyVector3 next = m_splinePosition.getPositionAtLength(s < 100 ? total * float(s) * 0.01f : total);
            line(color, previous, next, vp);
            previous = next;
        }
    } else if (m_positionCurve.isBuilt()) {
        const float end = m_keys[n - 1].time;
        KyVector3 previous = m_positionCurve.getPositionAtTime(0.0f);
        // Steps of 0.1 seconds that stop before the end; the line after the loop covers the rest.
        // An end of 0.25 gives samples at 0.1 and 0.2, then 0.25.
        for (int s = 1; float(s) * 0.1f < end; ++s) {
            KyVector3 next = m_positionCurve.getPositionAtTime(float(s) * 0.1f);
            line(color, previous, next, vp);
            previous = next;
        }
        line(color, previous, m_positionCurve.getPositionAtTime(end), vp);
    }
}
