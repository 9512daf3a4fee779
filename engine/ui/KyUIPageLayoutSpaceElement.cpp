#include "KyUIPageLayoutSpaceElement.h"

#include "KyJsonContainer.h"

#include <cmath>

KyUIPageLayoutSpaceElement::KyUIPageLayoutSpaceElement(const KyJsonContainer& element) {
    element["Amount"].getValue(m_amount);
    // A gap that is no number would spread NaN over every element below it.
    if (!std::isfinite(m_amount)) m_amount = 0.0f;
}
