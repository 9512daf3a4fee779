/*
 * Registers volumes for blending and supplies the falloff mathematics for their shapes.
 * normalise() turns a world position into coordinates scaled per axis, which boxWeight() or
 * ellipseWeight() can turn into a weight from 0 at the border to 1 in the core.
 */
#include "KyGfxSettingsVolumeEntity.h"

#include "KyGfxSettingsRegistry.h"
#include "KyTransformComponent.h"

#include <cmath>

const KyTypeRecord KyGfxSettingsVolumeEntity::kTypeRecord{"KyGfxSettingsVolumeEntity",
                                                          &KyGfxSettingsEntity::kTypeRecord};

void KyGfxSettingsVolumeEntity::onPostLoad() {
    KyGfxSettingsEntity::onPostLoad();
    KyGfxSettingsRegistry::instance().add(this);
}

void KyGfxSettingsVolumeEntity::onPreRelease() {
    KyGfxSettingsEntity::onPreRelease();
    KyGfxSettingsRegistry::instance().remove(this);
}

bool KyGfxSettingsVolumeEntity::normalise(const KyVector3& position, int axes, float* out) const {
    const KyTransformComponent* t = getTransform();
    const KyMatrix& w = t->getWorldTransform();
    const KyVector3 scale = t->getWorldScale();
    const KyVector3 d = position - w.getRow(3);
    const float s[3] = {scale.x, scale.y, scale.z};
    for (int i = 0; i < axes; ++i) {
        // Stops before dividing by zero; out may then be partly filled, so it is usable only after
        // a true result.
        if (s[i] == 0.0f) return false;
        out[i] = dot(d, w.getRow(i)) / s[i];
    }
    return true;
}

float KyGfxSettingsVolumeEntity::boxWeight(const float* q, const float* innerRatio, int axes) {
    for (int i = 0; i < axes; ++i)
        if (std::fabs(q[i]) > 1.0f) return 0.0f;
    float weight = 1.0f;
    for (int i = 0; i < axes; ++i) {
        const float u = std::fabs(q[i]);
        // With ratio 0.5, a coordinate of 0.75 gives -0.25 / -0.5 = 0.5, and two such axes give
        // 0.25. A ratio of 1 never reaches the division, as larger coordinates have already
        // returned 0.
        if (u > innerRatio[i]) weight *= (u - 1.0f) / (innerRatio[i] - 1.0f);
    }
    return weight;
}

float KyGfxSettingsVolumeEntity::ellipseWeight(const float* q, float innerRadius, int axes) {
    float r2 = 0.0f;
    for (int i = 0; i < axes; ++i) r2 += q[i] * q[i];
    if (r2 >= 1.0f) return 0.0f;
    const float r = std::sqrt(r2);
    // For q = (0.36, 0.48) r is 0.6, and an inner radius of 0.2 gives -0.4 / -0.8 = 0.5.
    return r >= innerRadius ? (r - 1.0f) / (innerRadius - 1.0f) : 1.0f;
}
