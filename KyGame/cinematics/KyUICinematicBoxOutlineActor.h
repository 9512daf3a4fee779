#pragma once
// "Box Outline": outlined boxes whose rectangles come from the actor's own
// "Box Rect" tracks, drawn in one call on "OnUIDraw" with the drawing
// utility's outlined boxes (or the game's AR variant with "AR Shader"):
// borders of "Thickness" authoring units textured by "Inside Image" and
// "Outside Image" in "Outline Color", filled with "Fill Color". Nothing is
// drawn unless both textures are loaded. Only active tracks whose mapped
// box is not empty count, and at most kMaxBoxes of them (the first ones in
// track order); the rest are left out.
#include "KyColor.h"
#include "KyRect.h"
#include "KyUICinematicActor.h"
#include "KyUIImageProperty.h"

#include <cstdint>

class KyUICinematicBoxOutlineActor : public KyUICinematicActor {
public:
    static constexpr int32_t kMaxBoxes = 32;

    static const KyTypeRecord kTypeRecord;
    static KyTimelineLayer* create() { return new KyUICinematicBoxOutlineActor(); }
    KyUICinematicBoxOutlineActor();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    // The boxes of this frame in screen fractions; returns their count
    // (at most kMaxBoxes, `out` holds that many).
    int32_t collectBoxes(const KyUIDrawParams& params, KyRect (&out)[kMaxBoxes]) const;
    void draw();

    float depth = 0.0f;
    KyUIImageProperty insideImage;
    KyUIImageProperty outsideImage;
    KyColor outlineColor{255, 255, 255, 255};
    KyColor fillColor{0, 0, 0, 0};
    float thickness = 8.0f;
    bool arShader = false;
};
