#pragma once
// The boat and driver choice before a challenge: the profile's boats and
// drivers, opening on its current ones; "Accept" makes the shown ones
// current. Main thread only.
#include "KyBoatSelectorBaseEntity.h"

class KyChallengeBoatSelectorEntity : public KyBoatSelectorBaseEntity {
public:
    static const KyTypeRecord kTypeRecord;

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    void onPostLoad() override;
    void accept() override;
};
