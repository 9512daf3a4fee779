#pragma once
// The engine's own sine and cosine: one range reduction and two minimax
// polynomials (degree 11 for the sine, 10 for the cosine), all in single
// precision. Every rotation, spring, slerp and random direction uses these so
// that results agree bit for bit across machines; do not swap in sinf/cosf.

struct KySinCos {
    float sin;
    float cos;
};

#include <cmath>
#include <cstdint>
#include <cstring>

namespace KyFastTrigDetail {
inline uint32_t bits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof(u));
    return u;
}
inline float fromBits(uint32_t u) {
    float f;
    std::memcpy(&f, &u, sizeof(f));
    return f;
}

// Brings x into [-pi/2, pi/2]; cosSign is -1 when the angle was folded.
// Branch-free (angles arrive in no useful order) yet exactly the reduction
// q = trunc(x/2pi +- 0.5), y = x - q*2pi, y = +-pi - y when |y| > pi/2.
// From a quotient of 2^23 on, the float angle keeps nothing below one turn:
// such angles reduce to 0 (inf and NaN to NaN) and never reach the int
// conversion, which would overflow. Both results are worked out and one is
// picked by a bit mask (a select the compiler would keep as control flow
// stops batch loops over angles from vectorising).
inline float remainderTurns(float x, float quotient) {
    const uint32_t inRange = 0u - uint32_t(std::fabs(quotient) < 8388608.0f);  // clear for inf and NaN too
    const float turns = float(int(fromBits(bits(quotient) & inRange)));
    const float near = x - turns * 6.2831855f;
    const float far = x * 0.0f;
    return fromBits((bits(near) & inRange) | (bits(far) & ~inRange));
}
inline float reduce(float x, float& cosSign) {
    float y = remainderTurns(x, x * 0.15915494f + std::copysign(0.5f, x));
    float folded = std::copysign(3.1415927f, y) - y;
    uint32_t fold = 0u - uint32_t(std::fabs(y) > 1.5707964f);
    cosSign = fromBits(bits(1.0f) | (fold & 0x80000000u));
    return fromBits((bits(folded) & fold) | (bits(y) & ~fold));
}
inline float sinPoly(float y, float y2) {
    return (((((-2.3889859e-8f * y2 + 2.7525562e-6f) * y2 - 0.00019840874f) * y2 + 0.008333331f) * y2 -
             0.16666667f) * y2 + 1.0f) * y;
}
inline float cosPoly(float y2) {
    return ((((-2.6051615e-7f * y2 + 2.4760495e-5f) * y2 - 0.0013888378f) * y2 + 0.041666638f) * y2 - 0.5f) *
               y2 + 1.0f;
}
}  // namespace KyFastTrigDetail

// Angle in radians. Accuracy is about 1e-6 over any |x| where the float
// reduction keeps precision (|x| below a few thousand radians).
inline KySinCos fastSinCos(float x) {
    float sign;
    float y = KyFastTrigDetail::reduce(x, sign);
    float y2 = y * y;
    return {KyFastTrigDetail::sinPoly(y, y2), sign * KyFastTrigDetail::cosPoly(y2)};
}

inline float fastSin(float x) {
    float sign;
    float y = KyFastTrigDetail::reduce(x, sign);
    return KyFastTrigDetail::sinPoly(y, y * y);
}

inline float fastCos(float x) {
    float sign;
    float y = KyFastTrigDetail::reduce(x, sign);
    return sign * KyFastTrigDetail::cosPoly(y * y);
}

// Brings an angle into [-pi, pi]: for t = x + pi >= 0 the result is
// (t mod 2pi) - pi, otherwise pi - (|t| mod 2pi).
inline float wrapAngle(float x) {
    float t = x + 3.1415927f;
    float a = t < 0.0f ? -t : t;
    float m = KyFastTrigDetail::remainderTurns(a, a * 0.15915494f);
    float r = m - 3.1415927f;
    if (!(t >= 0.0f)) r = -r;
    return r;
}
