#pragma once
// "Layer Rect": drives a KyRect property of its layer (or of an actor's
// target entity in derived tracks) through KyTimelineRectPropertyKeys.
#include "KyTimelineRectPropertyKey.h"
#include "KyTimelineTypedPropertyTrack.h"

class KyTimelineRectPropertyTrack : public KyTimelineTypedPropertyTrack<KyTimelineRectPropertyKey, KyProperty::kRect> {
public:
    static const KyTypeRecord kTypeRecord;
    static KyTimelineTrack* create() { return new KyTimelineRectPropertyTrack(); }
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
};
