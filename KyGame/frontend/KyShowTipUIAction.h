#pragma once
// Asks the tip manager for the best tip not shown yet; it opens in a
// message box while the game waits. Nothing when tips are off.
#include "KyUIAction.h"

class KyShowTipUIAction : public KyUIAction {
public:
    static const KyTypeRecord kTypeRecord;

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    KyRetVal doAction(const KyParams& params) override;
};
