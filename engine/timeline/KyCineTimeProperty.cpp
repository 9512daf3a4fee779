#include "KyCineTimeProperty.h"

#include <cmath>

float KyCineTimeProperty::snap(float seconds, int32_t fps) {
    // A time that is not a number of seconds reads as 0.
    if (!std::isfinite(seconds)) return 0.0f;
    if (fps <= 0) return seconds;
    const float frames = float(fps) * seconds;
    // NaN fails both tests; so does a count past the int range.
    if (!(frames < 2147483520.0f && frames > -2147483520.0f)) return seconds;
    const int32_t whole = int32_t(frames > 0.0f ? frames + 0.5f : frames - 0.5f);
    return float(whole) / float(fps);
}
