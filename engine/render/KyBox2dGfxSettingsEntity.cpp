#include "KyBox2dGfxSettingsEntity.h"

#include "KyGfxSettingsRegistry.h"
#include "KyPercentageProperty.h"
#include "KyTransformComponent.h"

#include <algorithm>
#include <cmath>
#include <new>

const KyTypeRecord KyBox2dGfxSettingsEntity::kTypeRecord{"KyBox2dGfxSettingsEntity", &KyGfxSettingsEntity::kTypeRecord};

KyEntity* KyBox2dGfxSettingsEntity::create() { return new (std::nothrow) KyBox2dGfxSettingsEntity(); }

KyBox2dGfxSettingsEntity::KyBox2dGfxSettingsEntity() {
    getProperties().add(new KyPercentageProperty("Inner Ratio X %", innerRatio[0]));
    getProperties().add(new KyPercentageProperty("Inner Ratio Y %", innerRatio[1]));
}

void KyBox2dGfxSettingsEntity::onPostLoad() {
    KyGfxSettingsEntity::onPostLoad();
    KyGfxSettingsRegistry::instance().add(this);
}

void KyBox2dGfxSettingsEntity::onPreRelease() {
    KyGfxSettingsEntity::onPreRelease();
    KyGfxSettingsRegistry::instance().remove(this);
}

float KyBox2dGfxSettingsEntity::getWeightAt(const KyVector3& position) const {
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
    float weight = 1.0f;
    for (int i = 0; i < 2; ++i)
        if (std::fabs(q[i]) > 1.0f) return 0.0f;
    for (int i = 0; i < 2; ++i) {
        const float u = std::fabs(q[i]);
        if (u > innerRatio[i]) weight *= (u - 1.0f) / (innerRatio[i] - 1.0f);
    }
    return weight;
}
