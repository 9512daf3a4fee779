#pragma once
// Broadcasts "OnGameNextEvent" without parameters: a championship in progress goes on to its next event.
#include "KyUIAction.h"

class KyGameNextEventUIAction : public KyUIAction {
public:
    static const KyTypeRecord kTypeRecord;

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    KyRetVal doAction(const KyParams& params) override;
};
