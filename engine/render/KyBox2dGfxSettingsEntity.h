#pragma once
// Graphics-settings volume: a box prism of unlimited height along the entity's
// Z: full weight inside the inner ratios of the half-extents along X and Y,
// falling linearly to 0 at the sides; the two factors multiply.
#include "KyGfxSettingsVolumeEntity.h"

class KyBox2dGfxSettingsEntity : public KyGfxSettingsVolumeEntity {
public:
    static const KyTypeRecord kTypeRecord;
    static KyEntity* create();

    KyBox2dGfxSettingsEntity();

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    float getWeightAt(const KyVector3& position) const override;

    // Fractions (percent in data).
    float innerRatio[2] = {0.5f, 0.5f};
};
