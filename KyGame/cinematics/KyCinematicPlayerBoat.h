#pragma once
// A game boat made from the player's boat: the first local human boat's
// entity data; nothing without one.
#include "KyCinematicGameBoat.h"

class KyCinematicPlayerBoat : public KyCinematicGameBoat {
public:
    static const KyTypeRecord kTypeRecord;
    static KyTimelineLayer* create() { return new KyCinematicPlayerBoat(); }

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    void fillBoatData(KyJsonContainer& data) override;
};
