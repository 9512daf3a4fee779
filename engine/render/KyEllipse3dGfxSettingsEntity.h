#pragma once
// Graphics-settings volume: an ellipsoid: full weight inside the inner radius
// of the normalised radius, falling linearly to 0 at the surface.
#include "KyGfxSettingsVolumeEntity.h"

class KyEllipse3dGfxSettingsEntity : public KyGfxSettingsVolumeEntity {
public:
    static const KyTypeRecord kTypeRecord;
    static KyEntity* create();

    KyEllipse3dGfxSettingsEntity();

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    float getWeightAt(const KyVector3& position) const override;

    float innerRadius = 0.5f;  // fraction (percent in data)
};
