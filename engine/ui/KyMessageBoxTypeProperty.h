#pragma once
// The "Type" of a pop-up entity: a member name of "PopupDB"."MessageBoxes".
#include "KyPopupTypeProperty.h"

class KyMessageBoxTypeProperty final : public KyPopupTypeProperty {
public:
    KyMessageBoxTypeProperty(const char* name, std::string& member);
};
