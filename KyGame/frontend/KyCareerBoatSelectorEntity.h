#pragma once
// The career's boat and driver choice: locked are the boats and drivers the
// profile does not own and, in an event whose "Events" row names a
// "ReqDriver", every driver but that one (story roles resolved by the
// player's sex). It opens on the profile's boat and driver, or on the first
// unlocked ones when those are locked; "Accept" makes them the profile's.
// "AreStatsCapped" tells whether a stat of the boat is above the series'
// cap. Main thread only.
#include "KyBoatSelectorBaseEntity.h"

class KyCareerBoatSelectorEntity : public KyBoatSelectorBaseEntity {
public:
    static const KyTypeRecord kTypeRecord;

    KyCareerBoatSelectorEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    void onPostLoad() override;
    bool isDriverLocked(const std::string& driver) const override;
    void accept() override;
    bool areStatsCapped() const;
};
