#pragma once
// Broadcasts "OnPopScreen" without parameters: the screen's owner goes back to the screen on top of the screen stack,
// if there is one.
#include "KyUIAction.h"

class KyPopScreenUIAction : public KyUIAction {
public:
    static const KyTypeRecord kTypeRecord;

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    KyRetVal doAction(const KyParams& params) override;
};
