#pragma once
// Where a UI entity sits in UI space: its transform's world translation
// (authoring pixels) and world scale, the authoring size and its inverse,
// and the depth at which it sorts within its layer.
#include "KyMatrix.h"
#include "KyRect.h"

struct KyColor;

class KyEntity;

struct KyUIDrawParams {
    float positionX = 0.0f;
    float positionY = 0.0f;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    float authoringWidth = 1.0f;
    float authoringHeight = 1.0f;
    float invAuthoringWidth = 1.0f;
    float invAuthoringHeight = 1.0f;
    // World translation z x 0.005 + 0.5.
    float depth = 0.5f;
    // Opacity 0..1 handed to what draws with these parameters.
    float alpha = 1.0f;

    // An element's rectangle (authoring pixels relative to the entity) in
    // normalised UI space, before anchoring.
    KyRect toNormalized(const KyRect& local) const;
};
static_assert(sizeof(KyUIDrawParams) == 10 * sizeof(float));

// Fills `out` from the entity's transform and the UI's authoring size (the
// construction size 1280 x 720 while there is no UI component).
void getUIDrawParams(const KyEntity* entity, KyUIDrawParams& out);

// A turn by `angle` (radians) about the centre of `rect` (screen fractions)
// that looks circular on a display of UI aspect `aspect` (width / height):
// T(-c) S(aspect) Rz(angle) S(1 / aspect) T(c), points as rows.
KyMatrix getUIRotationAbout(const KyRect& rect, float aspect, float angle);

// Screen fractions (0..1, y down) to the clip space of the drawing
// utility's 2D shapes and textures. A screen pushes the UI transform (UI
// space to screen fractions), which text drawing takes as it is; the UI's
// 2D shapes push the top of the stack times this matrix.
const KyMatrix& getUIScreenToClip();

// Outlines `rect` (screen fractions) at `depth` with the UI's 2D shapes.
void drawUIRectOutline(float depth, const KyColor& color, const KyRect& rect);
// A layout view's selection frame: `rect` outlined in white at the entity's
// depth, only when it is selected.
void drawSelectedUIRect(const KyEntity* entity, bool selected, const KyRect& rect);
