/*
 * Stacks a page's elements from the top and keeps where each one lies, so that a draw visits just
 * those that can show. layOut fills one slot per element and notes the width, authoring size and
 * string revision it used; isLaidOut compares these to tell whether the slots still hold.
 * findShown searches the slots, and draw walks the range it returns.
 */
#include "KyUIPageLayout.h"

#include "KyJsonContainer.h"
#include "KyStringDB.h"
#include "KyUIPageLayoutElement.h"

#include <algorithm>

namespace {
// New strings can change the height of a text, so the revision is part of what makes a layout
// stale.
uint32_t pageStringsRevision() {
    const KyStringDB* strings = KyStringDB::instance();
    return strings ? strings->getRevision() : 0;
}
}  // namespace

void KyUIPageLayout::clear() {
    for (KyUIPageLayoutElement* e : m_elements) delete e;
    m_elements.clear();
    m_slots.clear();
    // The slots went with the elements; with the flag down the next measure or draw lays out
    // again.
    m_laidOut = false;
}

void KyUIPageLayout::load(const KyJsonContainer& entry) {
    clear();
    const KyJsonContainer& elements = entry["Elements"];
    // The old elements are gone already, so an entry without the array leaves an empty page.
    if (elements.getType() != KyJsonContainer::kArray) return;
    for (int i = 0; i < elements.size(); ++i)
        if (KyUIPageLayoutElement* e = KyUIPageLayoutElement::create(elements[i])) m_elements.push_back(e);
}

bool KyUIPageLayout::isLaidOut(float width, const KyVector2& inv) const {
    return m_laidOut && m_width == width && m_inv == inv && m_stringsRevision == pageStringsRevision();
}

void KyUIPageLayout::layOut(float width, const KyVector2& inv) {
    m_slots.resize(size_t(m_elements.size()));
    float y = 0.0f, reachTop = 0.0f, reachBottom = 0.0f;
    for (int32_t i = 0; i < m_elements.size(); ++i) {
        const float h = m_elements[i]->measureHeight(width, inv);
        // These running maxima cannot fall, which the binary searches in findShown rely on.
        // Heights 10, -4 and 6 give tops 0, 10, 6 and bottoms 10, 6, 12, so reachTop runs 0, 10,
        // 10 and reachBottom 10, 10, 12. The first element sets both outright, as its bottom may
        // be below zero.
        reachTop = i ? std::max(reachTop, y) : y;
        reachBottom = i ? std::max(reachBottom, y + h) : y + h;
        m_slots[size_t(i)] = Slot{y, h, reachTop, reachBottom};
        y += h;
    }
    m_height = y;
    m_laidOut = true;
    m_width = width;
    m_inv = inv;
    m_stringsRevision = pageStringsRevision();
    ++m_layoutCount;
}

float KyUIPageLayout::measureHeight(float width, const KyVector2& inv) {
    if (!isLaidOut(width, inv)) layOut(width, inv);
    return m_height;
}

void KyUIPageLayout::findShown(float origin, float top, float bottom, int32_t& begin, int32_t& end) const {
    // The walk stops at the first element that starts below the bottom.
    end = int32_t(std::partition_point(m_slots.begin(), m_slots.end(),
                                       [&](const Slot& s) { return origin + s.reachTop <= bottom; }) -
                  m_slots.begin());
    // Before the first that reaches the top, all lie wholly above; one more
    // is visited for the rounding of the sums.
    begin = int32_t(std::partition_point(m_slots.begin(), m_slots.begin() + end,
                                         [&](const Slot& s) { return origin + s.reachBottom < top; }) -
                    m_slots.begin());
    begin = std::max(begin - 1, 0);
}

int32_t KyUIPageLayout::draw(float depth, const KyRect& rect, float offset, float alpha, const KyVector2& inv) {
    const float origin = rect.y + offset, bottom = rect.y + rect.height;
    if (!isLaidOut(rect.width, inv)) layOut(rect.width, inv);
    int32_t begin = 0, end = 0;
    findShown(origin, rect.y, bottom, begin, end);
    // An element that shows is measured again: a new height moves all below it.
    for (int32_t i = begin; i < end; ++i)
        if (m_elements[i]->measureHeight(rect.width, inv) != m_slots[size_t(i)].height) {
            // One layout renews every slot, so the check can stop here; the range is searched
            // again because tops may have moved.
            layOut(rect.width, inv);
            findShown(origin, rect.y, bottom, begin, end);
            break;
        }
    int32_t drawn = 0;
    for (int32_t i = begin; i < end; ++i) {
        const Slot& s = m_slots[size_t(i)];
        const float y = origin + s.top;
        // Written as a negation so that a NaN top ends the walk too.
        if (!(y <= bottom)) break;
        // Needed although the range is narrowed: it holds one extra element, and one lying wholly
        // above can sit between others that show.
        if (rect.y <= y + s.height) {
            m_elements[i]->draw(depth, rect, y - rect.y, alpha, inv);
            ++drawn;
        }
    }
    return drawn;
}
