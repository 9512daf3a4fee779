/*
 * Translates between the stored int and the choice names by searching the virtual choice list from
 * the front.
 */
#include "KyIntEnumProperty.h"

#include <cstring>

// The match is exact and case-sensitive; choices with a null name are skipped.
int32_t KyIntEnumProperty::findName(const char* name) const {
    const int32_t n = getChoiceCount();
    for (int32_t i = 0; i < n; ++i) {
        const char* choice = getChoiceName(i);
        if (choice && std::strcmp(choice, name) == 0) return i;
    }
    return -1;
}

// If two choices share a value, the first one's name is written.
const char* KyIntEnumProperty::nameOf(int value) const {
    const int32_t n = getChoiceCount();
    for (int32_t i = 0; i < n; ++i)
        if (getChoiceValue(i) == value) return getChoiceName(i);
    return "";
}

void KyIntEnumProperty::load(const KyFastContainer& properties) {
    *m_member = m_default;
    const int32_t choice = findName(properties[getName()].asCString());
    if (choice >= 0) storeIfDiffers(getChoiceValue(choice), notify);
    // Recorded whether or not the name was found, so it is the default after a failed look-up.
    m_loaded = *m_member;
}

void KyIntEnumProperty::setValue(const KyJsonContainer& value, bool notifyWatcher) {
    // Anything but a string leaves the member unchanged.
    if (value.getType() != KyJsonContainer::kString) return;
    const int32_t choice = findName(value.asCString());
    // 0 is stored even if no choice has that value; writeValue then gives an empty name.
    storeIfDiffers(choice >= 0 ? getChoiceValue(choice) : 0, notifyWatcher);
}

void KyIntEnumProperty::writeValue(KyJsonContainer& value) const { value.putValue(nameOf(*m_member)); }
void KyIntEnumProperty::writeDefault(KyJsonContainer& value) const { value.putValue(nameOf(m_default)); }
