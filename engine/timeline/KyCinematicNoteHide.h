#pragma once
// The "Hide" note: sends "Hide" to its layer.
#include "KyTimelineSimpleNoteKey.h"

class KyCinematicNoteHide : public KyTimelineSimpleNoteKey {
public:
    static const KyTypeRecord kTypeRecord;
    static KyTimelineKey* create() { return new KyCinematicNoteHide(); }
    KyCinematicNoteHide() : KyTimelineSimpleNoteKey("Hide") {}
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
};
