/*
 * Tests the random generator against a second model written in 64-bit arithmetic, and against
 * twins: two generators with the same seed must agree draw for draw. Comparing the next rand() of
 * a twin also shows how many steps a helper used, since one step too many or too few shifts the
 * rest of the sequence. The statistical tests use fixed seeds, so their results do not vary
 * between runs.
 */
#include "KyRand.h"
#include "KySys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

namespace {
// Independent model of the generator in 64-bit arithmetic: seed with the top
// bit set, reduced modulo 2^31 - 1, then plain multiplication.
class ReferenceRand {
public:
    explicit ReferenceRand(int32_t seed) {
        // The top bit makes s negative, and % keeps that sign, so kM is added before reducing
        // again to get 0 to kM - 1. Seed 2 becomes -2147483646, which gives state 1.
        int64_t s = int32_t(uint32_t(seed) | 0x80000000u);
        m_state = ((s % kM) + kM) % kM;
        // Eight steps are thrown away, then the table is filled from the top down, so m_last
        // starts as the newest value. Changing either order changes each sequence.
        for (int i = 0; i < 8; ++i) step();
        for (int i = 31; i >= 0; --i) m_table[i] = step();
        m_last = m_table[0];
    }
    // The state stays below 2^31, so the product fits easily in 64 bits.
    int64_t step() { return m_state = m_state * 16807 % kM; }
    float rand() {
        step();
        // The previous output, not the new state, picks the slot. Being below 2^31, it gives 0 to
        // 31 after the shift. The slot's value goes out and the new state takes its place.
        int j = int(m_last >> 26);
        m_last = m_table[j];
        m_table[j] = m_state;
        // Values near kM round up to 2^31 as a float, which would give exactly 1.0; the cap keeps
        // the draw below one.
        return std::min(float(m_last) * 4.656612873077393e-10f, 0.99999988f);
    }
    static constexpr int64_t kM = 2147483647;

private:
    int64_t m_state;
    int64_t m_last;
    int64_t m_table[32];
};

// Gives out a counter value set by the test, so the seed taken from it is known beforehand.
class FixedCounterSys : public KySys {
public:
    static constexpr const char* kComponentName = "FixedCounterSys";
    uint64_t getPerformanceCounter() const override { return counter; }
    void resetInstance() override {}
    const char* getComponentName() const override { return kComponentName; }
    uint64_t counter = 0;
};
}  // namespace

TEST(KyRand, ReferenceModelIsTheMinimalStandard) {
    // The published check value: 10000 steps from state 1.
    int64_t s = 1;
    for (int i = 0; i < 10000; ++i) s = s * 16807 % ReferenceRand::kM;
    EXPECT_EQ(s, 1043618065);
}

TEST(KyRand, MatchesReferenceBitForBit) {
    // Seeds 1 and 0x80000001 are left out because the model has no substitute for them: its state
    // would be 0 and stay 0.
    const int32_t seeds[] = {2, 12345, -1, INT_MAX, INT_MIN, 0x7ffffffe, 0x40000000, 987654321};
    for (int32_t seed : seeds) {
        SCOPED_TRACE(seed);
        KyRand r(seed);
        ReferenceRand ref(seed);
        for (int i = 0; i < 2000; ++i) ASSERT_EQ(r.rand(), ref.rand()) << "draw " << i;
    }
}

TEST(KyRand, DegenerateSeedsDoNotStick) {
    // Seeds 1 and 0x80000001 give a state that is 0 mod 2^31 - 1 after the
    // top bit is set; they get one fixed substitute.
    KyRand a(1), b(int32_t(0x80000001u)), c(2);
    bool anyNonZero = false;
    for (int i = 0; i < 100; ++i) {
        float v = a.rand();
        EXPECT_EQ(v, b.rand());
        anyNonZero |= v != 0.0f;
    }
    EXPECT_TRUE(anyNonZero);
    KyRand g(1);
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(std::isfinite(g.gaussian()));
    // Fixed substitute: the same on every run and machine.
    KyRand first(1), again(1);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(first.rand(), again.rand());
    EXPECT_NE(KyRand(1).rand(), c.rand());
}

