#pragma once
// The "Fade In" note: sends "FadeIn" to its layer.
#include "KyTimelineSimpleNoteKey.h"

class KyCinematicNoteFadeIn : public KyTimelineSimpleNoteKey {
public:
    static const KyTypeRecord kTypeRecord;
    static KyTimelineKey* create() { return new KyCinematicNoteFadeIn(); }
    KyCinematicNoteFadeIn() : KyTimelineSimpleNoteKey("FadeIn") {}
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
};
