#pragma once
// "Layer Int": drives a int32_t property of its layer (or of an actor's
// target entity in derived tracks) through KyTimelineIntPropertyKeys.
#include "KyTimelineIntPropertyKey.h"
#include "KyTimelineTypedPropertyTrack.h"

class KyTimelineIntPropertyTrack : public KyTimelineTypedPropertyTrack<KyTimelineIntPropertyKey, KyProperty::kInt> {
public:
    static const KyTypeRecord kTypeRecord;
    static KyTimelineTrack* create() { return new KyTimelineIntPropertyTrack(); }
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
};
