#pragma once
// Moves or stretches an element of UI space into the display margins that
// the UI transform leaves (the bars of a pillarbox or letterbox). One
// numbering for both axes: 0 none, 1 left, 2 right, 3 left-right
// (horizontal); 4 top, 5 bottom, 6 top-bottom (vertical). A code of the
// other axis, or any other value, leaves that axis alone. A ratio of 1 moves
// an element fully into the margin, 0 leaves it where it was authored.
//
// With the transform's x scale sx, y scale sy and translation (tx, ty):
//   left        x -= tx * rh / sx
//   right       x += (1 - tx - sx) * rh / sx
//   left-right  x -= tx * rh / sx; width += (1 - sx) * rh / sx
//   top, bottom and top-bottom likewise in y.
#include "KyRect.h"
#include "KyVector2.h"

#include <cstdint>

struct KyMatrix;
class KyProperties;

class KyUIAnchor {
public:
    enum Code : int32_t {
        kNone = 0,
        kLeft = 1,
        kRight = 2,
        kLeftRight = 3,
        kTop = 4,
        kBottom = 5,
        kTopBottom = 6,
    };

    void init(int32_t horizontal, int32_t vertical, float horizontalRatio, float verticalRatio);
    // "Horizontal Anchor", "Horizontal Ratio", "Vertical Anchor" and
    // "Vertical Ratio", bound to this anchor, appended in that order.
    void addProperties(KyProperties& properties);

    // With the UI component's current transform (the identity without one).
    void apply(const KyRect& in, KyRect& out) const;
    // Points move like codes 1, 2, 4 and 5; the stretching codes leave them.
    void applyToPoint(const KyVector2& in, KyVector2& out) const;
    // Takes back what applyToPoint adds.
    void unapplyToPoint(const KyVector2& in, KyVector2& out) const;

    // The same against a given transform.
    void apply(const KyMatrix& transform, const KyRect& in, KyRect& out) const;
    KyVector2 pointOffset(const KyMatrix& transform) const;

    int32_t horizontal = kNone;
    int32_t vertical = kNone;
    float horizontalRatio = 1.0f;
    float verticalRatio = 1.0f;
};
