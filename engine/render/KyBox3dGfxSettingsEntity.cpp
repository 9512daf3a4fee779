/*
 * Weights a graphics-settings volume along all three axes: a position that normalise rejects gets
 * 0, and the rest go through boxWeight with one inner ratio per axis.
 */
#include "KyBox3dGfxSettingsEntity.h"

#include "KyPercentageProperty.h"

#include <new>

const KyTypeRecord KyBox3dGfxSettingsEntity::kTypeRecord{"KyBox3dGfxSettingsEntity",
                                                         &KyGfxSettingsVolumeEntity::kTypeRecord};

// Gives null when memory runs out instead of throwing.
KyEntity* KyBox3dGfxSettingsEntity::create() { return new (std::nothrow) KyBox3dGfxSettingsEntity(); }

KyBox3dGfxSettingsEntity::KyBox3dGfxSettingsEntity() {
    getProperties().add(new KyPercentageProperty("Inner Ratio X %", innerRatio[0]));
    getProperties().add(new KyPercentageProperty("Inner Ratio Y %", innerRatio[1]));
    getProperties().add(new KyPercentageProperty("Inner Ratio Z %", innerRatio[2]));
}

float KyBox3dGfxSettingsEntity::getWeightAt(const KyVector3& position) const {
    float q[3];
    if (!normalise(position, 3, q)) return 0.0f;
    return boxWeight(q, innerRatio, 3);
}
