/*
 * Offers an object's member names as choices, sorted afresh on each getChoice call, so the index
 * refers to sorted order and not to storage order.
 */
#include "KySortedFastObjectEnumProperty.h"

#include "KyJsonContainer.h"

#include <algorithm>
#include <cstring>
#include <vector>

int32_t KySortedFastObjectEnumProperty::getChoiceCount() const {
    if (m_object.getType() != KyJsonContainer::kObject) return 0;
    return m_object.memberCount();
}

std::string KySortedFastObjectEnumProperty::getChoice(int32_t index) const {
    const int32_t n = getChoiceCount();
    if (index < 0 || index >= n) return "";
    std::vector<const char*> names;
    names.reserve(size_t(n));
    for (int32_t i = 0; i < n; ++i) names.push_back(m_object.getMemberKey(i));
    // Only the pointers are sorted; members stored as "b", "a" give "a" for index 0.
    std::sort(names.begin(), names.end(), [](const char* a, const char* b) { return std::strcmp(a, b) < 0; });
    return names[size_t(index)];
}
