/*
 * Looks up one event name in the installed list, giving empty text for a bad index.
 */
#include "KyAudioEventNameProperty.h"

std::string KyAudioEventNameProperty::getChoice(int32_t index) const {
    if (index < 0 || index >= getChoiceCount()) return "";
    // getChoiceCount gives 0 without a list, so an index that gets here proves s_events is set.
    const char* name = s_events.peek()->getName(index);
    return name ? name : "";
}
