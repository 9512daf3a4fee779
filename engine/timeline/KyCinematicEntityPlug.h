#pragma once
// "Plug": executes a parameterless input plug of the entity bound by its
// layer's entity actor.
#include "KyCinematicNotePlug.h"

class KyCinematicEntityPlug : public KyCinematicNotePlug {
public:
    static const KyTypeRecord kTypeRecord;
    static KyTimelineKey* create() { return new KyCinematicEntityPlug(); }
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    KyEntity* getTargetEntity() const override;
};
