// The real inverse transform over a half spectrum against a direct
// evaluation of its defining sum, on random data.
#include "KyRand.h"
#include "KyWaterFft.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// R(x, y) summed term by term in double precision.
std::vector<double> directInverse(int n, const std::vector<float>& spectrum, const std::vector<float>& nyquist) {
    // Each row of the spectrum holds columns 0 to half - 1 as interleaved pairs, so n rows take n
    // * half * 2 = n * n floats, exactly the size of the real output.
    const int half = n / 2;
    const double pi = 3.14159265358979323846;
    std::vector<double> out(size_t(n * n));
    for (int y = 0; y < n; ++y) {
        // Column 0 is summed over fy into s0, the Nyquist column into sn. The imaginary part of sn
        // does not enter the result, so it is not summed.
        double s0re = 0, s0im = 0, snre = 0;
        for (int fy = 0; fy < n; ++fy) {
            const double a = -2.0 * pi * fy * y / n;
            const double re = spectrum[size_t(2 * (fy * half))], im = spectrum[size_t(2 * (fy * half) + 1)];
            s0re += re * std::cos(a) - im * std::sin(a);
            s0im += re * std::sin(a) + im * std::cos(a);
            snre += nyquist[size_t(2 * fy)] * std::cos(a) - nyquist[size_t(2 * fy + 1)] * std::sin(a);
        }
        for (int x = 0; x < n; ++x) {
            const double sign = (x & 1) ? -1.0 : 1.0;
            // Column 0 and the Nyquist column weigh one half, the columns between them one. At
            // column n / 2 the factor along x is (-1)^x, which is why snre alternates; the
            // imaginary sum of column 0 takes the same alternating sign.
            double r = 0.5 * s0re + 0.5 * sign * (snre - s0im);
            for (int fx = 1; fx < half; ++fx)
                for (int fy = 0; fy < n; ++fy) {
                    const double a = -2.0 * pi * double(fx * x + fy * y) / n;
                    const size_t i = size_t(2 * (fy * half + fx));
                    r += spectrum[i] * std::cos(a) - spectrum[i + 1] * std::sin(a);
                }
            out[size_t(y * n + x)] = r;
        }
    }
    return out;
}

TEST(WaterFftTest, InverseMatchesTheDirectSumOnRandomData) {
    constexpr int kLog2 = 3, kN = 1 << kLog2;
    KyWaterFft fft(kLog2);
    ASSERT_EQ(fft.getSize(), kN);
    KyRand rand(1234);
    // Without a Nyquist column (as the ocean code feeds it) and with one.
    for (bool withNyquist : {false, true}) {
        SCOPED_TRACE(withNyquist);
        std::vector<float> spectrum(size_t(kN * kN)), nyquist(size_t(2 * kN), 0.0f);
        for (float& v : spectrum) v = rand.range(-1.0f, 1.0f);
        if (withNyquist)
            for (float& v : nyquist) v = rand.range(-1.0f, 1.0f);
        const std::vector<double> want = directInverse(kN, spectrum, nyquist);
        const std::vector<float> nyquistBefore = nyquist;
        // Transforms in place: the real values overwrite the spectrum, so the direct sum has to be
        // taken before this call.
        fft.inverseReal2d(spectrum.data(), nyquist.data());
        for (int i = 0; i < kN * kN; ++i) EXPECT_NEAR(spectrum[size_t(i)], want[size_t(i)], 1e-4) << i;
        EXPECT_EQ(nyquist, nyquistBefore);
    }
}

}  // namespace
