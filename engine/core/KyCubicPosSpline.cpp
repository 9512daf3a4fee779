/*
 * Fits a smooth curve through timed positions and evaluates position and velocity on it. build
 * solves each axis separately for the second derivatives at the keys and stores them there;
 * evaluation needs only the two keys around a time. A key added or changed afterwards therefore
 * needs another build, since its neighbours' derivatives depend on it too.
 */
#include "KyCubicPosSpline.h"

#include "KyScratchPad.h"

#include <cfloat>
#include <memory>

namespace {
constexpr float kSixth = 0.16666667f;
constexpr int kFloatArrays = 4;  // times, positions, second derivatives, work

KyVector3 keyPosition(const KyCubicPosSpline::Key& k) { return {k.position[0], k.position[1], k.position[2]}; }
KyVector3 keySecond(const KyCubicPosSpline::Key& k) {
    return {k.secondDerivative[0], k.secondDerivative[1], k.secondDerivative[2]};
}
}  // namespace

void KyCubicPosSpline::addKey(const KyVector3& position, float time) {
    Key k = {{position.x, position.y, position.z}, {0.0f, 0.0f, 0.0f}, time};
    m_keys.push_back(k);
}

void KyCubicPosSpline::clear() {
    m_keys.clear();
    m_built = false;
}

bool KyCubicPosSpline::build(bool zeroStartSlope, bool zeroEndSlope) {
    // FLT_MAX lies above kNaturalSlope, which solveAxis reads as a natural end.
    KyVector3 natural(FLT_MAX, FLT_MAX, FLT_MAX);
    KyVector3 zero(0.0f, 0.0f, 0.0f);
    return build(zeroStartSlope ? zero : natural, zeroEndSlope ? zero : natural);
}

bool KyCubicPosSpline::build(const KyVector3& startSlope, const KyVector3& endSlope) {
    const int n = m_keys.size();
    if (n < 2) return false;

    // Four arrays of n floats. The scratch block holds 16384 keys; longer
    // splines take a heap buffer rather than running past the block.
    const size_t needed = size_t(n) * kFloatArrays * sizeof(float);
    std::unique_ptr<float[]> heap;
    float* block;
    if (needed <= kScratchPadSize) {
        block = static_cast<float*>(getScratchPad(kScratchPadSlotMain));
    } else {
        heap.reset(new float[size_t(n) * kFloatArrays]);
        block = heap.get();
    }
    float* x = block;
    float* y = x + n;
    float* d2 = y + n;
    float* w = d2 + n;

    for (int k = 0; k < n; ++k) x[k] = m_keys[k].time;
    for (int axis = 0; axis < 3; ++axis) solveAxis(axis, startSlope[axis], endSlope[axis], x, y, d2, w);
    m_built = true;
    return true;
}

void KyCubicPosSpline::solveAxis(int axis, float yp1, float ypn, float* x, float* y, float* d2, float* w) {
    const int n = m_keys.size();
    for (int k = 0; k < n; ++k) y[k] = m_keys[k].position[axis];

    if (yp1 > kNaturalSlope) {
        d2[0] = 0.0f;
        w[0] = 0.0f;
    } else {
        d2[0] = -0.5f;
        w[0] = (3.0f / (x[1] - x[0])) * ((y[1] - y[0]) / (x[1] - x[0]) - yp1);
    }
    for (int k = 1; k < n - 1; ++k) {
        float sig = (x[k] - x[k - 1]) / (x[k + 1] - x[k - 1]);
        float p = sig * d2[k - 1] + 2.0f;
        d2[k] = (sig - 1.0f) / p;
        float v = (y[k + 1] - y[k]) / (x[k + 1] - x[k]) - (y[k] - y[k - 1]) / (x[k] - x[k - 1]);
        w[k] = (6.0f * v / (x[k + 1] - x[k - 1]) - sig * w[k - 1]) / p;
    }
    float qn, un;
    if (ypn > kNaturalSlope) {
        qn = 0.0f;
        un = 0.0f;
    } else {
        qn = 0.5f;
        un = (3.0f / (x[n - 1] - x[n - 2])) * (ypn - (y[n - 1] - y[n - 2]) / (x[n - 1] - x[n - 2]));
    }
    // With two keys the loop above does not run, and this row uses the start row directly.
    d2[n - 1] = (un - qn * w[n - 2]) / (qn * d2[n - 2] + 1.0f);
    // Runs from the end because each row needs the finished value of the next one.
    for (int k = n - 2; k >= 0; --k) d2[k] = d2[k] * d2[k + 1] + w[k];
    for (int k = 0; k < n; ++k) m_keys[k].secondDerivative[axis] = d2[k];
}

KyVector3 KyCubicPosSpline::evaluatePosition(int i, int j, float u) const {
    const Key& ki = m_keys[i];
    const Key& kj = m_keys[j];
    float h = kj.time - ki.time;
    float a = 1.0f - u;
    // A straight blend plus a curvature term that is zero at u = 0 and u = 1, so the curve meets
    // both keys. In the example at solveAxis, u = 0.5 on the first segment gives 0.5 + (-3 *
    // -0.375) / 6 = 0.6875.
    return keyPosition(ki) * a + keyPosition(kj) * u +
           (keySecond(ki) * (a * a * a - a) + keySecond(kj) * (u * u * u - u)) * (h * h * kSixth);
}

void KyCubicPosSpline::evaluatePositionAndVelocity(int i, int j, float time, float velocityScale,
                                                   KyVector3& position, KyVector3& velocity) const {
    const Key& ki = m_keys[i];
    const Key& kj = m_keys[j];
    float h = kj.time - ki.time;
    float u = (time - ki.time) / h;
    float a = 1.0f - u;
    // Dividing by h turns a change per u into a change per unit of time.
    float l = velocityScale / h;
    position = evaluatePosition(i, j, u);
    velocity = (keyPosition(kj) - keyPosition(ki)) * l +
               (keySecond(kj) * (3.0f * u * u - 1.0f) - keySecond(ki) * (3.0f * a * a - 1.0f)) *
                   (l * (h * h * kSixth));
}

// Returns the k for which time lies from key k - 1 up to, but not including, key k. The scan has
// no bound of its own: callers must first have handled times at or past the last key.
int KyCubicPosSpline::findSegment(float time) const {
    int k = 1;
    while (time >= m_keys[k].time) ++k;
    return k;
}

KyVector3 KyCubicPosSpline::getPositionAtTime(float time) const {
    const int n = m_keys.size();
    // Written as a negation so that a NaN time also takes the first key. With a single key, this
    // test and the next catch every time, so findSegment always has two keys.
    if (!(time > m_keys[0].time)) return keyPosition(m_keys[0]);
    if (time >= m_keys[n - 1].time) return keyPosition(m_keys[n - 1]);
    int k = findSegment(time);
    const Key& a = m_keys[k - 1];
    return evaluatePosition(k - 1, k, (time - a.time) / (m_keys[k].time - a.time));
}

void KyCubicPosSpline::getPositionAndVelocity(float time, float velocityScale, KyVector3& position,
                                              KyVector3& velocity) const {
    const int n = m_keys.size();
    if (!(time > m_keys[0].time)) {
        position = keyPosition(m_keys[0]);
        velocity = KyVector3(0, 0, 0);
        return;
    }
    if (time >= m_keys[n - 1].time) {
        position = keyPosition(m_keys[n - 1]);
        velocity = KyVector3(0, 0, 0);
        return;
    }
    int k = findSegment(time);
    evaluatePositionAndVelocity(k - 1, k, time, velocityScale, position, velocity);
}
