#pragma once
// The "Stop" note: sends "Stop" to its layer.
#include "KyTimelineSimpleNoteKey.h"

class KyCinematicNoteStop : public KyTimelineSimpleNoteKey {
public:
    static const KyTypeRecord kTypeRecord;
    static KyTimelineKey* create() { return new KyCinematicNoteStop(); }
    KyCinematicNoteStop() : KyTimelineSimpleNoteKey("Stop") {}
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
};
