#include "KyRand.h"

#include "KyFastTrig.h"
#include "KySys.h"

#include <cmath>
#include <ctime>

namespace {
constexpr int32_t kModulus = 2147483647;  // 2^31 - 1
constexpr int32_t kQuotient = 127773;     // modulus / 16807

// State used in place of one that is 0 modulo 2^31 - 1 after the top bit is
// set (seeds 1 and 0x80000001): such a state is a fixed point of the step and
// would yield 0 for ever. Every non-zero residue is some seed's start, so the
// substitute is an arbitrary constant, away from the small seeds; every peer
// uses the same value.
constexpr int32_t kDegenerateSeedState = 843314861;

uint64_t performanceCounter() {
    if (KySys* sys = KySys::instance()) return sys->getPerformanceCounter();
    timespec ts;
    if (clock_gettime(CLOCK_MONOTONIC, &ts) != 0) return 0;
    return uint64_t(ts.tv_sec) * 1000000000ull + uint64_t(ts.tv_nsec);
}
}  // namespace

KyRand::KyRand(int32_t seed) { reseed(seed); }

void KyRand::step() {
    // Wrapping 32-bit arithmetic; for states in [1, 2^31 - 2] this is exactly
    // state * 16807 mod (2^31 - 1).
    int32_t k = m_state / kQuotient;
    m_state = int32_t(uint32_t(m_state) * 16807u - uint32_t(k) * uint32_t(kModulus));
    if (m_state < 0) m_state += kModulus;
}

void KyRand::reseed(int32_t seed) {
    m_state = seed;
    if (seed == 0) {
        uint64_t counter = performanceCounter();
        m_state = int32_t(uint32_t(counter >> 32) + uint32_t(counter));
    }
    m_state = int32_t(uint32_t(m_state) | 0x80000000u);
    if (m_state % kModulus == 0) m_state = kDegenerateSeedState;
    for (int i = 0; i < 8; ++i) step();
    for (int i = kTableSize - 1; i >= 0; --i) {
        step();
        m_table[i] = m_state;
    }
    m_last = m_table[0];
}

float KyRand::rand() {
    step();
    int j = m_last / (1 << 26);
    m_last = m_table[j];
    m_table[j] = m_state;
    float v = float(m_last) * 4.656612873077393e-10f;  // 2^-31
    return v < 0.99999988f ? v : 0.99999988f;
}

float KyRand::range(float min, float max) { return min + rand() * (max - min); }

int KyRand::range(int min, int max) {
    float v = rand() * float(int64_t(max) - int64_t(min)) + float(min);
    // v is a float within about 2^32 of zero, so the int64 conversion is exact.
    int64_t n = int64_t(std::floor(v));
    if (n > int64_t(max) - 1) n = int64_t(max) - 1;
    if (n < min) n = min;
    return int(n);
}

KyVector3 KyRand::randomUnitVector() {
    float z = 2.0f * rand() - 1.0f;
    KySinCos sc = fastSinCos(rand() * 6.2831855f);
    float r = std::sqrt(1.0f - z * z);
    return {sc.cos * r, sc.sin * r, z};
}

float KyRand::gaussian() {
    if (m_hasCachedGaussian) {
        m_hasCachedGaussian = 0;
        return m_cachedGaussian;
    }
    float v1, v2, s;
    do {
        v1 = 2.0f * rand() - 1.0f;
        v2 = 2.0f * rand() - 1.0f;
        s = v1 * v1 + v2 * v2;
    } while (!(s < 1.0f) || s == 0.0f);
    float f = std::sqrt(-2.0f * std::log(s) / s);
    m_cachedGaussian = v1 * f;
    m_hasCachedGaussian = 1;
    return v2 * f;
}

void KyRand::createShuffleArray(int count, int* items) {
    for (int k = 0; k < count; ++k) items[k] = k;
    for (int i = 0; i < count - 1; ++i) {
        int k = int(rand() * float(count)) % (count - i) + i;
        int t = items[i];
        items[i] = items[k];
        items[k] = t;
    }
}

void KyRand::makePermutation(int count, std::vector<int>& out) {
    out.clear();
    if (count <= 0) return;
    out.resize(size_t(count));
    createShuffleArray(count, out.data());
}

KyRand& KyRand::global() {
    static KyRand generator;
    return generator;
}

KyRand& KyRand::netGame() {
    static KyRand generator;
    return generator;
}
