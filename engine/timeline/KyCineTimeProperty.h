#pragma once
// A time in seconds that snaps to whole frames whenever it is read from data
// or written to data: snapped = round-half-away(fps * t) / fps, with the
// frame rate asked of its owner at each conversion. A frame rate of 0 or
// below snaps nothing (the value passes unchanged), and so does a time whose
// frame count would not fit an int. A NaN or infinite time reads as 0.
#include "KyBasicProperty.h"

#include <cstdint>

class KyCineTimeProperty : public KyBasicProperty<float, KyProperty::kTimeline> {
public:
    // Answers the frame rate the times of its owner snap to.
    class KyGetFpsIF {
    public:
        virtual int32_t getFps() const = 0;

    protected:
        ~KyGetFpsIF() = default;
    };

    // `fps` is not owned; null snaps at 30 frames per second.
    KyCineTimeProperty(const char* name, float& member, const KyGetFpsIF* fps)
        : KyBasicProperty(name, member), m_fps(fps) {}

    float fromData(const float& seconds) const override { return snap(seconds, frameRate()); }
    float toData(const float& seconds) const override { return snap(seconds, frameRate()); }

    static float snap(float seconds, int32_t fps);

private:
    int32_t frameRate() const { return m_fps ? m_fps->getFps() : 30; }

    const KyGetFpsIF* m_fps;
};
