/*
 * Turns a half spectrum into real samples in two dimensions with a radix-2 transform. The
 * constructor builds the twiddle and bit-reversal tables that transform reads; inverseReal2d runs
 * it along the columns, then along the rows, and leaves the samples in the spectrum's own memory.
 * The results are not divided by the size. The work arrays are members, so one object can serve
 * only one inverseReal2d call at a time.
 */
#include "KyWaterFft.h"

#include <cassert>
#include <cmath>
#include <cstring>
#include <utility>

KyWaterFft::KyWaterFft(int32_t log2n) : m_n(1 << log2n) {
    assert(log2n >= 1 && log2n <= 15);
    const int32_t n = m_n;
    m_twiddles.resize(size_t(n));
    for (int32_t k = 0; k < n / 2; ++k) {
        const double a = -2.0 * 3.14159265358979323846 * double(k) / double(n);
        m_twiddles[size_t(2 * k)] = float(std::cos(a));
        m_twiddles[size_t(2 * k + 1)] = float(std::sin(a));
    }
    m_reverse.resize(size_t(n));
    for (int32_t k = 0; k < n; ++k) {
        uint32_t r = 0;
        // Mirrors the low log2n bits: for n = 8, 1 (001) becomes 4 (100) and 3 (011) becomes 6
        // (110).
        for (int32_t b = 0; b < log2n; ++b) r |= ((uint32_t(k) >> b) & 1u) << (log2n - 1 - b);
        m_reverse[size_t(k)] = r;
    }
    m_scratch.resize(size_t(2 * n));
    m_nyquistOut.resize(size_t(2 * n));
    m_zeroOut.resize(size_t(2 * n));
}

void KyWaterFft::transform(float* v) const {
    const int32_t n = m_n;
    for (int32_t k = 0; k < n; ++k) {
        const int32_t r = int32_t(m_reverse[size_t(k)]);
        // Swaps each pair once; a second swap would undo it.
        if (r > k) {
            std::swap(v[2 * k], v[2 * r]);
            std::swap(v[2 * k + 1], v[2 * r + 1]);
        }
    }
    // step picks the twiddles for each block size out of the one table: for n = 8 and half = 2 it
    // is 2, giving entries 0 and 2.
    for (int32_t half = 1, step = n / 2; half < n; half *= 2, step /= 2) {
        for (int32_t start = 0; start < n; start += 2 * half) {
            for (int32_t j = 0; j < half; ++j) {
                const float wr = m_twiddles[size_t(2 * j * step)], wi = m_twiddles[size_t(2 * j * step + 1)];
                float* a = v + 2 * (start + j);
                float* b = v + 2 * (start + j + half);
                const float tr = b[0] * wr - b[1] * wi, ti = b[0] * wi + b[1] * wr;
                b[0] = a[0] - tr;
                b[1] = a[1] - ti;
                a[0] += tr;
                a[1] += ti;
            }
        }
    }
}

void KyWaterFft::inverseReal2d(float* spectrum, const float* nyquist) {
    const int32_t n = m_n, half = n / 2;
    float* s = m_scratch.data();
    // Along fy, one column fx at a time; column 0 is kept aside because the
    // row pass folds its imaginary part into the Nyquist slot.
    for (int32_t fx = 0; fx < half; ++fx) {
        for (int32_t fy = 0; fy < n; ++fy) {
            s[2 * fy] = spectrum[2 * (fy * half + fx)];
            s[2 * fy + 1] = spectrum[2 * (fy * half + fx) + 1];
        }
        transform(s);
        if (fx == 0) {
            std::memcpy(m_zeroOut.data(), s, sizeof(float) * size_t(2 * n));
            continue;
        }
        for (int32_t y = 0; y < n; ++y) {
            spectrum[2 * (y * half + fx)] = s[2 * y];
            spectrum[2 * (y * half + fx) + 1] = s[2 * y + 1];
        }
    }
    std::memcpy(m_nyquistOut.data(), nyquist, sizeof(float) * size_t(2 * n));
    transform(m_nyquistOut.data());

    // Along fx, one row y at a time: the real part of a full-length transform
    // whose frequencies above n/2 are zero.
    for (int32_t y = 0; y < n; ++y) {
        float* row = spectrum + y * n;
        // Frequencies 0 and n/2 have no mirror partner, while each one between stands for a
        // conjugate pair. Taking the real part yields half of such a pair, so these two are halved
        // as well and the row comes out at half the full sum.
        s[0] = 0.5f * m_zeroOut[size_t(2 * y)];
        s[1] = 0.0f;
        for (int32_t fx = 1; fx < half; ++fx) {
            s[2 * fx] = row[2 * fx];
            s[2 * fx + 1] = row[2 * fx + 1];
        }
        s[2 * half] = 0.5f * (m_nyquistOut[size_t(2 * y)] - m_zeroOut[size_t(2 * y + 1)]);
        s[2 * half + 1] = 0.0f;
        // The previous transform filled the whole scratch array, so the upper frequencies must be
        // cleared again for each row.
        std::memset(s + 2 * half + 2, 0, sizeof(float) * size_t(2 * n - 2 * half - 2));
        transform(s);
        for (int32_t x = 0; x < n; ++x) row[x] = s[2 * x];
    }
}
