#pragma once
// "Layer Float": drives a float property of its layer (or of an actor's
// target entity in derived tracks) through KyTimelineFloatPropertyKeys.
#include "KyTimelineFloatPropertyKey.h"
#include "KyTimelineTypedPropertyTrack.h"

class KyTimelineFloatPropertyTrack : public KyTimelineTypedPropertyTrack<KyTimelineFloatPropertyKey, KyProperty::kFloat> {
public:
    static const KyTypeRecord kTypeRecord;
    static KyTimelineTrack* create() { return new KyTimelineFloatPropertyTrack(); }
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
};
