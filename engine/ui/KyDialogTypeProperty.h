#pragma once
// The "Type" of a pop-up entity: a member name of "PopupDB"."Dialogs".
#include "KyPopupTypeProperty.h"

class KyDialogTypeProperty final : public KyPopupTypeProperty {
public:
    KyDialogTypeProperty(const char* name, std::string& member);
};
