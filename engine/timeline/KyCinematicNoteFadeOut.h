#pragma once
// The "Fade Out" note: sends "FadeOut" to its layer.
#include "KyTimelineSimpleNoteKey.h"

class KyCinematicNoteFadeOut : public KyTimelineSimpleNoteKey {
public:
    static const KyTypeRecord kTypeRecord;
    static KyTimelineKey* create() { return new KyCinematicNoteFadeOut(); }
    KyCinematicNoteFadeOut() : KyTimelineSimpleNoteKey("FadeOut") {}
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
};