TEST(KyRand, SameSeedSameSequenceOfEveryHelper) {
    KyRand a(424242), b(424242);
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(a.rand(), b.rand());
        EXPECT_EQ(a.range(-2.0f, 5.0f), b.range(-2.0f, 5.0f));
        EXPECT_EQ(a.range(-7, 13), b.range(-7, 13));
        EXPECT_EQ(a.randomUnitVector(), b.randomUnitVector());
        EXPECT_EQ(a.gaussian(), b.gaussian());
        int pa[9], pb[9];
        a.createShuffleArray(9, pa);
        b.createShuffleArray(9, pb);
        EXPECT_TRUE(std::equal(pa, pa + 9, pb));
    }
    a.reseed(424242);
    KyRand c(424242);
    EXPECT_EQ(a.rand(), c.rand());
}

TEST(KyRand, IntRangeEdges) {
    KyRand r(99);
    struct Case {
        int min, max, lo, hi;
    };
    // The upper bound is exclusive, so 0..10 gives 0 to 9. An equal or reversed range gives min,
    // as 5..3 gives 5.
    const Case cases[] = {{5, 5, 5, 5}, {5, 3, 5, 5}, {0, 1, 0, 0}, {0, 10, 0, 9}, {-3, 3, -3, 2}, {-10, -8, -10, -9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.min << ".." << c.max);
        std::vector<int> hits(c.hi - c.lo + 1, 0);
        for (int i = 0; i < 2000; ++i) {
            int v = r.range(c.min, c.max);
            ASSERT_GE(v, c.lo);
            ASSERT_LE(v, c.hi);
            ++hits[v - c.lo];
        }
        for (int h : hits) EXPECT_GT(h, 0);
    }
    // Extreme bounds do not overflow.
    for (int i = 0; i < 100; ++i) {
        // The width of this range is 2^32 - 1, which does not fit in a signed int.
        int v = r.range(INT_MIN, INT_MAX);
        EXPECT_LT(v, INT_MAX);
    }
}

TEST(KyRand, FloatRangeAndUnitInterval) {
    KyRand r(7);
    float hi = 0.0f;
    for (int i = 0; i < 100000; ++i) {
        float v = r.rand();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 0.99999988f);
        hi = std::max(hi, v);
    }
    EXPECT_GT(hi, 0.999f);
    KyRand a(7), b(7);
    // The result must equal min + draw * (max - min) exactly; a draw of 0.25 would give 2.5.
    EXPECT_EQ(a.range(2.0f, 4.0f), 2.0f + b.rand() * 2.0f);
}

TEST(KyRand, DrawCounts) {
    // Each helper consumes a fixed number of steps: check by the next rand of
    // a twin that made plain draws.
    struct Case {
        int draws;
        void (*use)(KyRand&);
    };
    const Case cases[] = {
        {1, [](KyRand& r) { r.range(0, 10); }},
        {1, [](KyRand& r) { r.range(0.0f, 1.0f); }},
        {2, [](KyRand& r) { r.randomUnitVector(); }},
        {0, [](KyRand& r) { int a[1]; r.createShuffleArray(0, a); }},
        {0, [](KyRand& r) { int a[1] = {7}; r.createShuffleArray(1, a); }},
        {11, [](KyRand& r) { int a[12]; r.createShuffleArray(12, a); }},
    };
    for (const Case& c : cases) {
        KyRand used(31337), twin(31337);
        c.use(used);
        for (int i = 0; i < c.draws; ++i) twin.rand();
        EXPECT_EQ(used.rand(), twin.rand()) << "expected " << c.draws << " draws";
    }
    int one[1] = {7};
    KyRand r(5);
    // With one entry nothing is drawn, but the array is still written: the 7 becomes index 0.
    r.createShuffleArray(1, one);
    EXPECT_EQ(one[0], 0);
}

