#pragma once
// Broadcasts "OnStartSplitScreenGame" without parameters: the front end starts the split-screen game.
#include "KyUIAction.h"

class KyStartSplitScreenGameUIAction : public KyUIAction {
public:
    static const KyTypeRecord kTypeRecord;

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    KyRetVal doAction(const KyParams& params) override;
};
