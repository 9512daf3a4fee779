#pragma once
// "Boat": a BoatDB model posed and painted for a cinematic (menus, intros,
// podium shots). Reflections always show its static model.
#include "KyCinematicModelActor.h"

class KyCinematicBoatActor : public KyCinematicModelActor {
public:
    static const KyTypeRecord kTypeRecord;
    static KyTimelineLayer* create() { return new KyCinematicBoatActor(); }

    KyCinematicBoatActor() : KyCinematicModelActor("Boat", true) {}
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

protected:
    bool isDriver() const override { return false; }
};
