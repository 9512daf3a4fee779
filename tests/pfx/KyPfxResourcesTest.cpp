// The fixed pools: slot sizes, last-in-first-out reuse, exhaustion and
// classes too large for their slots.
#include "KyPfxResources.h"
#include "KyPfxTestClasses.h"

#include <gtest/gtest.h>

#include <vector>

// Drives `KyPfxResources` directly, without the effects component around it. A pool set is
// configured first. Slots are then taken and given back, and the results are read from free
// counts, slot addresses and the list of systems in use. Running out of slots or asking for too
// large a class gives null rather than an error, so the tests compare pointers. The test patterns
// are reference counted and dropped with `removeRef`.
TEST(KyPfxResources, DefaultPoolsRoundTheirSlotsToSixteenBytes) {
    KyPfxResources pools;
    ASSERT_TRUE(pools.configure(KyPfxResources::Config()));
    const struct {
        KyPfxResources::Pool pool;
        int32_t count, slotSize;
    } cases[] = {{KyPfxResources::kSystems, 1024, 208},
                 {KyPfxResources::kPatterns, 2048, 160},
                 {KyPfxResources::kProcesses, 4096, 80},
                 {KyPfxResources::kParticles, 16384, 128}};
    for (const auto& c : cases) {
        EXPECT_EQ(pools.getCount(c.pool), c.count) << c.pool;
        EXPECT_EQ(pools.getFreeCount(c.pool), c.count) << c.pool;
        // Slot sizes are multiples of 16, so a class of 152 bytes needs a slot of 160 and one of
        // 72 bytes a slot of 80.
        EXPECT_EQ(pools.getSlotSize(c.pool), c.slotSize) << c.pool;
    }
    EXPECT_TRUE(pools.getSystemsInUse().isEmpty());
}

TEST(KyPfxResources, SlotsAreReusedLastInFirstOut) {
    KyPfxResources pools;
    KyPfxResources::Config config;
    // Three slots per pool let a fourth request reach exhaustion.
    config.pools = {{{3, 208}, {3, 152}, {3, 72}, {3, 128}}};
    ASSERT_TRUE(pools.configure(config));
    KyPfxTestPattern* pattern = new KyPfxTestPattern();

    // The free list is threaded in address order and popped at its tail.
    KyPfxParticle* first = pools.allocateParticle(pattern);
    KyPfxParticle* second = pools.allocateParticle(pattern);
    KyPfxParticle* third = pools.allocateParticle(pattern);
    ASSERT_TRUE(first && second && third);
    EXPECT_GT(first, second);
    EXPECT_GT(second, third);
    EXPECT_EQ(pools.allocateParticle(pattern), nullptr) << "the pool is exhausted";
    // The refused fourth request is not counted.
    EXPECT_EQ(pools.particlesCreatedThisFrame, 3);
    // `first` is freed last, so it lies at the tail of the free list and comes back before
    // `second`.
    pools.freeParticle(second);
    pools.freeParticle(first);
    EXPECT_EQ(pools.allocateParticle(pattern), first);
    EXPECT_EQ(pools.allocateParticle(pattern), second);

    KyPfxSystemInstance* a = pools.allocateSystemInstance(nullptr);
    KyPfxSystemInstance* b = pools.allocateSystemInstance(nullptr);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(pools.getSystemsInUse().getHead(), a);
    EXPECT_EQ(pools.getSystemsInUse().getTail(), b);
    EXPECT_EQ(pools.getSystemSlot(2), a) << "the last slot goes first";
    EXPECT_EQ(pools.getSystemSlot(0), nullptr);
    // The instance is given a matrix and a scale before it is freed, so that state left over in
    // the reused slot would show below.
    KyMatrix moved;
    moved.setTranslation(KyVector3(5.0f, 6.0f, 7.0f));
    a->setMatrix(moved);
    a->setScale(3.0f);
    pools.freeSystemInstance(a);
    EXPECT_EQ(pools.getSystemSlot(2), nullptr);
    EXPECT_EQ(pools.getSystemsInUse().getCount(), 1);
    KyPfxSystemInstance* again = pools.allocateSystemInstance(nullptr);
    EXPECT_EQ(again, a);
    EXPECT_EQ(again->getMatrix().getTranslation().x, 0.0f);
    EXPECT_FLOAT_EQ(again->getMatrix().m[0][0], 1.0f) << "a fresh instance starts from the identity";
    EXPECT_EQ(again->getSystem(), nullptr);
    EXPECT_EQ(again->getScale(), 1.0f);
    EXPECT_EQ(again->getState(), KyPfxSystemInstance::kIdle);

    std::vector<KyPfxPatternInstance*> patterns;
    while (KyPfxPatternInstance* p = pools.allocatePatternInstance(pattern)) patterns.push_back(p);
    EXPECT_EQ(patterns.size(), 3u);
    EXPECT_EQ(patterns[0]->getPattern(), pattern);
    pools.freePatternInstance(patterns[1]);
    EXPECT_EQ(pools.allocatePatternInstance(pattern), patterns[1]);
    pattern->removeRef();
}

TEST(KyPfxResources, ClassesLargerThanTheirSlotsGetNothing) {
    KyPfxResources pools;
    ASSERT_TRUE(pools.configure(KyPfxResources::Config()));
    KyPfxHugeTestPattern* huge = new KyPfxHugeTestPattern();
    EXPECT_EQ(pools.allocatePatternInstance(huge), nullptr);
    EXPECT_EQ(pools.getFreeCount(KyPfxResources::kPatterns), 2048);
    huge->removeRef();

    KyPfxResources::Config small;
    // 64 is already a multiple of 16, so rounding does not enlarge these slots.
    small.pools[KyPfxResources::kParticles] = {8, 64};  // below a particle record
    // A pool of no slots is a valid configuration; allocating from it gives null.
    small.pools[KyPfxResources::kSystems] = {0, 208};
    ASSERT_TRUE(pools.configure(small));
    KyPfxTestPattern* pattern = new KyPfxTestPattern();
    EXPECT_EQ(pools.allocateParticle(pattern), nullptr);
    EXPECT_EQ(pools.allocateSystemInstance(nullptr), nullptr);
    pattern->removeRef();

    KyPfxResources::Config broken;
    // A negative count fails the whole call. The other pools of `broken` keep their defaults, 1024
    // slots for systems, so the count of 0 below shows that no systems pool was built from it.
    broken.pools[KyPfxResources::kProcesses] = {-1, 72};
    EXPECT_FALSE(pools.configure(broken));
    EXPECT_EQ(pools.getCount(KyPfxResources::kSystems), 0);
}
