#pragma once
// "Layer Color": drives a KyColor property of its layer (or of an actor's
// target entity in derived tracks) through KyTimelineColorPropertyKeys.
#include "KyTimelineColorPropertyKey.h"
#include "KyTimelineTypedPropertyTrack.h"

class KyTimelineColorPropertyTrack : public KyTimelineTypedPropertyTrack<KyTimelineColorPropertyKey, KyProperty::kColor> {
public:
    static const KyTypeRecord kTypeRecord;
    static KyTimelineTrack* create() { return new KyTimelineColorPropertyTrack(); }
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
};
