#pragma once
// "Layer Vector2": drives a KyVector2 property of its layer (or of an actor's
// target entity in derived tracks) through KyTimelineVector2PropertyKeys.
#include "KyTimelineVector2PropertyKey.h"
#include "KyTimelineTypedPropertyTrack.h"

class KyTimelineVector2PropertyTrack : public KyTimelineTypedPropertyTrack<KyTimelineVector2PropertyKey, KyProperty::kVector2> {
public:
    static const KyTypeRecord kTypeRecord;
    static KyTimelineTrack* create() { return new KyTimelineVector2PropertyTrack(); }
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
};