TEST(KyRand, ShuffleIsAPermutation) {
    KyRand r(2024);
    for (int count : {2, 3, 10, 32}) {
        // The -1 fill shows up any slot the shuffle leaves unwritten, since it would sort to the
        // front.
        std::vector<int> items(count, -1);
        r.createShuffleArray(count, items.data());
        std::vector<int> sorted = items;
        std::sort(sorted.begin(), sorted.end());
        for (int i = 0; i < count; ++i) EXPECT_EQ(sorted[i], i);
    }
}

TEST(KyRand, GaussianCacheAndStatistics) {
    // The second call returns the cached value without drawing.
    KyRand a(555), b(555);
    a.gaussian();
    b.gaussian();
    float cached = a.gaussian();
    EXPECT_EQ(a.rand(), b.rand());

    // A cached value survives a reseed.
    KyRand c(555);
    c.gaussian();
    c.reseed(7);
    // The cached value belongs to seed 555 though the generator now runs on 7. Generators reseeded
    // alike can therefore differ in their next gaussian if one still has a value cached.
    EXPECT_EQ(c.gaussian(), cached);
    EXPECT_EQ(c.rand(), KyRand(7).rand());

    KyRand s(1234);
    double sum = 0, sumSq = 0;
    const int n = 20000;
    for (int i = 0; i < n; ++i) {
        double g = s.gaussian();
        sum += g;
        sumSq += g * g;
    }
    // The mean of 20000 normal draws strays by about 1 / sqrt(20000) = 0.007, so 0.05 leaves ample
    // room.
    EXPECT_NEAR(sum / n, 0.0, 0.05);
    EXPECT_NEAR(sumSq / n, 1.0, 0.05);
}

TEST(KyRand, UnitVectorsAreUnitAndSpread) {
    KyRand r(8);
    KyVector3 mean;
    for (int i = 0; i < 5000; ++i) {
        KyVector3 v = r.randomUnitVector();
        ASSERT_NEAR(v.length(), 1.0f, 1e-5f);
        mean += v;
    }
    mean /= 5000.0f;
    // For evenly spread directions the mean's length is about 1 / sqrt(5000) = 0.014.
    EXPECT_LT(mean.length(), 0.05f);
}

TEST(KyRand, SeedZeroUsesTheSystemCounter) {
    FixedCounterSys sys;
    sys.counter = (uint64_t(5) << 32) | 7u;  // high + low = 12
    KyRand fromClock(0), fixed(12);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(fromClock.rand(), fixed.rand());
    // The program-wide generators are distinct objects.
    EXPECT_NE(&KyRand::global(), &KyRand::netGame());
    // This generator is shared by the whole program, so it keeps its new seed after the test ends.
    KyRand::netGame().reseed(77);
    KyRand peer(77);
    EXPECT_EQ(KyRand::netGame().rand(), peer.rand());
}

TEST(KyRand, MakePermutationSwapsEachEntryWithOneDrawnFromTheRest) {
    for (const int count : {0, 1, 2, 7}) {
        KyRand used(2024), twin(2024);
        // The old entry must be gone afterwards, even for count 0, where the expected list is
        // empty.
        std::vector<int> out = {42};
        used.makePermutation(count, out);
        // The same swaps by hand from the twin's draws.
        std::vector<int> expected;
        for (int i = 0; i < count; ++i) expected.push_back(i);
        // The draw is scaled by the full count and then wrapped to the entries left. For count 7,
        // i = 5 and a draw of 0.9, int(6.3) = 6 and 6 % 2 = 0, so entry 5 stays where it is.
        for (int i = 0; i + 1 < count; ++i)
            std::swap(expected[size_t(i)], expected[size_t(i + int(twin.rand() * float(count)) % (count - i))]);
        EXPECT_EQ(out, expected) << count;
        // count - 1 draws, none for an empty or single list.
        EXPECT_EQ(used.rand(), twin.rand()) << count;
    }
}
