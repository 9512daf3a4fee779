// The replication manager's rates, phases and routing: senders called once
// per interval from a random phase with the remainder kept, receivers that
// never tick, and replication messages handed to the id they carry only
// when they hold the code's whole body.
#include <gtest/gtest.h>

#include "KyNetGameMsg.h"
#include "KyNetLoopback.h"
#include "KyReplicationManager.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// Each message becomes one string of peer id, code and first body byte: "A 20 9" is code 20 from
// peer A with a body starting with 9. A null body leaves the last part out.
struct Recorder : KyReplicationManager::KyListener {
    std::vector<std::string> heard;
    int ticks = 0;
    void onReplicationMessage(KyNetGameManager::Peer* peer, uint8_t code, const uint8_t* body) override {
        heard.push_back((peer ? peer->id : std::string("-")) + " " + std::to_string(code) +
                        (body ? " " + std::to_string(body[0]) : std::string()));
    }
    void onReplicationTick() override { ++ticks; }
};

struct ManagerRun {
    KyNetLoopback net;
    KyReplicationManager manager;
    ManagerRun() {
        net.init();
        manager.init();
    }
    ~ManagerRun() {
        // The manager listens to the network, so it is released first.
        manager.release();
        net.release();
    }
    // A message with the id and `body` bytes after it (each 9).
    void deliver(uint8_t code, uint32_t id, int32_t body) {
        // All bytes start as 9 and the id then overwrites the first four, so a body of 0 leaves
        // the id alone.
        std::vector<uint8_t> bytes(size_t(4 + body), 9);
        KyNetGameMsg::putU32(bytes.data(), id);
        net.notifyMessage(&net.peers[0], code, bytes.data(), int32_t(bytes.size()));
    }
};

TEST(KyReplicationManager, ARateOfTenCallsOnceEveryQuarterSecondFrameAndKeepsTheRemainder) {
    ManagerRun r;
    Recorder sender;
    r.manager.addReplicator(7, &sender, 10.0f);
    // The entry is read again after every tick through this pointer. Once another replicator is
    // added, the test looks entries up afresh.
    const KyReplicationManager::Entry* e = r.manager.findReplicator(7);
    ASSERT_NE(e, nullptr);
    EXPECT_FLOAT_EQ(e->interval, 0.1f);
    EXPECT_GE(e->time, 0.0f);
    EXPECT_LT(e->time, 0.1f);
    const float phase = e->time;
    for (int i = 1; i <= 4; ++i) {
        // A frame of 0.25 s spans two and a half intervals of 0.1 s yet makes one call, and the
        // time must still come back within one interval.
        r.manager.tick(0.25f);
        EXPECT_EQ(sender.ticks, i);
        EXPECT_GE(e->time, 0.0f);
        EXPECT_LT(e->time, 0.1f);
    }
    // Four frames of 0.25 s are ten intervals: the phase comes back.
    const float drift = std::fabs(e->time - phase);
    // The phase is circular: 0.00001 coming back as 0.09999 is a drift of 0.09998 one way but only
    // 0.00002 the other, so the shorter way counts.
    EXPECT_LT(std::min(drift, 0.1f - drift), 1e-4f);

    // A long frame still calls once, and the entry stays on its phase.
    Recorder slow;
    r.manager.addReplicator(8, &slow, 2.0f);
    const float slowPhase = r.manager.findReplicator(8)->time;
    // Ten seconds are 20 intervals of 0.5 s, yet the sender hears one call and no burst to catch
    // up.
    r.manager.tick(10.0f);
    EXPECT_EQ(slow.ticks, 1);
    EXPECT_NEAR(r.manager.findReplicator(8)->time, slowPhase, 1e-4f);
}

