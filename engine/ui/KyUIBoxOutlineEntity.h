#pragma once
// The outline of a union of rectangles: every KyUIBoxOutlineRectEntity
// below it (depth first, at any depth below other entities; classes derived
// from it do not count) whose anchored rectangle is not empty, at most
// KyUIBoxOutlineRects::kMaxRects of them (the rest are left out). It draws
// on "OnUIDraw" with the drawing utility's outlined boxes: a border of
// "Thickness" authoring pixels in "Outline Color" textured by "Inside Image"
// and "Outside Image", the inside filled with "Fill Color"; nothing unless
// both textures are loaded. The anchor moves every collected rectangle.
#include "KyColor.h"
#include "KyEntity.h"
#include "KyRect.h"
#include "KyUIAnchor.h"
#include "KyUIImageProperty.h"

#include <cstdint>

// The rectangles of one draw, normalised UI space.
struct KyUIBoxOutlineRects {
    static constexpr int32_t kMaxRects = 32;
    KyRect rects[kMaxRects];
    int32_t count = 0;
    // False, with nothing written, once the record is full.
    bool add(const KyRect& rect) {
        if (count >= kMaxRects) return false;
        rects[count++] = rect;
        return true;
    }
};

class KyUIBoxOutlineEntity : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;

    KyUIBoxOutlineEntity();

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    void draw();
    // Appends the rectangles below `node` to `out`.
    void collectRects(const KyEntity* node, KyUIBoxOutlineRects& out) const;

private:
    KyUIImageProperty m_inside;
    KyUIImageProperty m_outside;
    KyColor m_outlineColor{255, 255, 255, 255};
    KyColor m_fillColor{0, 0, 0, 0};
    float m_thickness = 8.0f;
    KyUIAnchor m_anchor;
};
