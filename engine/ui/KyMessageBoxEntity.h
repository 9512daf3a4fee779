#pragma once
// Opens a message box of "PopupDB"."MessageBoxes" ("Type", default
// "SimpleA") when "Create" fires, with four string ids that the box's
// screen shows through text macros: "Heading String ID" as MB_HEADING,
// "String ID" as MB_BODY, "Text A" as MB_BUTTON_A and "Text B" as
// MB_BUTTON_B. It answers like the dialog entity; its pre-release closes the
// box by id and makes the entity idle again.
#include "KyPopupEntity.h"

class KyMessageBoxEntity : public KyPopupEntity {
public:
    static const KyTypeRecord kTypeRecord;

    KyMessageBoxEntity();

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    void onPreRelease() override;
};
