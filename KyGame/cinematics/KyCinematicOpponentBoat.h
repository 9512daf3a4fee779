#pragma once
// A game boat made from a named row of the "Opponents" sheet at stat level
// 0; nothing for an empty "Opponent".
#include "KyCinematicGameBoat.h"

#include <string>

class KyCinematicOpponentBoat : public KyCinematicGameBoat {
public:
    static const KyTypeRecord kTypeRecord;
    static KyTimelineLayer* create() { return new KyCinematicOpponentBoat(); }

    KyCinematicOpponentBoat();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    void fillBoatData(KyJsonContainer& data) override;

    std::string opponent;
};
