// The frame's handler tables call their handlers in registration order, the
// same on every run, whatever the owners' addresses: replays, ghosts and the
// synchronised random generator of online races depend on it.
#include "KyFakeSys.h"
#include "KyFrameManagers.h"
#include "KyHash.h"
#include "KyParams.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {
constexpr int kOwners = 8;

struct Calls {
    std::vector<int> tick, draw, event;
};

// One headless "run": fresh managers, owners registered at descending
// addresses (the array walked backwards) mixed with heap owners, then some
// churn whose effect on the order is fixed by the rules:
//  - re-registering keeps the owner's place;
//  - an owner removed and registered again goes to the end;
//  - an owner registered during the pass joins at the end after the pass.
// Returns the labels in call order of one tick, one draw and one broadcast
// after the churn.
Calls runOnce() {
    KyFakeSys sys;
    KyFrameManagers managers;
    KyTickManager* tm = managers.tm;
    KyDrawManager* dm = managers.dm;
    KyEventManager* em = managers.em;

    Calls calls;
    int owners[kOwners];
    std::vector<std::unique_ptr<int>> heapOwners;
    std::vector<const void*> order;  // registration order of the owners
    for (int i = kOwners - 1; i >= 0; --i) {
        order.push_back(&owners[i]);
        if (i % 3 == 0) order.push_back(heapOwners.emplace_back(std::make_unique<int>(i)).get());
    }
    // Event handlers sit in their array back to front too: label 0 last.
    std::vector<KyEventManager::Handler> eventStore(order.size());
    auto eventHandler = [&](size_t label) -> KyEventManager::Handler& { return eventStore[order.size() - 1 - label]; };
    const uint32_t hash = hashFnv32("OnOrder");
    auto registerAll = [&](size_t label) {
        const void* owner = order[label];
        const int l = int(label);
        // By enumeration and by name alike: both land in the same phase.
        if (label % 2)
            tm->registerHandler(owner, [&calls, l](float) { calls.tick.push_back(l); }, KyTickPhase::Decision);
        else
            tm->registerHandler(owner, [&calls, l](float) { calls.tick.push_back(l); }, "Decision");
        dm->registerHandler(owner, [&calls, l] { calls.draw.push_back(l); });
        eventHandler(label) = [&calls, l](const KyParams&) { calls.event.push_back(l); };
        em->registerHandler(hash, &eventHandler(label));
    };
    for (size_t label = 0; label < order.size(); ++label) registerAll(label);

    // Re-registering label 0 keeps its place; label 2 leaves and comes back last.
    tm->registerHandler(order[0], [&calls](float) { calls.tick.push_back(0); }, KyTickPhase::Decision);
    dm->registerHandler(order[0], [&calls] { calls.draw.push_back(0); });
    em->registerHandler(hash, &eventHandler(0));
    tm->unregisterHandler(order[2], KyTickPhase::Decision);
    dm->unregisterHandler(order[2]);
    em->unregisterHandler(hash, &eventHandler(2));
    registerAll(2);

    // During the first pass label 1 re-registers label 3 (a replacement: it
    // keeps its place) and a latecomer registers; the latecomer runs from the
    // next pass on, after everyone else.
    int latecomer = 0;
    bool tickChurned = false, drawChurned = false, eventChurned = false;
    const int late = int(order.size());
    KyEventManager::Handler lateEvent = [&calls, late](const KyParams&) { calls.event.push_back(late); };
    tm->registerHandler(order[1], [&](float) {
        calls.tick.push_back(1);
        if (std::exchange(tickChurned, true)) return;
        tm->registerHandler(order[3], [&calls](float) { calls.tick.push_back(3); }, KyTickPhase::Decision);
        tm->registerHandler(&latecomer, [&calls, late](float) { calls.tick.push_back(late); }, "Decision");
    }, KyTickPhase::Decision);
    dm->registerHandler(order[1], [&] {
        calls.draw.push_back(1);
        if (std::exchange(drawChurned, true)) return;
        dm->registerHandler(order[3], [&calls] { calls.draw.push_back(3); });
        dm->registerHandler(&latecomer, [&calls, late] { calls.draw.push_back(late); });
    });
    eventHandler(1) = [&](const KyParams&) {
        calls.event.push_back(1);
        if (std::exchange(eventChurned, true)) return;
        em->registerHandler(hash, &eventHandler(3));  // already listed: keeps its place
        em->registerHandler(hash, &lateEvent);
    };
    tm->tick();
    dm->draw();
    em->broadcast("OnOrder", KyParams());

    Calls second;
    std::swap(calls, second);
    tm->tick();
    dm->draw();
    em->broadcast("OnOrder", KyParams());
    std::swap(calls, second);
    calls.tick.insert(calls.tick.end(), second.tick.begin(), second.tick.end());
    calls.draw.insert(calls.draw.end(), second.draw.begin(), second.draw.end());
    calls.event.insert(calls.event.end(), second.event.begin(), second.event.end());
    return calls;
}
}  // namespace

