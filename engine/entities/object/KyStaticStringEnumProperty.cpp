/*
 * Counts table entries up to the terminating null on each call and bounds-checks getChoice against
 * that count.
 */
#include "KyStaticStringEnumProperty.h"

int32_t KyStaticStringEnumProperty::getChoiceCount() const {
    int32_t n = 0;
    while (m_table && m_table[n]) ++n;
    return n;
}

std::string KyStaticStringEnumProperty::getChoice(int32_t index) const {
    return index >= 0 && index < getChoiceCount() ? m_table[index] : "";
}
