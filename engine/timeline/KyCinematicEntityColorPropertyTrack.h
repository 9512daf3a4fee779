#pragma once
// "Entity Color": a "Layer Color" track that drives a property of the entity
// its entity actor has bound.
#include "KyCinematicEntityPropertyTrack.h"
#include "KyTimelineColorPropertyTrack.h"

class KyCinematicEntityColorPropertyTrack : public KyCinematicEntityPropertyTrack<KyTimelineColorPropertyTrack> {
public:
    static const KyTypeRecord kTypeRecord;
    static KyTimelineTrack* create() { return new KyCinematicEntityColorPropertyTrack(); }
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
};
