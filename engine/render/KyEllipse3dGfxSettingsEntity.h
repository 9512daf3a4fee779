#pragma once
// Graphics-settings volume over the entity's world transform (centre = world
// position, axes = world rows, half-extents = world scale): an ellipsoid: full weight inside the inner radius of the normalised radius, falling linearly to 0 at the surface.
// Joins the settings registry from post-load to pre-release.
#include "KyGfxSettingsEntity.h"

class KyEllipse3dGfxSettingsEntity : public KyGfxSettingsEntity {
public:
    static const KyTypeRecord kTypeRecord;
    static KyEntity* create();

    KyEllipse3dGfxSettingsEntity();

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    void onPostLoad() override;
    void onPreRelease() override;
    float getWeightAt(const KyVector3& position) const override;

    float innerRadius = 0.5f;  // fraction (percent in data)
};
