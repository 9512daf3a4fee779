#pragma once
// Moves its target along a path of keyframes: the child entities of type
// KyKeyframeEntity, each giving its world position, world rotation and
// "Time" (seconds; the path starts at the earliest key). "Curve Type"
// chooses how positions and rotations are interpolated: "Linear" (lerp and
// slerp), "Cubic" (cubic spline positions, slerp), "Cubic Euler" (cubic
// splines of positions and Euler angles) or "Spline" (Hermite positions and
// squad rotations through the keys; below 4 keys a "Spline" path is treated
// as "Cubic"). A non-looping path ends on its last key, deactivates and
// fires "OnDone"; a looping one wraps, firing "OnLoop", until "Deactivate".
// "Affect Position" / "Affect Rotation" false leave that part of the
// target's transform alone.
#include "KyArray.h"
#include "KyCubicPosSpline.h"
#include "KyMotionEntity.h"
#include "KyPositionCurve.h"
#include "KyQuaternion.h"
#include "KyRotationCurve.h"

class Ky3dLayoutComponent;
struct Ky3dLayoutDrawParams;

class KyKeyframeMotionEntity : public KyMotionEntity {
public:
    static const KyTypeRecord kTypeRecord;
    static KyEntity* create();

    enum CurveType : int32_t { kLinear = 0, kCubic = 1, kCubicEuler = 2, kSpline = 3 };

    struct Key {
        float time;
        KyVector3 position;  // the world translation row (its w is not used)
        KyQuaternion rotation;
    };

    KyKeyframeMotionEntity();

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    // Gathers the keyframes and builds the curves, then the motion's own
    // post-load.
    void onPostLoad() override;
    void onPreRelease() override;
    void onActivate() override { m_time = 0.0f; }
    void onDeactivate() override {}
    void onUpdate(float dt) override;

    // Keys from the keyframe children, sorted by time and shifted to start
    // at 0; the duration is the last key's time (kept when there are none).
    void gatherKeyframes();
    void buildCurves();
    // The curve type actually used: "Spline" with fewer than 4 keys is
    // "Cubic".
    int32_t getEffectiveCurveType() const;

    const KyArray<Key>& getKeys() const { return m_keys; }
    float getDuration() const { return m_duration; }
    float getTime() const { return m_time; }
    const KyCubicPosSpline& getPositionCurve() const { return m_positionCurve; }
    const KyCubicPosSpline& getEulerCurve() const { return m_eulerCurve; }
    bool isSplineBuilt() const { return m_splinePosition.isBuilt(); }

    // The path's transform between keys i and i + 1 at path time t.
    KyMatrix evaluate(int32_t i, int32_t j, float t) const;
    void drawPath(const Ky3dLayoutDrawParams& params);

private:
    void onCurveSettingChanged() { buildCurves(); }
    void buildPositionCurve();
    void buildEulerCurve();
    void buildSplineCurves();
    void slopes(const KyVector3& first, const KyVector3& second, const KyVector3& beforeLast,
                const KyVector3& last, KyVector3& start, KyVector3& end) const;
    void applyInterpolation(int32_t i, int32_t j, float t, float velocityScale);
    void applyKey(int32_t i);
    // affectPosition / affectRotation: keep the target's own parts.
    void keepTargetParts(KyMatrix& m, KyVector3& linear, KyVector3& angular) const;

    int m_curveType = kLinear;
    bool m_loop = false;
    bool m_easeInOut = true;
    bool m_affectPosition = true;
    bool m_affectRotation = true;
    Ky3dLayoutComponent* m_layout;
    KyArray<Key> m_keys;
    float m_duration = 0.0f;
    float m_time = 0.0f;
    KyCubicPosSpline m_positionCurve;
    KyCubicPosSpline m_eulerCurve;
    KyPositionCurve m_splinePosition;
    KyRotationCurve m_splineRotation;
};
