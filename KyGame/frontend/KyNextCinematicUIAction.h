#pragma once
// Broadcasts "OnFrontEndCinematicEnded" without parameters: the front end plays the next cinematic of its rotation.
#include "KyUIAction.h"

class KyNextCinematicUIAction : public KyUIAction {
public:
    static const KyTypeRecord kTypeRecord;

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    KyRetVal doAction(const KyParams& params) override;
};
