#pragma once
// Graphics-settings volume: a box: full weight inside the inner ratios of the
// half-extents, falling linearly to 0 at each face; the three factors
// multiply.
#include "KyGfxSettingsVolumeEntity.h"

class KyBox3dGfxSettingsEntity : public KyGfxSettingsVolumeEntity {
public:
    static const KyTypeRecord kTypeRecord;
    static KyEntity* create();

    KyBox3dGfxSettingsEntity();

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    float getWeightAt(const KyVector3& position) const override;

    // Fractions (percent in data).
    float innerRatio[3] = {0.5f, 0.5f, 0.5f};
};
