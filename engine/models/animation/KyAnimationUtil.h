#pragma once
// Operations on whole poses: arrays of one KyAnimationTransform per bone with
// a parallel array of parent indices (bone 0 the root, every parent before
// its child). All work in place on the caller's arrays and allocate nothing.
#include "KyAabb.h"
#include "KyAnimationTransform.h"

#include <cstdint>

namespace KyAnimationUtil {
// Rotations at or below this length normalise to zero; weights at or below
// it count as zero.
constexpr float kEpsilon = 1.1920929e-7f;

// a (x) b, the Hamilton product with a on the left.
KyQuaternion multiply(const KyQuaternion& a, const KyQuaternion& b);
// Divided by its length, or all zeros when the length is at or below kEpsilon.
KyQuaternion normalize(const KyQuaternion& q);
// (-x, -y, -z, w) / |q|^2; all zero when |q|^2 is not positive.
KyQuaternion inverse(const KyQuaternion& q);

// sum += w x pose; each rotation is flipped into the running sum's
// hemisphere. The caller normalises.
void accumulateBlend(int32_t count, const KyAnimationTransform* pose, float weight, KyAnimationTransform* sum);
// From a (t = 0) to b (t = 1): linear translation and scale, normalised
// linear rotation along the shorter arc.
void interpolate(int32_t count, const KyAnimationTransform* a, const KyAnimationTransform* b, float t,
                 KyAnimationTransform* out);
// pose.t += w a.t; pose.r = normalise((1 - w) r + w (r (x) a.r));
// pose.s = (1 - w) s + w (s * a.s).
void additiveBlend(int32_t count, const KyAnimationTransform* additive, float weight, KyAnimationTransform* pose);
// Model pose and matrices from a local pose. Child translations go through
// the parent's full matrix; scales are not compounded.
void localToModelMatrices(int32_t count, const int32_t* parents, const KyAnimationTransform* local,
                          KyAnimationTransform* model, KyMatrix* matrices);
void modelToLocal(int32_t count, const int32_t* parents, const KyAnimationTransform* model,
                  KyAnimationTransform* local);
// The zero box for no bones.
KyAabb getTranslationBounds(int32_t count, const KyAnimationTransform* pose);
// Bone positions in the root bone's frame; the zero box for no bones.
KyAabb getRootRelativeBounds(int32_t count, const KyAnimationTransform* model);
// min and max both (0, 0, 0).
constexpr KyAabb zeroBox() { return KyAabb(KyVector3(), KyVector3()); }
}  // namespace KyAnimationUtil
