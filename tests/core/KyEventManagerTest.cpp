/*
 * Exercises handler maps, broadcasts and delayed events on a fake clock. The fixture brings up the
 * tick manager before the event manager, and each frame() call moves the clock and runs one tick,
 * which is when delayed events that have come due are delivered. A handler is reached either
 * through its own map's dispatch or through a broadcast by the manager, and a map takes its
 * handlers out of the manager when it is destroyed. Several tests change the set of handlers or
 * queue new events while a delivery is under way.
 */
#include "KyEventManager.h"
#include "KyEventMap.h"
#include "KyFakeSys.h"
#include "KyHash.h"
#include "KyScopedComponent.h"
#include "KyTickManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {
class EventTest : public ::testing::Test {
protected:
    void SetUp() override {
        tm.create();
        tm->init();
        // The frames used below are 0.02 and 0.05 long, both under 1/15 (about 0.067), so this
        // limit does not shorten them.
        tm->setMaxStep(1.0f / 15.0f);
        em.create();
        em->init();
    }
    // Moves the clock first, so that the tick has a new time to measure its step against.
    void frame(double dt) {
        sys.advance(dt);
        tm->tick();
    }

    // Declaration order matters: members are destroyed in reverse, so the event manager goes
    // first, then the tick manager, and the clock last.
    KyFakeSys sys;
    KyScopedComponent<KyTickManager> tm;
    KyScopedComponent<KyEventManager> em;
};
}  // namespace

TEST_F(EventTest, MapRegistersReplacesAndUnregisters) {
    std::vector<std::string> got;
    {
        KyEventMap map;
        map.registerHandler("OnThing", [&](const KyParams&) { got.push_back("first"); });
        map.registerHandler("OnThing", [&](const KyParams&) { got.push_back("second"); });
        EXPECT_EQ(em->getHandlerCount(hashFnv32("OnThing")), 1u);
        KyParams p;
        em->broadcast("OnThing", p);
        // Broadcast and dispatch each run the one remaining handler, which gives the two "second"
        // entries checked at the end.
        EXPECT_TRUE(map.dispatch("OnThing", p));
        EXPECT_FALSE(map.dispatch("OnOther", p));
    }
    // The map went out of scope above, so its registration is gone and the broadcast that follows
    // adds nothing.
    EXPECT_EQ(em->getHandlerCount(hashFnv32("OnThing")), 0u);
    em->broadcast("OnThing", KyParams());
    EXPECT_EQ(got, (std::vector<std::string>{"second", "second"}));
}

TEST_F(EventTest, AMapOfManyHandlersKeepsEachUnderItsNameThroughReplacementAndRelease) {
    // More handlers than the map holds inside itself, so some live in its tree.
    constexpr int kNames = 7;
    std::vector<std::string> got;
    auto name = [](int i) { return "OnMany" + std::to_string(i); };
    {
        KyEventMap map;
        EXPECT_TRUE(map.empty());
        for (int i = 0; i < kNames; ++i)
            map.registerHandler(name(i).c_str(), [&got, i](const KyParams&) { got.push_back("a" + std::to_string(i)); });
        EXPECT_FALSE(map.empty());
        // Replace one held inside and one in the tree: each name keeps one handler.
        for (int i : {1, kNames - 1})
            map.registerHandler(name(i).c_str(), [&got, i](const KyParams&) { got.push_back("b" + std::to_string(i)); });
        KyParams p;
        for (int i = 0; i < kNames; ++i) {
            EXPECT_TRUE(map.hasHandler(hashFnv32(name(i).c_str()))) << i;
            // A count of 1 for names 1 and 6 as well shows that a replacement does not add a
            // second registration.
            EXPECT_EQ(em->getHandlerCount(hashFnv32(name(i).c_str())), 1u) << i;
            EXPECT_TRUE(map.dispatch(name(i).c_str(), p)) << i;
            em->broadcast(name(i).c_str(), p);
        }
        EXPECT_FALSE(map.dispatch("OnNone", p));
        EXPECT_FALSE(map.hasHandler(hashFnv32("OnNone")));
        // An empty function counts as registered but runs nothing.
        map.registerHandler("OnEmpty", KyEventMap::Handler());
        EXPECT_TRUE(map.hasHandler(hashFnv32("OnEmpty")));
        EXPECT_FALSE(map.dispatch("OnEmpty", p));
    }
    const std::vector<std::string> once = {"a0", "b1", "a2", "a3", "a4", "a5", "b6"};
    std::vector<std::string> twice;
    // Each name was dispatched and then broadcast in the same loop pass, so the entries come in
    // pairs: a0, a0, b1, b1 and so on.
    for (const std::string& s : once) twice.insert(twice.end(), {s, s});
    EXPECT_EQ(got, twice) << "the map's own call and the broadcast reach the same handler";
    for (int i = 0; i < kNames; ++i) {
        EXPECT_EQ(em->getHandlerCount(hashFnv32(name(i).c_str())), 0u) << i;
        em->broadcast(name(i).c_str(), KyParams());
    }
    EXPECT_EQ(got.size(), twice.size()) << "nothing runs once the map is gone";
}

