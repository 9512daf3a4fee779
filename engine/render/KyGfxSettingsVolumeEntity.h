#pragma once
// Base of the graphics-settings volume shapes: joins the settings registry
// from post-load to pre-release, and maps a world position into the shape's
// normalised frame (centre = world position, axes = world rows, half-extents
// = world scale), where the shape's surface lies at 1.
#include "KyGfxSettingsEntity.h"

class KyGfxSettingsVolumeEntity : public KyGfxSettingsEntity {
public:
    static const KyTypeRecord kTypeRecord;

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    void onPostLoad() override;
    void onPreRelease() override;

protected:
    // The first `axes` (2 or 3) normalised coordinates of `position`; false
    // when one of those extents is zero (no volume).
    bool normalise(const KyVector3& position, int axes, float* out) const;
    // Box: 0 outside; otherwise per axis 1 inside the inner ratio, falling
    // linearly to 0 at the face; the factors multiply.
    static float boxWeight(const float* q, const float* innerRatio, int axes);
    // Ellipse: 0 outside, 1 inside the inner radius, falling linearly between.
    static float ellipseWeight(const float* q, float innerRadius, int axes);
};
