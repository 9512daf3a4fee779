/*
 * Supplies the type record and the bounds lookup, which puts a unit box in place of unusable
 * bounds.
 */
#include "Ky3dLayoutComponent.h"

#include <cfloat>
#include <cmath>

const KyTypeRecord Ky3dLayoutComponent::kTypeRecord{"Ky3dLayoutComponent", &KyComponent::kTypeRecord};

const KyAabb& Ky3dLayoutComponent::getLocalBounds() const {
    static const KyAabb kUnitBox{{-1.0f, -1.0f, -1.0f}, {1.0f, 1.0f, 1.0f}};
    // Minimum X alone stands for the whole box; the other five values are not tested.
    const float minX = m_localBounds.min.x;
    if (minX == FLT_MAX || std::isnan(minX)) return kUnitBox;
    return m_localBounds;
}