TEST_F(EventTest, HandlersRemovedDuringDispatchAreNotCalled) {
    // Ten listeners; whichever runs first destroys every other odd one.
    std::vector<std::unique_ptr<KyEventMap>> maps(10);
    std::vector<int> calls(10, 0);
    bool first = true;
    for (int i = 0; i < 10; ++i) {
        maps[i] = std::make_unique<KyEventMap>();
        maps[i]->registerHandler("OnDie", [&, i](const KyParams&) {
            ++calls[i];
            // Only the first handler to run destroys maps. It leaves its own alone, because that
            // map holds the function being executed.
            if (!first) return;
            first = false;
            for (int j = 1; j < 10; j += 2)
                if (j != i) maps[j].reset();
        });
    }
    em->broadcast("OnDie", KyParams());
    int called = 0;
    for (int i = 0; i < 10; ++i) {
        EXPECT_LE(calls[i], 1) << i;
        if (maps[i]) {
            EXPECT_EQ(calls[i], 1) << "a remaining handler was skipped: " << i;
        }
        called += calls[i];
    }
    // If an even listener runs first, all five odd ones go and five calls remain. If an odd one
    // runs first, it survives with the five even ones, which makes six.
    EXPECT_GE(called, 5);
}

TEST_F(EventTest, DelayedEvents) {
    std::vector<int> fired;
    KyEventMap map;
    map.registerHandler("OnDelayed", [&](const KyParams& p) {
        KyParams::KyAccessor a(p);
        fired.push_back(a.getInt());
    });
    auto queue = [&](float delay, bool realTime, int tag) {
        KyParams p;
        p.addInt(tag);
        em->queueDelayedEvent(delay, realTime, "OnDelayed", p);
    };

    // Delay 0 fires on the next run of the phase, even while paused.
    tm->setPaused(true);
    queue(0.0f, false, 1);
    frame(0.02);
    EXPECT_EQ(fired, std::vector<int>{1});
    fired.clear();

    // Paused: game-time delays freeze, real-time delays keep counting.
    queue(0.05f, false, 2);
    queue(0.05f, true, 3);
    // Five frames of 0.02 give 0.1 of real time, enough for the 0.05 delay even though the phase
    // works with the step of the frame before.
    for (int i = 0; i < 5; ++i) frame(0.02);
    EXPECT_EQ(fired, std::vector<int>{3});
    tm->setPaused(false);
    frame(0.02);  // the EventManager phase sees the previous (unpaused) real step
    // Three steps of 0.02 make 0.06, which passes the 0.05 delay, so four frames leave one to
    // spare.
    frame(0.02);
    frame(0.02);
    frame(0.02);
    EXPECT_EQ(fired, (std::vector<int>{3, 2}));
    fired.clear();

    // Same-tick expiry fires in queue order; changing the caller's params
    // after queueing does not change the event.
    frame(0.05);  // the next frame's EventManager step is 0.05
    KyParams p;
    p.addInt(10);
    em->queueDelayedEvent(0.04f, false, "OnDelayed", p);
    p = KyParams();
    p.addInt(99);
    queue(0.01f, false, 11);
    queue(0.03f, true, 12);
    // One step of 0.05 covers the delays 0.04, 0.01 and 0.03 together. Tag 10 comes first although
    // its delay is the longest, and 99 would show up if the event shared the caller's params.
    frame(0.05);
    EXPECT_EQ(fired, (std::vector<int>{10, 11, 12}));
    fired.clear();

    // NaN delay fires on the next tick.
    queue(std::nanf(""), false, 13);
    frame(0.02);
    EXPECT_EQ(fired, std::vector<int>{13});
}

TEST_F(EventTest, QueuedFromAnotherThreadAndFromAHandler) {
    int count = 0, requeued = 0;
    KyEventMap map;
    map.registerHandler("OnCount", [&](const KyParams&) { ++count; });
    map.registerHandler("OnRequeue", [&](const KyParams&) {
        ++requeued;
        // Queues while the manager is delivering; the new event has to wait for the next tick even
        // with delay 0, so a handler that requeues cannot keep one tick running.
        em->queueDelayedEvent(0.0f, false, "OnCount", KyParams());
    });
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 250; ++i) em->queueDelayedEvent(0.0f, true, "OnCount", KyParams());
        });
    // All four threads must finish before the tick, otherwise the total of 4 * 250 = 1000 would
    // depend on timing.
    for (auto& t : threads) t.join();
    em->queueDelayedEvent(0.0f, false, "OnRequeue", KyParams());
    frame(0.02);
    EXPECT_EQ(count, 1000);
    EXPECT_EQ(requeued, 1);
    EXPECT_EQ(em->getQueuedCount(), 1);  // queued by the handler: counted next tick
    frame(0.02);
    EXPECT_EQ(count, 1001);
}
