#pragma once
// Broadcasts "OnRestartActionGame" without parameters: the race starts again from its loading.
#include "KyUIAction.h"

class KyRestartActionGameUIAction : public KyUIAction {
public:
    static const KyTypeRecord kTypeRecord;

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    KyRetVal doAction(const KyParams& params) override;
};
