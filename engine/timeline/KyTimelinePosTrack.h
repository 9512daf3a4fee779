#pragma once
// Base of the tracks that give a position at a time (the flight track asks
// them for the direction of travel). Not registered.
#include "KyTimelineTrack.h"
#include "KyVector3.h"

class KyTimelinePosTrack : public KyTimelineTrack {
public:
    static const KyTypeRecord kTypeRecord;
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    // False when the track gives no position at that time.
    virtual bool getPosition(float /*time*/, KyVector3& /*position*/) const { return false; }
};
