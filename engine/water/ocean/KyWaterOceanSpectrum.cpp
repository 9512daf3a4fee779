/*
 * Makes the numbers behind an animated ocean height field, in arrays the caller owns.
 * computeDispersion and generate depend on the settings alone; evolve combines their results with
 * a time into the FFT's input, and buildHeights turns the FFT's output into heights. The steps
 * share one bin index, so the arrays must be built with the same n.
 */
#include "KyWaterOceanSpectrum.h"

#include "KyRand.h"
#include "KyWaterMath.h"

#include <cmath>

namespace {
constexpr float kOceanSpectrumTwoPi = 6.2831855f;
}

void KyWaterOceanSpectrum::computeDispersion(int32_t n, const KyWaterOceanSpectrumParams& p, float* omega) {
    const int32_t half = n / 2;
    const float dk = kOceanSpectrumTwoPi / p.worldSize;
    for (int32_t i = 0; i < n; ++i) {
        const float ky = float(i - half) * dk;
        for (int32_t j = 0; j < half; ++j) {
            const float kx = float(j - half) * dk;
            const float k2 = kx * kx + ky * ky;
            omega[i * half + j] = std::sqrt(std::sqrt(k2) * p.gravity);
        }
    }
}

void KyWaterOceanSpectrum::generate(int32_t n, const KyWaterOceanSpectrumParams& p, float* h0) {
    const int32_t half = n / 2;
    const float dk = kOceanSpectrumTwoPi / p.worldSize;
    const float lw = p.windSpeed * p.windSpeed / p.gravity;
    const float l2 = p.suppressionWaveLength * p.suppressionWaveLength;
    KyRand rand(int32_t(-1));
    for (int32_t i = 0; i < n; ++i) {
        const float ky = float(i - half) * dk;
        for (int32_t j = 0; j < half; ++j) {
            const float kx = float(j - half) * dk;
            const float k2 = kx * kx + ky * ky;
            float power = 0.0f;
            if (lw > 0.0f && k2 > 0.0f) {
                // kx runs from −(n/2)·dk to −dk, so d lies in (0, 1] and any exponent is valid;
                // exponent 0 weights all directions alike.
                const float d = -kx / std::sqrt(k2);
                power = std::fabs(std::pow(d, p.directionalPower)) * std::exp(-1.0f / (k2 * lw * lw)) * 0.0081f /
                        (k2 * k2) * std::exp(-l2 * k2);
            }
            const float a = std::sqrt(power * 0.5f);
            const float g1 = rand.gaussian();
            const float g2 = rand.gaussian();
            h0[2 * (i * half + j)] = a * g1;
            h0[2 * (i * half + j) + 1] = a * g2;
        }
    }
}

void KyWaterOceanSpectrum::evolve(int32_t n, const float* omega, const float* h0, double time, float* spectrum,
                                  float* nyquist) {
    const int32_t bins = n * (n / 2);
    for (int32_t b = 0; b < bins; ++b) {
        // The phase starts from h0 at any time asked for, so no error builds up from one update to
        // the next.
        const KySinCos sc = fastSinCosCoarse(wrapAngle(float(double(omega[b]) * time)));
        const float re = h0[2 * b], im = h0[2 * b + 1];
        spectrum[2 * b] = sc.cos * re - sc.sin * im;
        spectrum[2 * b + 1] = sc.sin * re + sc.cos * im;
    }
    for (int32_t i = 0; i < 2 * n; ++i) nyquist[i] = 0.0f;
}

void KyWaterOceanSpectrum::buildHeights(int32_t n, const float* transformed, float factor, float* heights) {
    for (int32_t r = 0; r < n; ++r) {
        // The transform treats bin j as frequency j although it stands for j − n/2, which leaves
        // out a factor (−1)^c, and likewise (−1)^r for rows. Row 1 therefore starts −, +, −, +.
        float sign = (r & 1) ? -1.0f : 1.0f;
        for (int32_t c = 0; c < n; ++c, sign = -sign) heights[r * n + c] = sign * transformed[r * n + c] * factor;
    }
}
