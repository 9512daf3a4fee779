#pragma once
// The wind-driven wave spectrum shared by the ocean texture and the ocean
// waves, over an n × n grid of side worldSize metres. Only the half with
// kx < 0 is stored: bin (i, j), i ∈ [0, n), j ∈ [0, n/2), stands for
// k = ((j − n/2)·Δk, (i − n/2)·Δk) with Δk = 2π / worldSize, at index
// i·n/2 + j.
#include <cstdint>

struct KyWaterOceanSpectrumParams {
    float worldSize = 0.0f;             // m
    float gravity = 0.0f;               // m/s²
    float windSpeed = 0.0f;             // m/s
    float directionalPower = 0.0f;      // exponent of the directional factor
    float suppressionWaveLength = 0.0f; // m
};

class KyWaterOceanSpectrum {
public:
    // omega[bin] = √(g·|k|): n × n/2 floats.
    static void computeDispersion(int32_t n, const KyWaterOceanSpectrumParams& params, float* omega);
    // The Phillips spectrum drawn from a generator seeded with −1, two
    // gaussian draws per bin in bin order whatever the settings, so equal
    // settings always give the same pattern. h0: n × n/2 complex values.
    static void generate(int32_t n, const KyWaterOceanSpectrumParams& params, float* h0);
    // The spectrum at `time` seconds into the FFT's input layout (KyWaterFft):
    // h0·e^(iωt) per bin, with the Nyquist array (n complex) cleared.
    static void evolve(int32_t n, const float* omega, const float* h0, double time, float* spectrum,
                       float* nyquist);
    // heights[r·n + c] = (−1)^(r + c)·transformed[r·n + c]·factor: the sign
    // pattern moves the stored wave numbers, which start at −n/2, into place.
    static void buildHeights(int32_t n, const float* transformed, float factor, float* heights);
};
