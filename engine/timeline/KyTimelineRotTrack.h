#pragma once
// Marks the tracks that write a layer's rotation. Not registered.
#include "KyTimelineTrack.h"

class KyTimelineRotTrack : public KyTimelineTrack {
public:
    static const KyTypeRecord kTypeRecord;
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
};
