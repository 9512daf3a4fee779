/*
 * Weights a graphics-settings volume by radius over all three axes: a position that normalise
 * rejects gets 0, and the rest go through ellipseWeight with the inner radius.
 */
#include "KyEllipse3dGfxSettingsEntity.h"

#include "KyPercentageProperty.h"

#include <new>

const KyTypeRecord KyEllipse3dGfxSettingsEntity::kTypeRecord{"KyEllipse3dGfxSettingsEntity",
                                                             &KyGfxSettingsVolumeEntity::kTypeRecord};

// Gives null when memory runs out instead of throwing.
KyEntity* KyEllipse3dGfxSettingsEntity::create() { return new (std::nothrow) KyEllipse3dGfxSettingsEntity(); }

KyEllipse3dGfxSettingsEntity::KyEllipse3dGfxSettingsEntity() {
    getProperties().add(new KyPercentageProperty("Inner Radius %", innerRadius));
}

float KyEllipse3dGfxSettingsEntity::getWeightAt(const KyVector3& position) const {
    float q[3];
    if (!normalise(position, 3, q)) return 0.0f;
    return ellipseWeight(q, innerRadius, 3);
}
