#pragma once
// The elements of one page of "PageLayoutDB", in order from the top. The
// layout owns them. Main thread only.
#include "KyArray.h"
#include "KyRect.h"
#include "KyVector2.h"

class KyJsonContainer;
class KyUIPageLayoutElement;

class KyUIPageLayout {
public:
    KyUIPageLayout() = default;
    ~KyUIPageLayout() { clear(); }
    KyUIPageLayout(const KyUIPageLayout&) = delete;
    KyUIPageLayout& operator=(const KyUIPageLayout&) = delete;

    void clear();
    // Replaces the elements with those of the entry's "Elements" array;
    // objects of an unknown "Type" are skipped.
    void load(const KyJsonContainer& entry);
    // The sum of the elements' heights.
    float measureHeight(float width, const KyVector2& invAuthoringSize);
    // Lays the elements down from rect.y + offset; those wholly above the
    // rectangle are measured but not drawn, and the walk stops at the first
    // that starts below it. Returns how many were drawn.
    int32_t draw(float depth, const KyRect& rect, float offset, float alpha, const KyVector2& invAuthoringSize);

    int32_t getElementCount() const { return m_elements.size(); }
    KyUIPageLayoutElement* getElement(int32_t index) const { return m_elements[index]; }

private:
    KyArray<KyUIPageLayoutElement*> m_elements;
};
