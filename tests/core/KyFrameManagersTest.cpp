/*
 * Checks that draw handlers and services can be replaced, removed or finished while their manager
 * is running them. Draw handlers are keyed by owner address and run on draw(). Services belong to
 * the service manager and are run by the tick manager's tick until they return false, when they
 * are deleted.
 */
#include "KyDrawManager.h"
#include "KyFakeSys.h"
#include "KyServiceManager.h"
#include "KyTickManager.h"

#include <gtest/gtest.h>

#include <vector>

TEST(KyDrawManager, ReplaceRemoveAndRemovalDuringDraw) {
    KyDrawManager* dm = KyDrawManager::create();
    std::vector<int> calls(5, 0);
    int owners[5];
    for (int i = 0; i < 5; ++i) dm->registerHandler(&owners[i], [&calls, i] { ++calls[i]; });
    dm->registerHandler(&owners[0], [&calls] { calls[0] += 10; });  // replaces
    dm->unregisterHandler(&calls);                                  // unknown owner: nothing
    // The lowest-address owner removes every other one while drawing.
    int* lowest = &owners[0];
    bool once = false;
    dm->registerHandler(lowest, [&] {
        calls[0] += 10;
        if (once) return;
        once = true;
        for (int i = 1; i < 5; ++i) dm->unregisterHandler(&owners[i]);
        // Added during a draw, this handler first runs in the next one, so calls[4] is 0 now and
        // 100 later.
        dm->registerHandler(&owners[4], [&calls] { calls[4] += 100; });
    });
    dm->draw();
    EXPECT_EQ(calls[0], 10);
    for (int i = 1; i < 4; ++i) EXPECT_EQ(calls[i], 0) << i;
    EXPECT_EQ(calls[4], 0);
    // Owner 0 and the newly registered owner 4 are left.
    EXPECT_EQ(dm->getHandlerCount(), 2u);
    dm->draw();
    EXPECT_EQ(calls[4], 100);
    EXPECT_EQ(calls[0], 20);
    dm->resetInstance();
    delete dm;
}

namespace {
struct CountingService : KyService {
    CountingService(int& ticks, int life) : ticks(ticks), life(life) {}
    // Counts the call first, then uses up one life: with life 3 it returns true, true, false, so
    // it runs three times.
    bool tick(float) override { return ++ticks, --life > 0; }
    int& ticks;
    int life;
};
}  // namespace

TEST(KyServiceManager, FinishedServiceIsDeletedAndNextStillTicks) {
    KyFakeSys sys;
    KyTickManager* tm = KyTickManager::create();
    tm->init();
    KyServiceManager* sm = KyServiceManager::create();
    sm->init();
    int a = 0, b = 0, c = 0;
    sm->addService(new CountingService(a, 1));
    sm->addService(new CountingService(b, 3));
    sm->addParticleService(new CountingService(c, 2));
    tm->tick();
    EXPECT_EQ(sm->getServiceCount(), 1);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
    tm->tick();
    tm->tick();
    tm->tick();
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 3);
    EXPECT_EQ(c, 2);
    EXPECT_EQ(sm->getServiceCount(), 0);
    EXPECT_EQ(sm->getParticleServiceCount(), 0);
    // Five lives and no further tick, so release has to delete an unfinished service.
    sm->addService(new CountingService(a, 5));
    sm->release();  // deletes what is left
    EXPECT_EQ(sm->getServiceCount(), 0);
    sm->resetInstance();
    delete sm;
    tm->resetInstance();
    delete tm;
}
