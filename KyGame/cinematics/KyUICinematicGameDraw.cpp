/*
 * Maps authoring rectangles to anchored screen fractions and scales alpha bytes, rounding to
 * nearest: 255 at alpha 0.5 gives 127.5 + 0.5, stored as 128.
 */
#include "KyUICinematicGameDraw.h"

#include "KyUIAnchor.h"

#include <algorithm>

KyRect KyUICinematicGameDraw::mapRect(const KyUIDrawParams& p, const KyUIAnchor& anchor, const KyRect& rect) {
    KyRect out;
    anchor.apply(p.toNormalized(rect), out);
    return out;
}

KyColor KyUICinematicGameDraw::modulate(const KyColor& color, float alpha) {
    KyColor out = color;
    const float a = float(color.a) * alpha + 0.5f;
    out.a = a > 0.0f ? uint8_t(std::min(a, 255.0f)) : uint8_t(0);  // NaN reads 0
    return out;
}
