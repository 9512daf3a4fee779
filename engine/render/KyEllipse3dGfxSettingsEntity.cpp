#include "KyEllipse3dGfxSettingsEntity.h"

#include "KyGfxSettingsRegistry.h"
#include "KyPercentageProperty.h"
#include "KyTransformComponent.h"

#include <algorithm>
#include <cmath>
#include <new>

const KyTypeRecord KyEllipse3dGfxSettingsEntity::kTypeRecord{"KyEllipse3dGfxSettingsEntity", &KyGfxSettingsEntity::kTypeRecord};

KyEntity* KyEllipse3dGfxSettingsEntity::create() { return new (std::nothrow) KyEllipse3dGfxSettingsEntity(); }

KyEllipse3dGfxSettingsEntity::KyEllipse3dGfxSettingsEntity() {
    getProperties().add(new KyPercentageProperty("Inner Radius %", innerRadius));
}

void KyEllipse3dGfxSettingsEntity::onPostLoad() {
    KyGfxSettingsEntity::onPostLoad();
    KyGfxSettingsRegistry::instance().add(this);
}

void KyEllipse3dGfxSettingsEntity::onPreRelease() {
    KyGfxSettingsEntity::onPreRelease();
    KyGfxSettingsRegistry::instance().remove(this);
}

float KyEllipse3dGfxSettingsEntity::getWeightAt(const KyVector3& position) const {
    const KyTransformComponent* t = getTransform();
    const KyMatrix& w = t->getWorldTransform();
    const KyVector3 scale = t->getWorldScale();
    const KyVector3 d = position - w.getRow(3);
    // A zero extent leaves no volume.
    const float s[3] = {scale.x, scale.y, scale.z};
    float q[3];
    for (int i = 0; i < 3; ++i) {
        if (s[i] == 0.0f) return 0.0f;
        q[i] = dot(d, w.getRow(i)) / s[i];
    }
    float r2 = 0.0f;
    for (int i = 0; i < 3; ++i) r2 += q[i] * q[i];
    if (r2 >= 1.0f) return 0.0f;
    const float r = std::sqrt(r2);
    return r >= innerRadius ? (r - 1.0f) / (innerRadius - 1.0f) : 1.0f;
}
