#include "KyEllipse2dGfxSettingsEntity.h"

#include "KyGfxSettingsRegistry.h"
#include "KyPercentageProperty.h"
#include "KyTransformComponent.h"

#include <algorithm>
#include <cmath>
#include <new>

const KyTypeRecord KyEllipse2dGfxSettingsEntity::kTypeRecord{"KyEllipse2dGfxSettingsEntity", &KyGfxSettingsEntity::kTypeRecord};

KyEntity* KyEllipse2dGfxSettingsEntity::create() { return new (std::nothrow) KyEllipse2dGfxSettingsEntity(); }

KyEllipse2dGfxSettingsEntity::KyEllipse2dGfxSettingsEntity() {
    getProperties().add(new KyPercentageProperty("Inner Radius %", innerRadius));
}

void KyEllipse2dGfxSettingsEntity::onPostLoad() {
    KyGfxSettingsEntity::onPostLoad();
    KyGfxSettingsRegistry::instance().add(this);
}

void KyEllipse2dGfxSettingsEntity::onPreRelease() {
    KyGfxSettingsEntity::onPreRelease();
    KyGfxSettingsRegistry::instance().remove(this);
}

float KyEllipse2dGfxSettingsEntity::getWeightAt(const KyVector3& position) const {
    const KyTransformComponent* t = getTransform();
    const KyMatrix& w = t->getWorldTransform();
    const KyVector3 scale = t->getWorldScale();
    const KyVector3 d = position - w.getRow(3);
    // A zero extent leaves no volume.
    const float s[3] = {scale.x, scale.y, scale.z};
    float q[2];
    for (int i = 0; i < 2; ++i) {
        if (s[i] == 0.0f) return 0.0f;
        q[i] = dot(d, w.getRow(i)) / s[i];
    }
    float r2 = 0.0f;
    for (int i = 0; i < 2; ++i) r2 += q[i] * q[i];
    if (r2 >= 1.0f) return 0.0f;
    const float r = std::sqrt(r2);
    return r >= innerRadius ? (r - 1.0f) / (innerRadius - 1.0f) : 1.0f;
}
