#pragma once
// Interpolating cubic spline through timed 3D positions: each axis is an
// independent cubic in time with continuous second derivatives, and either a
// prescribed slope or a natural (zero-curvature) end on each side.
// Times must increase strictly from key to key (the caller's duty). Build
// before evaluating; evaluating without keys is not defined.
#include "KyArray.h"
#include "KyVector3.h"

class KyCubicPosSpline {
public:
    struct Key {
        float position[3];
        float secondDerivative[3];  // valid after a build
        float time;
    };

    // A slope component above this (callers pass FLT_MAX) means a natural end.
    static constexpr float kNaturalSlope = 9.9e29f;

    KyCubicPosSpline() = default;

    void addKey(const KyVector3& position, float time);
    // Removes every key (storage kept) and clears the built flag.
    void clear();
    KyArray<Key>& keys() { return m_keys; }
    const KyArray<Key>& keys() const { return m_keys; }
    bool isBuilt() const { return m_built; }

    // Solves the second derivatives of every key. Start and end slopes are in
    // position units per second, per axis. False, changing nothing, with
    // fewer than 2 keys. Uses the main thread's scratch block up to 16384
    // keys (main thread only), a heap buffer above that.
    bool build(const KyVector3& startSlope, const KyVector3& endSlope);
    // Each flag chooses a zero slope when true, a natural end when false.
    bool build(bool zeroStartSlope, bool zeroEndSlope);

    // Clamps to the end keys outside the keyed time range.
    KyVector3 getPositionAtTime(float time) const;
    // Velocity is scale times the time derivative; zero outside the range.
    void getPositionAndVelocity(float time, float velocityScale, KyVector3& position, KyVector3& velocity) const;

    // On the segment from key i to key j = i + 1, local parameter u in [0, 1].
    KyVector3 evaluatePosition(int i, int j, float u) const;
    void evaluatePositionAndVelocity(int i, int j, float time, float velocityScale, KyVector3& position,
                                     KyVector3& velocity) const;

private:
    void solveAxis(int axis, float startSlope, float endSlope, float* x, float* y, float* d2, float* w);
    int findSegment(float time) const;

    KyArray<Key> m_keys;
    bool m_built = false;
};
