#include "KyBox3dGfxSettingsEntity.h"

#include "KyGfxSettingsRegistry.h"
#include "KyPercentageProperty.h"
#include "KyTransformComponent.h"

#include <algorithm>
#include <cmath>
#include <new>

const KyTypeRecord KyBox3dGfxSettingsEntity::kTypeRecord{"KyBox3dGfxSettingsEntity", &KyGfxSettingsEntity::kTypeRecord};

KyEntity* KyBox3dGfxSettingsEntity::create() { return new (std::nothrow) KyBox3dGfxSettingsEntity(); }

KyBox3dGfxSettingsEntity::KyBox3dGfxSettingsEntity() {
    getProperties().add(new KyPercentageProperty("Inner Ratio X %", innerRatio[0]));
    getProperties().add(new KyPercentageProperty("Inner Ratio Y %", innerRatio[1]));
    getProperties().add(new KyPercentageProperty("Inner Ratio Z %", innerRatio[2]));
}

void KyBox3dGfxSettingsEntity::onPostLoad() {
    KyGfxSettingsEntity::onPostLoad();
    KyGfxSettingsRegistry::instance().add(this);
}

void KyBox3dGfxSettingsEntity::onPreRelease() {
    KyGfxSettingsEntity::onPreRelease();
    KyGfxSettingsRegistry::instance().remove(this);
}

float KyBox3dGfxSettingsEntity::getWeightAt(const KyVector3& position) const {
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
    float weight = 1.0f;
    for (int i = 0; i < 3; ++i)
        if (std::fabs(q[i]) > 1.0f) return 0.0f;
    for (int i = 0; i < 3; ++i) {
        const float u = std::fabs(q[i]);
        if (u > innerRatio[i]) weight *= (u - 1.0f) / (innerRatio[i] - 1.0f);
    }
    return weight;
}
