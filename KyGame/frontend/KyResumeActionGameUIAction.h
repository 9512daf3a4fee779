#pragma once
// Broadcasts "OnResumeActionGame" without parameters: the pause menu closes and the race goes on.
#include "KyUIAction.h"

class KyResumeActionGameUIAction : public KyUIAction {
public:
    static const KyTypeRecord kTypeRecord;

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    KyRetVal doAction(const KyParams& params) override;
};
