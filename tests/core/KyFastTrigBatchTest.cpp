// fastSinCos over a batch of angles (the loop the compiler vectorises) gives
// the same bits as one call at a time, and the same as the reduction's plain
// formula q = trunc(x/2pi +- 0.5), y = x - q*2pi: the bit-mask selects change
// the speed, never a result, for ordinary, huge and non-finite angles alike.
#include "KyFastTrig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

uint32_t fastTrigBits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof(u));
    return u;
}

// The reduction written with a branch, as it read before it was made
// branch-free.
KySinCos fastTrigReference(float x) {
    const float quotient = x * 0.15915494f + std::copysign(0.5f, x);
    float y = std::fabs(quotient) < 8388608.0f ? x - float(int(quotient)) * 6.2831855f : x * 0.0f;
    float sign = 1.0f;
    if (std::fabs(y) > 1.5707964f) {
        y = std::copysign(3.1415927f, y) - y;
        sign = -1.0f;
    }
    const float y2 = y * y;
    return {KyFastTrigDetail::sinPoly(y, y2), sign * KyFastTrigDetail::cosPoly(y2)};
}

__attribute__((noinline)) void fastTrigBatch(const float* __restrict a, float* __restrict s, float* __restrict c,
                                             int n) {
    for (int i = 0; i < n; ++i) {
        const KySinCos sc = fastSinCos(a[i]);
        s[i] = sc.sin;
        c[i] = sc.cos;
    }
}

TEST(KyFastTrigBatch, ABatchMatchesSingleCallsAndThePlainReductionBitForBit) {
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<float> angles = {0.0f, -0.0f, 1.5707964f, -1.5707964f, 3.1415927f, -3.1415927f, 6.2831855f,
                                 1000.25f, -4321.5f, 8388607.0f * 6.2831855f, 1e20f, -1e30f, inf, -inf,
                                 std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::denorm_min()};
    for (int i = 0; i < 997; ++i) angles.push_back(float(i) * 0.0731f - 36.0f);
    const int n = int(angles.size());
    std::vector<float> s(static_cast<size_t>(n)), c(static_cast<size_t>(n));
    fastTrigBatch(angles.data(), s.data(), c.data(), n);
    for (int i = 0; i < n; ++i) {
        const float x = angles[size_t(i)];
        const KySinCos one = fastSinCos(x), plain = fastTrigReference(x);
        if (std::isnan(plain.sin)) {
            EXPECT_TRUE(std::isnan(s[size_t(i)]) && std::isnan(one.sin)) << x;
            EXPECT_TRUE(std::isnan(c[size_t(i)]) && std::isnan(one.cos)) << x;
            continue;
        }
        EXPECT_EQ(fastTrigBits(s[size_t(i)]), fastTrigBits(one.sin)) << x;
        EXPECT_EQ(fastTrigBits(c[size_t(i)]), fastTrigBits(one.cos)) << x;
        EXPECT_EQ(fastTrigBits(one.sin), fastTrigBits(plain.sin)) << x;
        EXPECT_EQ(fastTrigBits(one.cos), fastTrigBits(plain.cos)) << x;
    }
}

}  // namespace
