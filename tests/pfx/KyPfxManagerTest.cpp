// The pool of fire-and-forget effects: handles and their generations, the
// pool running out, effects going back by themselves, and what the draw
// component shows meanwhile.
#include "Ky3dDrawComponent.h"
#include "Ky3dDrawManager.h"
#include "KyPfxManager.h"
#include "KyPfxQuadTestFixture.h"

#include <gtest/gtest.h>

// Gives the tests a manager with its default pool and one short effect, "S", loaded and ready to
// be created by name.
class KyPfxManagerTest : public KyPfxQuadTestFixture {
protected:
    void SetUp() override {
        KyPfxQuadTestFixture::SetUp();
        m_draws.create();
        m_manager.create();
        ASSERT_TRUE(m_manager->init());
        // Three particles living 0.22 s; the effect stops 0.1 s after its start
        // once they are gone.
        m_pfx->releaseSystemInstance(
            make(quadPattern("", process("Burst", "KyPfxEmitQuadFountainBurst",
                                         R"("Particle Count": 3, "Min Lifespan": 0.22, "Max Lifespan": 0.22)")),
                 R"("Duration": 0.1)"));
        // make and the base SetUp report failures without stopping this function, so a broken
        // setup is caught here before a test runs on it.
        ASSERT_FALSE(HasFailure());
    }
    // The effect manager goes before the draw manager, and both before the base fixture, the
    // reverse of SetUp.
    void TearDown() override {
        m_manager.reset();
        m_draws.reset();
        KyPfxQuadTestFixture::TearDown();
    }
    // Creates an effect and starts it, as a caller of the pool has to. When creation fails the
    // handle is 0, getEntity gives null for it, and the start is skipped.
    uint32_t fire() {
        const uint32_t handle = m_manager->createEntity("S");
        if (KyPfxEntity* e = m_manager->getEntity(handle)) e->getSystemInstance()->start();
        return handle;
    }

    KyScopedComponent<Ky3dDrawManager> m_draws;
    KyScopedComponent<KyPfxManager> m_manager;
};

TEST_F(KyPfxManagerTest, TheFirstHandleIsTheLastSlotAtGenerationTwo) {
    // A handle keeps the slot index in its low bits and the generation above them. 64 slots need 6
    // bits, hence mask 63 and shift 6; the 26 bits left of 32 give a largest generation of 2^26 -
    // 1 = 67108863.
    EXPECT_EQ(m_manager->getIndexMask(), 63u);
    EXPECT_EQ(m_manager->getGenerationShift(), 6u);
    EXPECT_EQ(m_manager->getMaxGeneration(), 67108863u);
    const uint32_t handle = m_manager->createEntity("S");
    // (2 x 64) + 63 = 191. No valid handle is 0, because generations start at 2, so 0 can mean
    // failure.
    EXPECT_EQ(handle, (2u << 6) + 63u);
    KyPfxEntity* e = m_manager->getEntity(handle);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->getSlotIndex(), 63);
    ASSERT_NE(e->getSystemInstance(), nullptr);
    EXPECT_EQ(e->getSystemInstance()->getState(), KyPfxSystemInstance::kIdle) << "the caller starts it";
    EXPECT_FALSE(e->getDrawComponent().reflect);
    EXPECT_FALSE(e->getDrawComponent().shadow) << "both off when handed out";
    EXPECT_EQ(m_manager->getEntity(0), nullptr);
    // Adding 64 leaves the slot bits at 63 and raises the generation to 3. The slot is in use, yet
    // the lookup must refuse it because the generations differ.
    EXPECT_EQ(m_manager->getEntity(handle + (1u << 6)), nullptr) << "another generation";
}

