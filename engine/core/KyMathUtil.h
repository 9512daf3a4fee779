#pragma once
// Stateless math helpers: Euler angles, orientation builders, point/segment/
// plane/triangle queries and damped motion. Single precision, row vectors,
// world axes X right, Y forward, Z up; angles in radians.
#include "KyAabb.h"
#include "KyFastTrig.h"
#include "KyMatrix.h"
#include "KyVector3.h"

// The gap between 1 and the next float (2^-23): the smallest length, angle or
// denominator the math code treats as non-zero.
inline constexpr float kFloatEpsilon = 1.1920929e-7f;

// Critically damped smoothing of `current` towards `target` over roughly
// `smoothTime` seconds; updates `velocity` and returns the new value. No speed
// limit and no overshoot clamp. smoothTime must be positive.
float criticallyDampedStep(float current, float target, float& velocity, float smoothTime, float dt);

namespace KyMathUtil {

// Inverse of KyMatrix::setEulerAngles: x = atan2(m12, m22),
// y = asin(clamp(-m02, -1, 1)), z = atan2(m01, m00). No gimbal branch.
KyVector3 matrixToEulerAngles(const KyMatrix& m);
// Identity with KyMatrix::setEulerAngles applied.
KyMatrix eulerAnglesToMatrix(const KyVector3& angles);
// Through quaternions and slerp at t.
KyVector3 lerpEulerAngles(const KyVector3& a, const KyVector3& b, float t);

// Rotation whose Y row is the forward direction. Degenerate input gives the
// identity rotation.
KyMatrix buildOrientationMatrix(const KyVector3& forward, const KyVector3& upHint);
// Rotation whose Z row is the up direction. Degenerate input gives the
// identity rotation.
KyMatrix buildOrientationMatrixFromUp(const KyVector3& forwardHint, const KyVector3& up);

// Distance from p to segment a-b; the segment parameter in [0, 1] goes to *t
// when given. A zero-length segment uses t = 1 (the point b).
float distPointSegment(const KyVector3& p, const KyVector3& a, const KyVector3& b, float* t = nullptr);
KyVector3 closestPointOnSegment(const KyVector3& p, const KyVector3& a, const KyVector3& b);
// Distance from p to a box under a transform whose axis rows are unit length;
// the closest point on the box is written.
float distPointBox(const KyVector3& p, const KyAabb& box, const KyMatrix& transform, KyVector3& closest);

// Gate crossing of the move p1 -> p0 through the vertical gate at c with
// normal n and the given width. sideFlag (written unless both points lie
// strictly on one side) is true when p1 is behind the plane.
bool intersectSegmentPlane(const KyVector3& p0, const KyVector3& p1, const KyVector3& c, const KyVector3& n,
                           float width, bool& sideFlag);
// 2D (X, Y) segment intersection; parallel or collinear segments give false.
bool intersectLines2d(const KyVector3& p0, const KyVector3& p1, const KyVector3& q0, const KyVector3& q1,
                      KyVector3& point);
// Line a-b against a plane. The crossing point is written whenever the line
// is not parallel; true only when it lies within the segment.
bool intersectLinePlane(const KyVector3& planePoint, const KyVector3& planeNormal, const KyVector3& a,
                        const KyVector3& b, KyVector3& point);
// Double-sided segment p-q against triangle v0, v1, v2.
bool intersectSegmentTriangle(const KyVector3& v0, const KyVector3& v1, const KyVector3& v2, const KyVector3& p,
                              const KyVector3& q, KyVector3& point);

// One exact step of a damped spring towards `target`: angular frequency omega
// (rad/s; below 1e-4 or NaN nothing changes) and damping ratio zeta (clamped
// at 0; 1 is critical).
void dampedSpringStep(float& position, float& velocity, float target, float dt, float omega, float zeta);

}  // namespace KyMathUtil
