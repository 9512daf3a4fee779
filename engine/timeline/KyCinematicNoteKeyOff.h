#pragma once
// The "Key Off" note: sends "KeyOff" to its layer.
#include "KyTimelineSimpleNoteKey.h"

class KyCinematicNoteKeyOff : public KyTimelineSimpleNoteKey {
public:
    static const KyTypeRecord kTypeRecord;
    static KyTimelineKey* create() { return new KyCinematicNoteKeyOff(); }
    KyCinematicNoteKeyOff() : KyTimelineSimpleNoteKey("KeyOff") {}
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
};