TEST(KyHandlerOrder, RegistrationOrderOnEveryRunWhateverTheAddresses) {
    // Labels are registration positions; label 2 re-registered last.
    const int count = kOwners + 3;  // three heap owners
    std::vector<int> pass;
    for (int l = 0; l < count; ++l)
        if (l != 2) pass.push_back(l);
    pass.push_back(2);
    std::vector<int> expected = pass;  // first pass: no latecomer yet
    expected.insert(expected.end(), pass.begin(), pass.end());
    expected.push_back(count);  // the latecomer, last in the second pass

    const Calls first = runOnce();
    EXPECT_EQ(first.tick, expected);
    EXPECT_EQ(first.draw, expected);
    // Events: a registration made during a dispatch need not be called in
    // it; here it is not, and it is called last in the next one.
    EXPECT_EQ(first.event, expected);

    // A second run, with owners and handlers at other addresses.
    auto pad = std::make_unique<char[]>(4096);
    const Calls again = runOnce();
    EXPECT_EQ(again.tick, first.tick);
    EXPECT_EQ(again.draw, first.draw);
    EXPECT_EQ(again.event, first.event);
}

TEST(KyHandlerOrder, ManyRemovalsKeepTheOrderOfTheRest) {
    // Removals leave gaps that are closed later; the order of the survivors
    // and of later additions must not change when that happens.
    KyFakeSys sys;
    KyFrameManagers managers;
    KyTickManager* tm = managers.tm;
    KyDrawManager* dm = managers.dm;
    constexpr int n = 40;
    int owners[n];
    std::vector<int> tickCalls, drawCalls;
    for (int i = n - 1; i >= 0; --i) {
        tm->registerHandler(&owners[i], [&tickCalls, i](float) { tickCalls.push_back(i); }, KyTickPhase::Final);
        dm->registerHandler(&owners[i], [&drawCalls, i] { drawCalls.push_back(i); });
    }
    std::vector<int> expected;
    for (int i = n - 1; i >= 0; --i) {
        if (i % 4 != 0) {
            tm->unregisterHandler(&owners[i], KyTickPhase::Final);
            dm->unregisterHandler(&owners[i]);
        } else {
            expected.push_back(i);
        }
    }
    for (int i : {5, 1, 7}) {
        tm->registerHandler(&owners[i], [&tickCalls, i](float) { tickCalls.push_back(i); }, KyTickPhase::Final);
        dm->registerHandler(&owners[i], [&drawCalls, i] { drawCalls.push_back(i); });
        expected.push_back(i);
    }
    tm->tick();
    dm->draw();
    EXPECT_EQ(tickCalls, expected);
    EXPECT_EQ(drawCalls, expected);
    EXPECT_EQ(dm->getHandlerCount(), expected.size());
}
