#pragma once
// Helpers the game's UI cinematic actors share: a rectangle of an actor's
// data mapped through its draw parameters and its cinematic's anchor, and a
// colour whose alpha is scaled by the cinematic's alpha.
#include "KyColor.h"
#include "KyRect.h"
#include "KyUIDrawParams.h"

class KyUIAnchor;

namespace KyUICinematicGameDraw {
// ((ox + sx x) / W, (oy + sy y) / H, sx w / W, sy h / H), then anchored.
KyRect mapRect(const KyUIDrawParams& p, const KyUIAnchor& anchor, const KyRect& rect);
// The colour with alpha byte a x alpha + 0.5, truncated (clamped to 0..255).
KyColor modulate(const KyColor& color, float alpha);
}  // namespace KyUICinematicGameDraw
