#pragma once
// Closes the shown message box with "MessageBox Result" when "Trigger" fires.
#include "KyClosePopupEntity.h"

class KyCloseMessageBoxEntity final : public KyClosePopupEntity {
public:
    static const KyTypeRecord kTypeRecord;

    KyCloseMessageBoxEntity();

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
};
