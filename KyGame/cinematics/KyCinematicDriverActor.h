#pragma once
// "Driver": a DriverDB model posed and painted (with the player's boat's
// paint under "Use Player Skin") for a cinematic; never in reflections,
// its head grown while the game's big-head mode is on.
#include "KyCinematicModelActor.h"

class KyCinematicDriverActor : public KyCinematicModelActor {
public:
    static const KyTypeRecord kTypeRecord;
    static KyTimelineLayer* create() { return new KyCinematicDriverActor(); }

    KyCinematicDriverActor() : KyCinematicModelActor("Driver", false) {}
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

protected:
    bool isDriver() const override { return true; }
};
