#pragma once
// A pop-up type name chosen from the members of one section of "PopupDB"
// ("Dialogs" or "MessageBoxes"), which stays loaded for the property's
// lifetime. Without the database there are no choices.
#include "KyStringEnumProperty.h"

class KyDBAsset;

class KyPopupTypeProperty : public KyStringEnumProperty {
public:
    KyPopupTypeProperty(const char* name, std::string& member, const char* section);
    ~KyPopupTypeProperty() override;
    KyPopupTypeProperty(const KyPopupTypeProperty&) = delete;
    KyPopupTypeProperty& operator=(const KyPopupTypeProperty&) = delete;

    int32_t getChoiceCount() const override;
    std::string getChoice(int32_t index) const override;

private:
    KyDBAsset* m_db = nullptr;
    const char* m_section;
};
