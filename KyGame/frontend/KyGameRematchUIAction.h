#pragma once
// Broadcasts "OnGameRematch" without parameters: the split-screen game is raced again.
#include "KyUIAction.h"

class KyGameRematchUIAction : public KyUIAction {
public:
    static const KyTypeRecord kTypeRecord;

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    KyRetVal doAction(const KyParams& params) override;
};
