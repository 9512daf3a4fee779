#pragma once
// Graphics-settings volume over the entity's world transform (centre = world
// position, axes = world rows, half-extents = world scale): a box: full weight inside the inner ratios of the half-extents, falling linearly to 0 at each face; the three factors multiply.
// Joins the settings registry from post-load to pre-release.
#include "KyGfxSettingsEntity.h"

class KyBox3dGfxSettingsEntity : public KyGfxSettingsEntity {
public:
    static const KyTypeRecord kTypeRecord;
    static KyEntity* create();

    KyBox3dGfxSettingsEntity();

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    void onPostLoad() override;
    void onPreRelease() override;
    float getWeightAt(const KyVector3& position) const override;

    // Fractions (percent in data).
    float innerRatio[3] = {0.5f, 0.5f, 0.5f};
};
