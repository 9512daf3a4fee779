#pragma once
// Graphics-settings volume: an elliptic prism of unlimited height along the
// entity's Z: full weight inside the inner radius of the normalised X-Y
// radius, falling linearly to 0 at the surface.
#include "KyGfxSettingsVolumeEntity.h"

class KyEllipse2dGfxSettingsEntity : public KyGfxSettingsVolumeEntity {
public:
    static const KyTypeRecord kTypeRecord;
    static KyEntity* create();

    KyEllipse2dGfxSettingsEntity();

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    float getWeightAt(const KyVector3& position) const override;

    float innerRadius = 0.5f;  // fraction (percent in data)
};
