/*
 * Shifts or stretches rectangles and points into the margins around the UI area. The scale and
 * translation of the UI transform give the margin sizes in display space; dividing by the scale
 * turns them into UI units. The overloads without a matrix fetch the current transform and pass it
 * on, and both point methods share pointOffset, so one exactly mirrors the other.
 */
#include "KyUIAnchor.h"

#include "KyBasicProperty.h"
#include "KyMatrix.h"
#include "KyProperties.h"
#include "KyStaticIntEnumProperty.h"
#include "KyUI.h"

namespace {
// The list ends at the null name; a new choice goes before it.
const KyStaticIntEnumProperty::Entry kKyUIAnchorHorizontalChoices[] = {
    {"none", KyUIAnchor::kNone},
    {"left", KyUIAnchor::kLeft},
    {"right", KyUIAnchor::kRight},
    {"left-right", KyUIAnchor::kLeftRight},
    {nullptr, 0},
};
const KyStaticIntEnumProperty::Entry kKyUIAnchorVerticalChoices[] = {
    {"none", KyUIAnchor::kNone},
    {"top", KyUIAnchor::kTop},
    {"bottom", KyUIAnchor::kBottom},
    {"top-bottom", KyUIAnchor::kTopBottom},
    {nullptr, 0},
};

// Returns a reference to the UI component's own matrix, or to the shared identity, under which
// every offset comes out as 0.
const KyMatrix& kyUIAnchorCurrentTransform() {
    const KyUI* ui = KyUI::instance();
    return ui ? ui->getTransform() : KyMatrix::kIdentity;
}
}  // namespace

void KyUIAnchor::init(int32_t h, int32_t v, float hRatio, float vRatio) {
    horizontal = h;
    vertical = v;
    horizontalRatio = hRatio;
    verticalRatio = vRatio;
}

void KyUIAnchor::addProperties(KyProperties& properties) {
    properties.add(new KyStaticIntEnumProperty("Horizontal Anchor", horizontal, kKyUIAnchorHorizontalChoices));
    properties.add(new KyBasicProperty<float, KyProperty::kFloat>("Horizontal Ratio", horizontalRatio));
    properties.add(new KyStaticIntEnumProperty("Vertical Anchor", vertical, kKyUIAnchorVerticalChoices));
    properties.add(new KyBasicProperty<float, KyProperty::kFloat>("Vertical Ratio", verticalRatio));
}

void KyUIAnchor::apply(const KyRect& in, KyRect& out) const {
    if (horizontal == kNone && vertical == kNone) {
        out = in;  // most elements: no need for the UI transform
        return;
    }
    apply(kyUIAnchorCurrentTransform(), in, out);
}

// The scales are divisors and must not be zero. With sx = 0.8, tx = 0.1 and ratio 1, left moves x
// = 0 to -0.125, which the transform maps to -0.125 * 0.8 + 0.1 = 0, the display's left edge.
// Right adds (1 - 0.1 - 0.8) / 0.8 = 0.125.
void KyUIAnchor::apply(const KyMatrix& t, const KyRect& in, KyRect& out) const {
    const float sx = t.m[0][0], sy = t.m[1][1], tx = t.m[3][0], ty = t.m[3][1];
    const float rh = horizontalRatio, rv = verticalRatio;
    // From here on only out is read and changed, so in and out may be the same rectangle.
    out = in;
    switch (horizontal) {
    case kLeft: out.x -= tx * rh / sx; break;
    case kRight: out.x += (1.0f - tx - sx) * rh / sx; break;
    case kLeftRight:
        out.x -= tx * rh / sx;
        // Both margins together are 1 - sx. With sx = 0.8 a full-width element grows by 0.25 to
        // 1.25, which covers 1.25 * 0.8 = 1 on the display.
        out.width += (1.0f - sx) * rh / sx;
        break;
    default: break;
    }
    switch (vertical) {
    case kTop: out.y -= ty * rv / sy; break;
    case kBottom: out.y += (1.0f - ty - sy) * rv / sy; break;
    case kTopBottom:
        out.y -= ty * rv / sy;
        out.height += (1.0f - sy) * rv / sy;
        break;
    default: break;
    }
}

KyVector2 KyUIAnchor::pointOffset(const KyMatrix& t) const {
    const float sx = t.m[0][0], sy = t.m[1][1], tx = t.m[3][0], ty = t.m[3][1];
    KyVector2 d(0.0f, 0.0f);
    if (horizontal == kLeft) d.x = -tx * horizontalRatio / sx;
    else if (horizontal == kRight) d.x = (1.0f - tx - sx) * horizontalRatio / sx;
    if (vertical == kTop) d.y = -ty * verticalRatio / sy;
    else if (vertical == kBottom) d.y = (1.0f - ty - sy) * verticalRatio / sy;
    return d;
}

void KyUIAnchor::applyToPoint(const KyVector2& in, KyVector2& out) const {
    const KyVector2 d = pointOffset(kyUIAnchorCurrentTransform());
    out = KyVector2(in.x + d.x, in.y + d.y);
}

void KyUIAnchor::unapplyToPoint(const KyVector2& in, KyVector2& out) const {
    const KyVector2 d = pointOffset(kyUIAnchorCurrentTransform());
    out = KyVector2(in.x - d.x, in.y - d.y);
}
