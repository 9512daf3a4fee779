#pragma once
// Places its layer on a sphere round the "Focus Layer" (a transform layer
// found by name): distance, yaw and pitch interpolate linearly between keys
// (angles without wrapping), optionally eased. Writes the position only.
#include "KyTimelineMotionSwitches.h"
#include "KyTimelineTrack.h"

#include <string>

class KyTimelineOrbitTrack : public KyTimelineTrack {
public:
    static const KyTypeRecord kTypeRecord;
    static KyTimelineTrack* create() { return new KyTimelineOrbitTrack(); }

    KyTimelineOrbitTrack();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    void onAdvance(float time) override;

    // Distance, yaw and pitch at a time; false when there are none.
    bool evaluate(float time, float& distance, float& yaw, float& pitch) const;

    std::string focusLayer;
    KyTimelineMotionSwitches switches;
};
