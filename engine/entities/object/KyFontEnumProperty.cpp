/*
 * Looks up a font name by index and answers an empty string when there is none.
 */
#include "KyFontEnumProperty.h"

std::string KyFontEnumProperty::getChoice(int32_t index) const {
    // Without an installed list the count is 0, so each index is refused before the hook is read.
    if (index < 0 || index >= getChoiceCount()) return "";
    const char* name = s_fonts.peek()->getName(index);
    return name ? name : "";
}
