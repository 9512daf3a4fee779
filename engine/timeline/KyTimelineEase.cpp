/*
 * Remaps a time inside a key range along a sine or cosine curve and scales a rate by the slope of
 * that curve. Both entry points share one calculation.
 */
#include "KyTimelineEase.h"

#include "KyFastTrig.h"

#include <cmath>

namespace {
constexpr float kEasePi = 3.1415927f;
constexpr float kEaseHalfPi = 1.5707964f;
}  // namespace

float KyTimelineEase::easeTimeAndRate(float t, float t0, float t1, bool easeIn, bool easeOut, float& rate) {
    const float d = t1 - t0;
    // The negated comparison also catches NaN and reversed ranges, which a plain d <= 0 test would
    // not do for NaN.
    if (!(d > 0.0f) || !std::isfinite(d)) return t;
    const float u = (t - t0) / d;
    float shaped = u;
    float factor = 1.0f;
    if (easeIn && easeOut) {
        // For t = 2.5 in [2, 4], u is 0.25, shaped is about 0.146 and the result about 2.29, with
        // a slope factor of about 1.11.
        const KySinCos sc = fastSinCos(kEasePi * u);
        shaped = (1.0f - sc.cos) * 0.5f;
        factor = kEaseHalfPi * sc.sin;
    } else if (easeIn) {
        const KySinCos sc = fastSinCos(kEaseHalfPi * u);
        shaped = 1.0f - sc.cos;
        factor = kEaseHalfPi * sc.sin;
    } else if (easeOut) {
        const KySinCos sc = fastSinCos(kEaseHalfPi * u);
        shaped = sc.sin;
        factor = kEaseHalfPi * sc.cos;
    }
    // Multiplying keeps the rate the caller passed in, so easeTime can start from 1 and drop the
    // outcome.
    rate *= factor;
    return t0 + d * shaped;
}

float KyTimelineEase::easeTime(float t, float t0, float t1, bool easeIn, bool easeOut) {
    float rate = 1.0f;
    return easeTimeAndRate(t, t0, t1, easeIn, easeOut, rate);
}
