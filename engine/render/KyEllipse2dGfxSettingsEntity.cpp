/*
 * Weights a graphics-settings volume by radius in X and Y alone: a position that normalise rejects
 * gets 0, and the rest go through ellipseWeight with the inner radius.
 */
#include "KyEllipse2dGfxSettingsEntity.h"

#include "KyPercentageProperty.h"

#include <new>

const KyTypeRecord KyEllipse2dGfxSettingsEntity::kTypeRecord{"KyEllipse2dGfxSettingsEntity",
                                                             &KyGfxSettingsVolumeEntity::kTypeRecord};

// Gives null when memory runs out instead of throwing.
KyEntity* KyEllipse2dGfxSettingsEntity::create() { return new (std::nothrow) KyEllipse2dGfxSettingsEntity(); }

KyEllipse2dGfxSettingsEntity::KyEllipse2dGfxSettingsEntity() {
    getProperties().add(new KyPercentageProperty("Inner Radius %", innerRadius));
}

float KyEllipse2dGfxSettingsEntity::getWeightAt(const KyVector3& position) const {
    float q[2];
    if (!normalise(position, 2, q)) return 0.0f;
    return ellipseWeight(q, innerRadius, 2);
}
