#pragma once
// The elements of one page of "PageLayoutDB", in order from the top. The
// layout owns them. Their heights and tops are kept from one draw to the
// next: the page is laid out again when the width, the authoring size or
// the string table changes, or when an element that shows measures a new
// height; a draw visits only the elements that can show. Main thread only.
#include "KyArray.h"
#include "KyRect.h"
#include "KyVector2.h"

#include <cstdint>
#include <vector>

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
    // rectangle are not drawn, and the walk stops at the first that starts
    // below it. Returns how many were drawn.
    int32_t draw(float depth, const KyRect& rect, float offset, float alpha, const KyVector2& invAuthoringSize);

    int32_t getElementCount() const { return m_elements.size(); }
    KyUIPageLayoutElement* getElement(int32_t index) const { return m_elements[index]; }
    // How many times every element was measured again (a test's view).
    int32_t getLayoutCount() const { return m_layoutCount; }

private:
    // Where one element lies, from the content's top: its top and height,
    // and the greatest top and bottom of the elements up to it (gaps may
    // pull elements up, so tops alone need not rise).
    struct Slot {
        float top, height, reachTop, reachBottom;
    };
    bool isLaidOut(float width, const KyVector2& invAuthoringSize) const;
    void layOut(float width, const KyVector2& invAuthoringSize);
    // The elements [begin, end) that a rectangle from `top` to `bottom` can
    // show when the content's top stands at `origin`.
    void findShown(float origin, float top, float bottom, int32_t& begin, int32_t& end) const;

    KyArray<KyUIPageLayoutElement*> m_elements;
    std::vector<Slot> m_slots;
    bool m_laidOut = false;
    float m_width = 0.0f;
    KyVector2 m_inv{0.0f, 0.0f};
    uint32_t m_stringsRevision = 0;
    float m_height = 0.0f;
    int32_t m_layoutCount = 0;
};
