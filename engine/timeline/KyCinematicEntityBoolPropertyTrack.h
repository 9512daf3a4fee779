#pragma once
// "Entity Bool": a "Layer Bool" track that drives a property of the entity
// its entity actor has bound.
#include "KyCinematicEntityPropertyTrack.h"
#include "KyTimelineBoolPropertyTrack.h"

class KyCinematicEntityBoolPropertyTrack : public KyCinematicEntityPropertyTrack<KyTimelineBoolPropertyTrack> {
public:
    static const KyTypeRecord kTypeRecord;
    static KyTimelineTrack* create() { return new KyCinematicEntityBoolPropertyTrack(); }
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
};
