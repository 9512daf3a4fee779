#pragma once
// The engine's own sine and cosine: one range reduction and two minimax
// polynomials (degree 11 for the sine, 10 for the cosine), all in single
// precision. Every rotation, spring, slerp and random direction uses these so
// that results agree bit for bit across machines; do not swap in sinf/cosf.

struct KySinCos {
    float sin;
    float cos;
};

namespace KyFastTrigDetail {
// Brings x into [-pi/2, pi/2]; cosSign is -1 when the angle was folded.
inline float reduce(float x, float& cosSign) {
    float q = x >= 0.0f ? float(int(x * 0.15915494f + 0.5f)) : float(int(x * 0.15915494f - 0.5f));
    float y = x - q * 6.2831855f;
    cosSign = 1.0f;
    if (y > 1.5707964f) {
        y = 3.1415927f - y;
        cosSign = -1.0f;
    } else if (y < -1.5707964f) {
        y = -3.1415927f - y;
        cosSign = -1.0f;
    }
    return y;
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
    float r = a - float(int(a * 0.15915494f)) * 6.2831855f - 3.1415927f;
    if (!(t >= 0.0f)) r = -r;
    return r;
}
