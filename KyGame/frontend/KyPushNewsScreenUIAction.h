#pragma once
// Broadcasts "OnPushNewsScreen" without parameters: the front end shows the news screen over the current one.
#include "KyUIAction.h"

class KyPushNewsScreenUIAction : public KyUIAction {
public:
    static const KyTypeRecord kTypeRecord;

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    KyRetVal doAction(const KyParams& params) override;
};
