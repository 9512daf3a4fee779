#pragma once
// Turns its layer toward a target layer (set by its keys as the time passes
// them) plus an offset point, with +Z as the up hint and an extra rotation
// on top. Writes the rotation and a zero angular velocity.
#include "KyTimelineRotTrack.h"
#include "KyVector3.h"

#include <string>

class KyTimelineRotLookAtTrack : public KyTimelineRotTrack {
public:
    static const KyTypeRecord kTypeRecord;
    static KyTimelineTrack* create() { return new KyTimelineRotLookAtTrack(); }

    KyTimelineRotLookAtTrack();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    void onStart() override;
    void onAdvance(float time) override;

    KyVector3 offset;
    KyVector3 extraRotation;  // radians

private:
    std::string m_target;
    int32_t m_cursor = 0;
};
