#pragma once
// The boats the game's script nodes act on: the player's boat (the first
// local human boat of the boat manager; none without a manager or while
// that list is empty) and the boat a node's params name (their first value
// is an entity tag that resolves to a live entity whose type chain holds
// the boat entity; none otherwise). Main thread only.
class KyBoatEntity;
class KyParams;

struct KyNodeBoatLookup {
    static KyBoatEntity* playerBoat();
    static KyBoatEntity* boatOf(const KyParams& params);
};
