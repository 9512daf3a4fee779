#pragma once
// Closes the shown dialog with "Dialog Result" when "Trigger" fires.
#include "KyClosePopupEntity.h"

class KyCloseDialogEntity final : public KyClosePopupEntity {
public:
    static const KyTypeRecord kTypeRecord;

    KyCloseDialogEntity();

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
};
