/*
 * Tests which thread counts as the owner of a check, and that manager calls from a foreign thread
 * abort the process. Ownership starts with the constructing thread and moves only by rebind(). The
 * death tests run each forbidden call on a second thread and match the message naming the method.
 */
#include "KyFakeSys.h"
#include "KyFrameManagers.h"
#include "KyThreadCheck.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

TEST(KyThreadCheck, OwnerIsTheConstructingThreadUntilRebound) {
    KyThreadCheck check;
    EXPECT_TRUE(check.isOwnerThread());
    // The starting values are the opposite of what is expected, so a thread body that did nothing
    // would fail the test.
    bool ownerElsewhere = true, reboundThere = false;
    std::thread other([&] {
        ownerElsewhere = check.isOwnerThread();
        check.rebind();
        reboundThere = check.isOwnerThread();
    });
    // The join must come before the flags are read, as nothing else orders the two threads.
    other.join();
    EXPECT_FALSE(ownerElsewhere);
    EXPECT_TRUE(reboundThere);
    EXPECT_FALSE(check.isOwnerThread());
    // A copy belongs to the thread that made it.
    KyThreadCheck copy = check;
    EXPECT_TRUE(copy.isOwnerThread());
}

// The managers' mutators abort when called from another thread, in the
// builds where the check is compiled in (debug and sanitizer builds).
TEST(KyThreadCheckDeathTest, MainThreadManagersRefuseOtherThreads) {
    if (!KY_THREAD_CHECKS) GTEST_SKIP() << "thread checks are compiled out of this build";
    // This style runs the test afresh in a new process for each death, which suits code that
    // starts threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    KyFakeSys sys;
    KyFrameManagers managers;
    KyTickManager* tm = managers.tm;
    KyDrawManager* dm = managers.dm;
    KyEventManager* em = managers.em;
    int owner = 0;
    auto onOtherThread = [](const std::function<void()>& call) {
        std::thread t(call);
        t.join();
    };
    struct Case {
        const char* message;
        std::function<void()> call;
    };
    const KyEventManager::Handler handler = [](const KyParams&) {};
    const Case cases[] = {
        {"KyTickManager::tick", [&] { tm->tick(); }},
        {"KyTickManager::registerHandler", [&] { tm->registerHandler(&owner, [](float) {}, KyTickPhase::Final); }},
        {"KyDrawManager::draw", [&] { dm->draw(); }},
        {"KyEventManager::registerHandler", [&] { em->registerHandler(1u, &handler); }},
        {"KyEventManager::dispatch", [&] { em->dispatch(1u, KyParams()); }},
    };
    for (const Case& c : cases)
        EXPECT_DEATH(onOtherThread(c.call), std::string("Thread check failed: ") + c.message) << c.message;
    // Any thread may queue a delayed event.
    onOtherThread([&] { em->queueDelayedEvent(0.0f, false, "OnAnyThread", KyParams()); });
    // The aborted calls ran in child processes, so this process's queue holds only the event just
    // added.
    EXPECT_EQ(em->getQueuedCount(), 1);
}
