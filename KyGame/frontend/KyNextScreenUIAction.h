#pragma once
// Broadcasts "OnNextScreen" without parameters: the title sequence moves on to its next screen.
#include "KyUIAction.h"

class KyNextScreenUIAction : public KyUIAction {
public:
    static const KyTypeRecord kTypeRecord;

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    KyRetVal doAction(const KyParams& params) override;
};
