#pragma once
// The "Show" note: sends "Show" to its layer.
#include "KyTimelineSimpleNoteKey.h"

class KyCinematicNoteShow : public KyTimelineSimpleNoteKey {
public:
    static const KyTypeRecord kTypeRecord;
    static KyTimelineKey* create() { return new KyCinematicNoteShow(); }
    KyCinematicNoteShow() : KyTimelineSimpleNoteKey("Show") {}
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
};
