#pragma once
// Broadcasts "OnSkipLoadingScreen": the game mode that is loading a level
// stops loading and builds the level with what it has.
#include "KyUIAction.h"

class KySkipLoadingScreenUIAction : public KyUIAction {
public:
    static const KyTypeRecord kTypeRecord;

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    KyRetVal doAction(const KyParams& params) override;
};
