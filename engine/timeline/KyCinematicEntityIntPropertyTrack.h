#pragma once
// "Entity Int": a "Layer Int" track that drives a property of the entity
// its entity actor has bound.
#include "KyCinematicEntityPropertyTrack.h"
#include "KyTimelineIntPropertyTrack.h"

class KyCinematicEntityIntPropertyTrack : public KyCinematicEntityPropertyTrack<KyTimelineIntPropertyTrack> {
public:
    static const KyTypeRecord kTypeRecord;
    static KyTimelineTrack* create() { return new KyCinematicEntityIntPropertyTrack(); }
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
};
