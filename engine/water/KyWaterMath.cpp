/*
 * Provides a fast sine and cosine pair and a smooth 3D gradient noise. The first reduces its angle
 * to a quarter turn either side of 0 and evaluates two polynomials. The second hashes the eight
 * corners of a unit cell, takes a gradient value at each and blends them. Neither keeps state
 * between calls.
 */
#include "KyWaterMath.h"

#include <cmath>
#include <cstdint>

namespace {
// The reference permutation of the improved gradient noise.
constexpr uint8_t kNoisePerm[256] = {
    151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103, 30,  69,  142,
    8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,  197, 62,  94,  252, 219, 203,
    117, 35,  11,  32,  57,  177, 33,  88,  237, 149, 56,  87,  174, 20,  125, 136, 171, 168, 68,  175, 74,  165,
    71,  134, 139, 48,  27,  166, 77,  146, 158, 231, 83,  111, 229, 122, 60,  211, 133, 230, 220, 105, 92,  41,
    55,  46,  245, 40,  244, 102, 143, 54,  65,  25,  63,  161, 1,   216, 80,  73,  209, 76,  132, 187, 208, 89,
    18,  169, 200, 196, 135, 130, 116, 188, 159, 86,  164, 100, 109, 198, 173, 186, 3,   64,  52,  217, 226, 250,
    124, 123, 5,   202, 38,  147, 118, 126, 255, 82,  85,  212, 207, 206, 59,  227, 47,  16,  58,  17,  182, 189,
    28,  42,  223, 183, 170, 213, 119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101, 155, 167, 43,  172, 9,
    129, 22,  39,  253, 19,  98,  108, 110, 79,  113, 224, 232, 178, 185, 112, 104, 218, 246, 97,  228, 251, 34,
    242, 193, 238, 210, 144, 12,  191, 179, 162, 241, 81,  51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,
    181, 199, 106, 157, 184, 84,  204, 176, 115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,  222, 114,
    67,  29,  24,  72,  243, 141, 128, 195, 78,  66,  215, 61,  156, 180};

// The mask repeats the table every 256 cells and also handles negative indices: -1 reads entry
// 255.
int noisePerm(int i) { return kNoisePerm[i & 255]; }

float noiseGrad(int hash, float x, float y, float z) {
    // The low four bits pick two of the three offsets and their signs: hash 0 gives x + y, hash 1
    // gives -x + y.
    const int g = hash & 15;
    const float u = g < 8 ? x : y;
    const float v = g < 4 ? y : (g == 12 || g == 14 ? x : z);
    return ((g & 1) == 0 ? u : -u) + ((g & 2) == 0 ? v : -v);
}

// Runs from 0 to 1 with zero first and second derivatives at both ends, so neighbouring cells join
// without creases.
float noiseFade(float t) { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); }
float noiseLerp(float t, float a, float b) { return a + t * (b - a); }
}  // namespace

KySinCos fastSinCosCoarse(float x) {
    const float q = x * 0.15915494f;
    // The int cast truncates towards zero, so half is added away from zero to round to the nearest
    // turn. An x of 7 is 1.11 turns, so one turn is removed and 0.717 remains. The turn count must
    // fit in an int.
    const float n = float(int(q >= 0.0f ? q + 0.5f : q - 0.5f));
    x -= n * 6.2831855f;
    float s = 1.0f;
    // Folds the outer quarters inwards. Mirroring about pi/2 keeps the sine but negates the
    // cosine, hence s: x = 3 becomes 0.1416 with s = -1.
    if (x > 1.5707964f) {
        x = 3.1415927f - x;
        s = -1.0f;
    } else if (x < -1.5707964f) {
        x = -3.1415927f - x;
        s = -1.0f;
    }
    const float b = x * x;
    return {(((0.00831395f - 0.0001852467f * b) * b - 0.16665852f) * b + 1.0f) * x,
            (((0.04149392f - 0.0012712436f * b) * b - 0.49992746f) * b + 1.0f) * s};
}

float gradientNoise3d(float a, float b, float c) {
    // Floor, not a plain cast, keeps the fractions from 0 to 1 for negative input: -0.25 lies in
    // cell -1 at 0.75.
    const float fA = std::floor(a), fB = std::floor(b), fC = std::floor(c);
    const int A = int(fA), B = int(fB), C = int(fC);
    const float fa = a - fA, fb = b - fB, fc = c - fC;
    // Corner (i, j, k): i steps along c, j along b, k along a. The doubled
    // table of the reference form is the same as masking every index.
    auto corner = [&](int i, int j, int k) {
        const int h = noisePerm(A + k + noisePerm(B + j + noisePerm(C + i)));
        // Offset from the corner to the point, so a corner contributes 0 at its own position.
        return noiseGrad(h, fa - float(k), fb - float(j), fc - float(i));
    };
    // The blend runs along c, then b, then a, each with the weight of its own axis. At
    // whole-number inputs the weights are 0 and pick the corner the point lies on, so the noise is
    // 0 there.
    const float wc = noiseFade(fc), wb = noiseFade(fb), wa = noiseFade(fa);
    float alongB[2];
    for (int k = 0; k < 2; ++k) {
        const float j0 = noiseLerp(wc, corner(0, 0, k), corner(1, 0, k));
        const float j1 = noiseLerp(wc, corner(0, 1, k), corner(1, 1, k));
        alongB[k] = noiseLerp(wb, j0, j1);
    }
    return noiseLerp(wa, alongB[0], alongB[1]) * 0.936f;
}
