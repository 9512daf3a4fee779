#pragma once
// Time shaping of the interpolating tracks over a key range [t0, t1]: with
// both ease flags a half cosine, with one a quarter, with none the identity.
// A range of zero length (or a non-finite one) leaves the time and the rate
// unchanged.
class KyTimelineEase {
public:
    static float easeTime(float t, float t0, float t1, bool easeIn, bool easeOut);
    // Also multiplies `rate` by du'/du.
    static float easeTimeAndRate(float t, float t0, float t1, bool easeIn, bool easeOut, float& rate);
};
