#pragma once
// The "Start" note: sends "Start" to its layer.
#include "KyTimelineSimpleNoteKey.h"

class KyCinematicNoteStart : public KyTimelineSimpleNoteKey {
public:
    static const KyTypeRecord kTypeRecord;
    static KyTimelineKey* create() { return new KyCinematicNoteStart(); }
    KyCinematicNoteStart() : KyTimelineSimpleNoteKey("Start") {}
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
};
