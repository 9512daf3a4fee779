#pragma once
// A 2D AR overlay: a UI cinematic drawn where the entity's position
// projects on the screen of the viewport being drawn, relative to the
// screen's centre (its actors author the overlay as if that point were the
// middle of the UI), sorted by the projected depth. It is seen only from
// within "Cone Angle" around the entity's Y axis, fading across "Penumbra
// Angle" beyond it; with "World Scale" it shrinks with distance, at scale 1
// "World Dist" from the camera.
#include "KyAREntity.h"
#include "KyMatrix.h"
#include "KyVector2.h"

class KyUICinematic;

class Ky2dAREntity : public KyAREntity {
public:
    static const KyTypeRecord kTypeRecord;

    Ky2dAREntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    void drawOverlay(const KyGfxDrawParams& params, const ViewportState& state, float alpha) override;

    KyUICinematic* getUICinematic() const;
    // The cone's factor for the angle theta between the Y axis and the
    // direction to the eye: 0 outside, 1 inside, linear across the penumbra.
    float coneFactor(float theta) const;
    // The cinematic's offset and depth for a projected point (x, y, z) of
    // viewport `viewport` (screen fractions, depth fraction).
    void placeOverlay(int32_t viewport, const KyVector3& screen, KyVector2& offset, float& depth) const;

    bool worldScale = false;
    float worldDist = 50.0f;
    float coneAngle = 6.2831855f;  // radians
    float penumbraAngle = 0.0f;    // radians
};
