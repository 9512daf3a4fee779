#pragma once
// "Entity Rect": a "Layer Rect" track that drives a property of the entity
// its entity actor has bound.
#include "KyCinematicEntityPropertyTrack.h"
#include "KyTimelineRectPropertyTrack.h"

class KyCinematicEntityRectPropertyTrack : public KyCinematicEntityPropertyTrack<KyTimelineRectPropertyTrack> {
public:
    static const KyTypeRecord kTypeRecord;
    static KyTimelineTrack* create() { return new KyCinematicEntityRectPropertyTrack(); }
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
};
