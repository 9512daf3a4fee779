#pragma once
// The paint screen's preview: the profile's current boat and driver wearing
// the three paint colours the game utility holds while the player picks
// them (the paint action sets, undoes and accepts those). Stores nothing
// itself. Main thread only.
#include "KyBoatSelectorBaseEntity.h"

class KyPaintBoatSelectorEntity : public KyBoatSelectorBaseEntity {
public:
    static const KyTypeRecord kTypeRecord;

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    void onPostLoad() override;
    void getBoatColors(const std::string& boat, std::string colors[3]) const override;
};
