#pragma once
// "Entity Float": a "Layer Float" track that drives a property of the entity
// its entity actor has bound.
#include "KyCinematicEntityPropertyTrack.h"
#include "KyTimelineFloatPropertyTrack.h"

class KyCinematicEntityFloatPropertyTrack : public KyCinematicEntityPropertyTrack<KyTimelineFloatPropertyTrack> {
public:
    static const KyTypeRecord kTypeRecord;
    static KyTimelineTrack* create() { return new KyCinematicEntityFloatPropertyTrack(); }
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
};
