/*
 * Weights a graphics-settings volume from X and Y alone: a position that normalise rejects gets 0,
 * and the rest go through boxWeight with the inner ratios.
 */
#include "KyBox2dGfxSettingsEntity.h"

#include "KyPercentageProperty.h"

#include <new>

const KyTypeRecord KyBox2dGfxSettingsEntity::kTypeRecord{"KyBox2dGfxSettingsEntity",
                                                         &KyGfxSettingsVolumeEntity::kTypeRecord};

// Gives null when memory runs out instead of throwing.
KyEntity* KyBox2dGfxSettingsEntity::create() { return new (std::nothrow) KyBox2dGfxSettingsEntity(); }

KyBox2dGfxSettingsEntity::KyBox2dGfxSettingsEntity() {
    getProperties().add(new KyPercentageProperty("Inner Ratio X %", innerRatio[0]));
    getProperties().add(new KyPercentageProperty("Inner Ratio Y %", innerRatio[1]));
}

float KyBox2dGfxSettingsEntity::getWeightAt(const KyVector3& position) const {
    float q[2];
    if (!normalise(position, 2, q)) return 0.0f;
    return boxWeight(q, innerRatio, 2);
}
