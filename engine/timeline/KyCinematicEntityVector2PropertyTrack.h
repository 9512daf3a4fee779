#pragma once
// "Entity Vector2": a "Layer Vector2" track that drives a property of the entity
// its entity actor has bound.
#include "KyCinematicEntityPropertyTrack.h"
#include "KyTimelineVector2PropertyTrack.h"

class KyCinematicEntityVector2PropertyTrack : public KyCinematicEntityPropertyTrack<KyTimelineVector2PropertyTrack> {
public:
    static const KyTypeRecord kTypeRecord;
    static KyTimelineTrack* create() { return new KyCinematicEntityVector2PropertyTrack(); }
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
};
