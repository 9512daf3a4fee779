#pragma once
// A game boat made from the boat that holds "Place" (from 1): while a
// championship is played, the row of its standings table with that
// "Rank" (the player's boat, or the opponent's at the row's stat level;
// when several rows match, the last one); otherwise the first boat in play
// with that race place, or with that split-screen standing when two or
// more local players race. Nothing when no boat holds the place.
#include "KyCinematicGameBoat.h"

#include <vector>

class KyBoatEntity;

class KyCinematicPodiumBoat : public KyCinematicGameBoat {
public:
    static const KyTypeRecord kTypeRecord;
    static KyTimelineLayer* create() { return new KyCinematicPodiumBoat(); }

    KyCinematicPodiumBoat();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    void fillBoatData(KyJsonContainer& data) override;

    // The boat of `boats` at `place`: by split-screen standing with two or
    // more local humans, else by race place; null when none.
    static KyBoatEntity* findBoatAtPlace(const std::vector<KyBoatEntity*>& boats, int32_t localHumans,
                                         int32_t place);
    // The championship rule on a standings table; `player` is the first
    // local human boat or null.
    static void fillFromTable(const KyJsonContainer& table, int32_t place, const KyBoatEntity* player,
                              KyJsonContainer& data);

    int32_t place = 1;
};
