/*
 * Makes the common pop-up type property choose from the "Dialogs" list.
 */
#include "KyDialogTypeProperty.h"

KyDialogTypeProperty::KyDialogTypeProperty(const char* name, std::string& member)
    : KyPopupTypeProperty(name, member, "Dialogs") {}
