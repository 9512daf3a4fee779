/*
 * Fixes the database section to "MessageBoxes" and leaves the rest to the base class.
 */
#include "KyMessageBoxTypeProperty.h"

KyMessageBoxTypeProperty::KyMessageBoxTypeProperty(const char* name, std::string& member)
    : KyPopupTypeProperty(name, member, "MessageBoxes") {}
