#pragma once
// What both finished-stunt achievements ask of an "OnStuntFinished" (the
// boat, then whether the stunt was landed): the stunt was landed, the
// entity is exactly a racing boat (no subclass), its driver is a local
// human, and that driver still holds the stunt. Main thread only.
class KyBoatEntity;
class KyParams;
struct KyStunt;

struct KyStuntAchievementRule {
    struct Finish {
        const KyBoatEntity* boat = nullptr;
        const KyStunt* stunt = nullptr;
        bool contact = false;  // the boat touched something during the stunt
    };
    // False when the event does not qualify.
    static bool read(const KyParams& params, Finish& out);
};
