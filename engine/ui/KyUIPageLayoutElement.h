#pragma once
// One element of a page of the page-layout entity: it measures its height
// for a width and draws itself at a vertical offset inside the page's
// rectangle. Heights, widths and offsets are normalised UI units; the
// reciprocal authoring size (1 / width, 1 / height) turns authoring pixels
// into them. Main thread only.
#include "KyRect.h"
#include "KyVector2.h"

class KyJsonContainer;

class KyUIPageLayoutElement {
public:
    virtual ~KyUIPageLayoutElement() = default;
    virtual float measureHeight(float width, const KyVector2& invAuthoringSize) = 0;
    // `topOffset` is the element's top minus the rectangle's top.
    virtual void draw(float depth, const KyRect& rect, float topOffset, float alpha,
                      const KyVector2& invAuthoringSize) = 0;

    // The element of the object's "Type" ("Text", "Image" or "Space"); null
    // for any other type.
    static KyUIPageLayoutElement* create(const KyJsonContainer& element);
};
