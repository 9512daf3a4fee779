#include "KyUIPageLayoutSpaceElement.h"

#include "KyJsonContainer.h"

#include <algorithm>
#include <cmath>

KyUIPageLayoutSpaceElement::KyUIPageLayoutSpaceElement(const KyJsonContainer& element) {
    element["Amount"].getValue(m_amount);
    // A gap that is no number would spread NaN over every element below it.
    if (!std::isfinite(m_amount)) m_amount = 0.0f;
    // A gap may pull the next element up, but no page is a million pixels
    // tall: a bigger one would overflow the sums of the page's heights.
    m_amount = std::clamp(m_amount, -1.0e6f, 1.0e6f);
}
