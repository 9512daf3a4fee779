#pragma once
// Real inverse 2D FFT over a half spectrum, sized once for an n × n grid
// (n a power of two, at least 2). The ocean texture and the ocean waves
// share it.
//
// Input layout: `spectrum` holds n rows (frequency fy) of n/2 complex values
// (re, im) for the frequencies fx = 0 … n/2 − 1; `nyquist` holds the
// frequency fx = n/2 of every row, n complex values. The result replaces
// `spectrum` with n × n reals, R(x, y) at y·n + x:
//
//   R(x, y) = ½·Re S0(y) + ½·(−1)^x·(Re SN(y) − Im S0(y))
//             + Σ_{fx=1}^{n/2−1} Re Σ_{fy} H(fx, fy)·e^(−2πi(fx·x + fy·y)/n)
//
// with Sf(y) = Σ_{fy} H(f, fy)·e^(−2πi·fy·y/n) and N = n/2. The sums are not
// divided by n². With a zero Nyquist array this is the classic in-place real
// transform over a half spectrum whose column 0 need not be conjugate
// symmetric: its imaginary part lands at the highest x frequency.
//
// Not thread safe: the transform uses the object's scratch rows.
#include <cstdint>
#include <vector>

class KyWaterFft {
public:
    explicit KyWaterFft(int32_t log2n);

    int32_t getSize() const { return m_n; }
    // `nyquist` is only read.
    void inverseReal2d(float* spectrum, const float* nyquist);

private:
    // In place over n complex values: X[k] = Σ_j x[j]·e^(−2πi·jk/n).
    void transform(float* values) const;

    int32_t m_n = 0;
    std::vector<float> m_twiddles;    // n/2 complex e^(−2πik/n)
    std::vector<uint32_t> m_reverse;  // bit-reversed index of each k
    std::vector<float> m_scratch;     // one column or row of n complex
    std::vector<float> m_nyquistOut;  // SN(y), n complex
    std::vector<float> m_zeroOut;     // S0(y), n complex
};