TEST_F(KyPfxManagerTest, AFinishedEffectGoesBackAndItsHandleStaysStaleWhenTheSlotIsHandedOutAgain) {
    const uint32_t first = fire();
    ASSERT_NE(m_manager->getEntity(first), nullptr);
    // The reference stays usable after the effect ends, because the entity goes back to the pool
    // and is not destroyed. Its draw component is read again below.
    KyPfxEntity& entity = *m_manager->getEntity(first);
    m_manager->tick(0.05f);
    EXPECT_TRUE(entity.getDrawComponent().isRegistered()) << "shown while particles live";
    EXPECT_EQ(entity.getDrawComponent().getBounds().min, entity.getSystemInstance()->getAabb().min);
    int ticks = 1;
    // The limit of 100 keeps the test from hanging if the effect never ends.
    while (m_manager->getActiveCount() > 0 && ticks < 100) {
        m_manager->tick(0.05f);
        ++ticks;
    }
    // The particles are born in the first tick and age from the second on: 0.2 s after five ticks,
    // still under 0.22, and 0.25 s after the sixth.
    EXPECT_EQ(ticks, 6) << "stopping at 0.1 s, its particles gone at 0.3 s, back in that tick";
    EXPECT_EQ(m_manager->getEntity(first), nullptr);
    EXPECT_FALSE(entity.getDrawComponent().isRegistered());
    EXPECT_EQ(m_pfx->getResources().getUsedCount(KyPfxResources::kSystems), 0) << "its instance went back too";

    const uint32_t second = fire();
    ASSERT_NE(m_manager->getEntity(second), nullptr);
    EXPECT_EQ(m_manager->getEntity(second), &entity) << "the same slot, handed out again";
    // The slot is the same and the generation one higher: 191 becomes 255.
    EXPECT_EQ(second, first + (1u << 6));
    EXPECT_EQ(m_manager->getEntity(first), nullptr) << "the old handle stays stale";
}

TEST_F(KyPfxManagerTest, ThePoolRunsOutAtSixtyFourUntilAnEffectEnds) {
    std::vector<uint32_t> handles;
    for (int i = 0; i < 64; ++i) handles.push_back(fire());
    for (uint32_t h : handles) ASSERT_NE(h, 0u);
    EXPECT_EQ(m_manager->createEntity("S"), 0u) << "the 65th";
    // An empty pool is noticed before a system instance is made, so a refused creation leaks none.
    EXPECT_EQ(m_pfx->getResources().getUsedCount(KyPfxResources::kSystems), 64) << "no instance made for it";
    // Ending one effect is not enough to free its slot; the manager's tick below collects it. The
    // other 63 are only 0.01 s old by then and stay.
    m_manager->getEntity(handles[10])->getSystemInstance()->stop(true);
    m_manager->tick(0.01f);
    EXPECT_EQ(m_manager->getActiveCount(), 63);
    EXPECT_NE(m_manager->createEntity("S"), 0u) << "one ended: the next one succeeds";
}

TEST_F(KyPfxManagerTest, AFailedCreationKeepsTheEntityFreeAndReleaseAllEmptiesThePool) {
    EXPECT_EQ(m_manager->createEntity("Nothing"), 0u);
    EXPECT_EQ(m_manager->createEntity(""), 0u);
    // Neither failed call may take an entity out of the pool for good.
    EXPECT_EQ(m_manager->getFreeCount(), 64);
    const uint32_t a = fire();
    // This one is left unstarted. It counts as active from its creation, and releaseAllEntities
    // has to take it back as well.
    const uint32_t b = m_manager->createEntity("S");
    EXPECT_EQ(m_manager->getActiveCount(), 2);
    m_manager->releaseAllEntities();
    EXPECT_EQ(m_manager->getActiveCount(), 0);
    EXPECT_EQ(m_manager->getEntity(a), nullptr);
    EXPECT_EQ(m_manager->getEntity(b), nullptr);
    EXPECT_EQ(m_pfx->getResources().getUsedCount(KyPfxResources::kSystems), 0);
    // An effect never started is idle, and goes back at the first tick.
    const uint32_t idle = m_manager->createEntity("S");
    m_manager->tick(0.01f);
    EXPECT_EQ(m_manager->getEntity(idle), nullptr);
}

TEST_F(KyPfxManagerTest, SmallerPoolsNumberTheirSlotsAndGenerationsFromTheirOwnMask) {
    // The mask is the smallest 2^n - 1 that covers the last slot index. With 5 slots the last
    // index is 4, so the mask is 7, the shift 3 and the first handle 2 x 8 + 4 = 20. With 65 it is
    // 2 x 128 + 64 = 320. A single slot needs no index bits, so its handle is the generation
    // alone, 2.
    const struct {
        int32_t count;
        uint32_t mask, shift, first;
    } cases[] = {{1, 0u, 0u, 2u}, {5, 7u, 3u, (2u << 3) + 4u}, {65, 127u, 7u, (2u << 7) + 64u}};
    for (const auto& c : cases) {
        // The effect created in the previous round is still active and has to go back before the
        // pool is resized.
        m_manager->releaseAllEntities();
        m_manager->setPoolSize(c.count);
        EXPECT_EQ(m_manager->getIndexMask(), c.mask) << c.count;
        EXPECT_EQ(m_manager->getGenerationShift(), c.shift) << c.count;
        // Generation 2 comes up again in every round, so resizing the pool starts the generations
        // anew.
        EXPECT_EQ(m_manager->createEntity("S"), c.first) << c.count;
    }
}
