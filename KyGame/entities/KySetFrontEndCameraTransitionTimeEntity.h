#pragma once
// Stores "Time" as the front-end camera's transition time (the front end
// sets it back to 0 when it is entered), then fires "Then".
// Main thread only.
#include "KyGameActionEntity.h"

class KySetFrontEndCameraTransitionTimeEntity : public KyGameActionEntity {
public:
    static const KyTypeRecord kTypeRecord;

    KySetFrontEndCameraTransitionTimeEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    KyRetVal onTrigger(const KyParams& params) override;

    float time = 0.0f;
};
