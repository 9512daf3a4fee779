#pragma once
// "Owner": the layer of the owner tracks and plugs, which drive the entity
// that owns the UI cinematic. Its own "Position" and "Scale" drive nothing.
#include "KyUICinematicActor.h"

class KyUICinematicOwnerActor : public KyUICinematicActor {
public:
    static const KyTypeRecord kTypeRecord;
    static KyTimelineLayer* create() { return new KyUICinematicOwnerActor(); }
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
};
