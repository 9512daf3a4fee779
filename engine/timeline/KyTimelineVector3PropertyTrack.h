#pragma once
// "Layer Vector3": drives a KyVector3 property of its layer (or of an actor's
// target entity in derived tracks) through KyTimelineVector3PropertyKeys.
#include "KyTimelineVector3PropertyKey.h"
#include "KyTimelineTypedPropertyTrack.h"

class KyTimelineVector3PropertyTrack : public KyTimelineTypedPropertyTrack<KyTimelineVector3PropertyKey, KyProperty::kVector3> {
public:
    static const KyTypeRecord kTypeRecord;
    static KyTimelineTrack* create() { return new KyTimelineVector3PropertyTrack(); }
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
};
