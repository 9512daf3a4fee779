#pragma once
// The "Kill" note: sends "Kill" to its layer.
#include "KyTimelineSimpleNoteKey.h"

class KyCinematicNoteKill : public KyTimelineSimpleNoteKey {
public:
    static const KyTypeRecord kTypeRecord;
    static KyTimelineKey* create() { return new KyCinematicNoteKill(); }
    KyCinematicNoteKill() : KyTimelineSimpleNoteKey("Kill") {}
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
};
