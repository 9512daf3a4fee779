#pragma once
// Broadcasts "OnShutdownApp" without parameters: the front end ends the program.
#include "KyUIAction.h"

class KyShutdownAppUIAction : public KyUIAction {
public:
    static const KyTypeRecord kTypeRecord;

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    KyRetVal doAction(const KyParams& params) override;
};
