#pragma once
// "Plug" on an owner layer: fires the named input plug of the entity that
// owns the UI cinematic.
#include "KyCinematicNotePlug.h"

class KyUICinematicOwnerPlug : public KyCinematicNotePlug {
public:
    static const KyTypeRecord kTypeRecord;
    static KyTimelineKey* create() { return new KyUICinematicOwnerPlug(); }
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    KyEntity* getTargetEntity() const override;
};
