/*
 * Quaternion and pose arithmetic shared by clips and skeletons. Blending is a running weighted sum
 * that the caller clears beforehand and normalizes afterwards; interpolate does both itself for
 * two frames. localToModelMatrices and modelToLocal are inverses of each other and must keep the
 * same rules for rotation order and scale.
 */
#include "KyAnimationUtil.h"

#include <cmath>

namespace KyAnimationUtil {

// Order matters: localToModelMatrices passes the child's rotation first and the parent's second,
// and modelToLocal undoes that with the parent's inverse second.
KyQuaternion multiply(const KyQuaternion& a, const KyQuaternion& b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

KyQuaternion normalize(const KyQuaternion& q) {
    const float len = std::sqrt(q.dot(q));
    if (len > kEpsilon) return q * (1.0f / len);
    // A near-zero sum has no direction, so it gives the zero quaternion instead of a division by
    // almost nothing.
    return {0.0f, 0.0f, 0.0f, 0.0f};
}

KyQuaternion inverse(const KyQuaternion& q) {
    const float n = q.dot(q);
    if (!(n > 0.0f)) return {0.0f, 0.0f, 0.0f, 0.0f};
    // Dividing by the squared length makes the inverse right for quaternions that are not of unit
    // length, such as rounded ones.
    const float k = 1.0f / n;
    return {-q.x * k, -q.y * k, -q.z * k, q.w * k};
}

void accumulateBlend(int32_t count, const KyAnimationTransform* pose, float weight, KyAnimationTransform* sum) {
    for (int32_t i = 0; i < count; ++i) {
        const KyAnimationTransform& p = pose[i];
        KyAnimationTransform& s = sum[i];
        s.translation += p.translation * weight;
        s.scale += p.scale * weight;
        // q and -q are the same rotation but would cancel in a sum. With (0, 0, 0, 1) summed so
        // far, adding (0, 0, 0, -1) at weight 0.5 flips the weight and adds (0, 0, 0, 0.5).
        const float w = s.rotation.dot(p.rotation) >= 0.0f ? weight : -weight;
        s.rotation = s.rotation + p.rotation * w;
    }
}

void interpolate(int32_t count, const KyAnimationTransform* a, const KyAnimationTransform* b, float t,
                 KyAnimationTransform* out) {
    for (int32_t i = 0; i < count; ++i) {
        KyAnimationTransform& o = out[i];
        // Cleared before the inputs are read, so the output must not overlap either of them.
        o.translation = KyVector3();
        o.rotation = {0.0f, 0.0f, 0.0f, 0.0f};
        o.scale = KyVector3();
        accumulateBlend(1, a + i, 1.0f - t, &o);
        accumulateBlend(1, b + i, t, &o);
        o.rotation = normalize(o.rotation);
    }
}

void additiveBlend(int32_t count, const KyAnimationTransform* additive, float weight, KyAnimationTransform* pose) {
    const float keep = 1.0f - weight;
    for (int32_t i = 0; i < count; ++i) {
        const KyAnimationTransform& a = additive[i];
        KyAnimationTransform& p = pose[i];
        // Added without fading the pose, because it is an offset; rotation and scale are factors
        // and fade between unchanged and fully applied. Scale 2 with factor 1.5 at weight 0.5
        // gives 1 + 1.5 = 2.5.
        p.translation += a.translation * weight;
        p.rotation = normalize(p.rotation * keep + multiply(p.rotation, a.rotation) * weight);
        p.scale = p.scale * keep + (p.scale * a.scale) * weight;
    }
}

void localToModelMatrices(int32_t count, const int32_t* parents, const KyAnimationTransform* local,
                          KyAnimationTransform* model, KyMatrix* matrices) {
    if (count < 1) return;
    model[0] = local[0];
    matrices[0] = model[0].toMatrix();
    for (int32_t i = 1; i < count; ++i) {
        const int32_t p = parents[i];
        // Uses the parent's finished matrix, so parents must come before their children in the
        // array.
        model[i].translation = matrices[p].transformPoint(local[i].translation);
        model[i].rotation = multiply(local[i].rotation, model[p].rotation);
        // Scale is not inherited: the parent's scale moves the child's position through the matrix
        // but leaves the child's own scale alone.
        model[i].scale = local[i].scale;
        matrices[i] = model[i].toMatrix();
    }
}

void modelToLocal(int32_t count, const int32_t* parents, const KyAnimationTransform* model,
                  KyAnimationTransform* local) {
    if (count < 1) return;
    local[0] = model[0];
    for (int32_t i = 1; i < count; ++i) {
        const int32_t p = parents[i];
        // The matrix includes the parent's scale, so the inverse also takes out its effect on the
        // child's position.
        KyMatrix m = model[p].toMatrix();
        m.invert();
        local[i].translation = m.transformPoint(model[i].translation);
        local[i].rotation = multiply(model[i].rotation, inverse(model[p].rotation));
        local[i].scale = model[i].scale;
    }
}

KyAabb getTranslationBounds(int32_t count, const KyAnimationTransform* pose) {
    if (count < 1) return zeroBox();
    KyAabb box;
    for (int32_t i = 0; i < count; ++i) box.add(pose[i].translation);
    return box;
}

KyAabb getRootRelativeBounds(int32_t count, const KyAnimationTransform* model) {
    if (count < 1) return zeroBox();
    KyMatrix m = model[0].toMatrix();
    // Inverting the root's transform puts the root at the origin, so the box does not grow as the
    // root travels through a clip.
    m.invert();
    KyAabb box;
    for (int32_t i = 0; i < count; ++i) box.add(m.transformPoint(model[i].translation));
    return box;
}

}  // namespace KyAnimationUtil
