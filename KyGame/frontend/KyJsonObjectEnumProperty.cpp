/*
 * Lists a JSON object's member keys as choices; any other JSON type has none, and a bad index
 * gives "".
 */
#include "KyJsonObjectEnumProperty.h"

#include "KyJsonContainer.h"

int32_t KyJsonObjectEnumProperty::getChoiceCount() const {
    return m_object->getType() == KyJsonContainer::kObject ? m_object->numMembers() : 0;
}

std::string KyJsonObjectEnumProperty::getChoice(int32_t index) const {
    if (index < 0 || index >= getChoiceCount()) return std::string();
    return m_object->getMemberKey(index);
}
