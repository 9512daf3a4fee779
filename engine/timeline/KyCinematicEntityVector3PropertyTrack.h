#pragma once
// "Entity Vector3": a "Layer Vector3" track that drives a property of the entity
// its entity actor has bound.
#include "KyCinematicEntityPropertyTrack.h"
#include "KyTimelineVector3PropertyTrack.h"

class KyCinematicEntityVector3PropertyTrack : public KyCinematicEntityPropertyTrack<KyTimelineVector3PropertyTrack> {
public:
    static const KyTypeRecord kTypeRecord;
    static KyTimelineTrack* create() { return new KyCinematicEntityVector3PropertyTrack(); }
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
};