TEST(KyReplicationManager, RateZeroReceivesButNeverTicksAndASecondRegistrationKeepsOneEntry) {
    ManagerRun r;
    Recorder first, second;
    r.manager.addReplicator(5, &first, 0.0f);
    // The same listener stands under both ids, so one counter covers both rates. The loop below
    // runs through 1000 s.
    r.manager.addReplicator(6, &first, 1e-8f);
    for (int i = 0; i < 100; ++i) r.manager.tick(10.0f);
    EXPECT_EQ(first.ticks, 0);

    // The new listener replaces the old one under id 5, so with id 6 the count stays at two and
    // the message reaches only the second.
    r.manager.addReplicator(5, &second, 0.0f);
    EXPECT_EQ(r.manager.getReplicatorCount(), 2u);
    r.deliver(KyNetGameMsg::kDriverStunt, 5, 4);
    EXPECT_TRUE(first.heard.empty());
    EXPECT_EQ(second.heard, std::vector<std::string>({"A 20 9"}));

    // A rate given later starts ticking; a rate of 0 then leaves it so.
    r.manager.addReplicator(5, &second, 4.0f);
    r.manager.addReplicator(5, &second, 0.0f);
    // The interval is 0.25 s, so a tick of 0.3 s is long enough to bring a call from whatever
    // phase the entry started at.
    r.manager.tick(0.3f);
    EXPECT_EQ(second.ticks, 1);

    r.manager.removeReplicator(5);
    // Removing an id that was never added changes nothing; id 6 is the one left.
    r.manager.removeReplicator(99);
    EXPECT_EQ(r.manager.getReplicatorCount(), 1u);
    r.deliver(KyNetGameMsg::kDriverStunt, 5, 4);
    EXPECT_EQ(second.heard.size(), 1u);
}

TEST(KyReplicationManager, RoutesOnlyReplicationCodesWithTheirWholeBody) {
    ManagerRun r;
    Recorder listener;
    r.manager.addReplicator(0x11223344, &listener, 0.0f);

    struct Body {
        uint8_t code;
        // Counts the bytes after the four-byte id.
        int32_t minimum;
    } bodies[] = {{16, 31}, {17, 16}, {18, 0}, {19, 0}, {20, 4}, {21, 0}, {22, 9}, {23, 2}};
    for (const Body& b : bodies) {
        listener.heard.clear();
        // A code without a body has no shorter form to try here; messages too short for the id
        // itself come further down.
        if (b.minimum > 0) {
            r.deliver(b.code, 0x11223344, b.minimum - 1);
            EXPECT_TRUE(listener.heard.empty()) << int(b.code) << " one byte short";
        }
        r.deliver(b.code, 0x11223344, b.minimum);
        EXPECT_EQ(listener.heard.size(), 1u) << int(b.code);
    }

    listener.heard.clear();
    // Codes 15 and 24 lie just outside the range 16 to 23. Forty bytes would satisfy the longest
    // body, so the code alone decides. The message after these has a good code and length but an
    // unknown id.
    r.deliver(15, 0x11223344, 40);
    r.deliver(24, 0x11223344, 40);
    r.deliver(2, 0x11223344, 40);
    r.deliver(16, 0x55555555, 31);
    const uint8_t three[3] = {0x44, 0x33, 0x22};
    r.net.notifyMessage(&r.net.peers[0], 18, three, 3);
    r.net.notifyMessage(&r.net.peers[0], 18, nullptr, 0);
    EXPECT_TRUE(listener.heard.empty());

    // The id is little-endian: 44 33 22 11.
    const uint8_t signal[4] = {0x44, 0x33, 0x22, 0x11};
    r.net.notifyMessage(&r.net.peers[0], 21, signal, 4);
    ASSERT_EQ(listener.heard.size(), 1u);
    // Only the peer and the code are compared, which leaves open whether an empty body arrives as
    // null.
    EXPECT_EQ(listener.heard[0].substr(0, 4), "A 21");
}

TEST(KyReplicationManager, ReleaseStopsListeningToTheNetGameManager) {
    KyNetLoopback net;
    net.init();
    auto manager = std::make_unique<KyReplicationManager>();
    manager->init();
    Recorder listener;
    manager->addReplicator(1, &listener, 0.0f);
    // The manager is released and destroyed while the network lives on. A registration left behind
    // would make the next message call a destroyed object.
    manager->release();
    manager.reset();
    const uint8_t signal[4] = {1, 0, 0, 0};
    net.notifyMessage(&net.peers[0], 18, signal, 4);
    EXPECT_TRUE(listener.heard.empty());
    net.release();
}
}  // namespace
