#pragma once
// Opens a dialog of "PopupDB"."Dialogs" ("Type", "Pause Game") when "Show"
// fires and answers through one output per result of its type and
// "OnClosed". Its pre-release closes the pop-up by id (no answer then) and
// keeps the id, so a dialog closed that way does not open again.
#include "KyPopupEntity.h"

class KyDialogEntity : public KyPopupEntity {
public:
    static const KyTypeRecord kTypeRecord;

    KyDialogEntity();

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
};
