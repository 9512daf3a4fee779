// The net-game manager's own rules, over a back end that only records what
// it is asked and reports what the test says.
#include <gtest/gtest.h>

#include "KyFakeSys.h"
#include "KyNetGameManager.h"
#include "KyNetGameTestSupport.h"
#include "KyOnlineMatchChoice.h"

#include <functional>
#include <map>

namespace {

// The states and their transitions are the real manager's. Only the platform operations are
// replaced, so `calls` shows which of them the manager started and in what order.
class NetFakeBackEnd final : public KyNetGameManager {
public:
    static constexpr const char* kComponentName = "NetFakeBackEnd";
    const char* getComponentName() const override { return kComponentName; }
    std::vector<std::string> calls;
    std::vector<Peer> peers;
    // Run inside the begin operation of that name.
    std::map<std::string, std::function<void()>> onBegin;

    bool isAvailable() override { return true; }
    bool isJoinInProgressSupported() override { return true; }
    bool areInvitationsSupported() override { return false; }
    int32_t getPeerCount() override { return int32_t(peers.size()); }
    // The index is not checked, so it must stay below getPeerCount. The pointer leads into the
    // vector and is lost when `peers` grows.
    Peer* getPeer(int32_t index) override { return &peers[size_t(index)]; }
    void sendMessage(Peer**, int32_t, uint8_t, const void*, int32_t, bool) override {}
    void suspend() override {}
    void showInvitationUi() override {}

protected:
    // Records first and then runs the hook, so a hook already finds its own call in the list. The
    // key is the whole text, id included, as in "join room-3".
    void note(const std::string& what) {
        calls.push_back(what);
        if (auto it = onBegin.find(what); it != onBegin.end()) it->second();
    }
    // The base class does its own work before the entry is logged; leaving that call out would
    // change the behaviour under test.
    void onIdleEnter() override {
        KyNetGameManager::onIdleEnter();
        note("idleEnter");
    }
    void onIdleExit() override {
        KyNetGameManager::onIdleExit();
        note("idleExit");
    }
    void beginCreateMatch() override { note("create"); }
    void beginAcceptInvitation() override { note("acceptInvitation"); }
    void beginLeave() override { note("leave"); }
    // This stays true throughout, so an invitation that stops being pending does so through the
    // manager's own bookkeeping.
    bool hasLaunchInvitation() override { return true; }
    void beginAcceptLaunchInvitation() override { note("acceptLaunch"); }
    void beginRoomSearch() override { note("search"); }
    void beginJoinMatch(const std::string& id) override { note("join " + id); }
    void beginJoinFriend(const std::string& id) override { note("friend " + id); }
};

// The clock and services are declared before the manager, so they exist when init runs and outlive
// release. init already enters Idle, which is why "idleEnter" leads the recorded calls.
struct NetBase {
    KyFakeSys sys;
    KyNetTestServices services{"5"};
    NetFakeBackEnd net;
    NetBase() { net.init(); }
    ~NetBase() { net.release(); }
    // The step is zero; tests that need time to pass move `sys` instead.
    void tick() { net.tick(0.0f); }
    std::string state() const { return net.getStateName(); }
};

TEST(NetGameManager, OnlyTheWaitBoxsCancelLeavesCreateMatch) {
    NetBase b;
    b.net.createMatch();
    b.tick();
    EXPECT_EQ(b.state(), "CreateMatch");
    // Two ticks show that the request is ignored rather than delayed. Only the box result "B" then
    // brings the single "leave" in the list.
    b.net.leaveMatch();
    b.tick();
    b.tick();
    EXPECT_EQ(b.state(), "CreateMatch");
    b.net.onWaitBoxResult("B");
    b.tick();
    EXPECT_EQ(b.state(), "Leave");
    EXPECT_EQ(b.net.calls, std::vector<std::string>({"idleEnter", "idleExit", "create", "leave"}));
}

TEST(NetGameManager, AnEndOrErrorInIdleRunsItsExitAndEnterAgain) {
    NetBase b;
    for (const auto report : {&KyNetGameManager::reportMatchEnded, &KyNetGameManager::reportError}) {
        // Drops the "idleEnter" left by init, or by the previous round, so that the list holds
        // this report's calls alone.
        b.net.calls.clear();
        (b.net.*report)();
        b.tick();
        EXPECT_EQ(b.state(), "Idle");
        // The state name is Idle before and after, so only the recorded exit and enter prove that
        // the state was run again.
        EXPECT_EQ(b.net.calls, std::vector<std::string>({"idleExit", "idleEnter"}));
        EXPECT_TRUE(b.net.isDisconnected());
    }
}

TEST(NetGameManager, AReportMadeInsideAnEnterActsAtTheNextTick) {
    NetBase b;
    // The failure is reported while AcceptInvitation is still being entered. The first tick
    // therefore ends in that state, and the second one moves on to Idle.
    b.net.onBegin["acceptInvitation"] = [&] { b.net.reportMatchFailure(); };
    b.net.acceptInvitation();
    EXPECT_EQ(KyOnlineMatchChoice::getSelectedDifficulty(), -1);
    b.tick();
    EXPECT_EQ(b.state(), "AcceptInvitation");
    b.tick();
    EXPECT_EQ(b.state(), "Idle");
}

TEST(NetGameManager, JoinAlwaysJoinsByMatchIdAndClearsTheDifficulty) {
    NetBase b;
    // A real choice is set first, so the -1 below shows that joinMatch clears it, and does so at
    // the call, before a tick.
    KyOnlineMatchChoice::setSelectedDifficulty(2);
    b.net.joinMatch("room-3");
    EXPECT_EQ(KyOnlineMatchChoice::getSelectedDifficulty(), -1);
    b.tick();
    EXPECT_EQ(b.net.calls.back(), "join room-3");
    // The reported id becomes the local peer id.
    b.net.reportMatchConnected("2");
    b.tick();
    EXPECT_EQ(b.state(), "Play");
    EXPECT_TRUE(b.net.isPlaying());
    EXPECT_EQ(b.net.getLocalPeerId(), "2");
    b.net.leaveMatch();
    b.tick();
    EXPECT_EQ(b.state(), "Leave");
    EXPECT_FALSE(b.net.isPlaying());
}

TEST(NetGameManager, APeerIsFoundOnlyByItsWholeId) {
    NetBase b;
    b.net.peers.resize(2);
    // "12" stands before "1", so a search by prefix would return the wrong peer. Later "1" and
    // "123" must both miss while "12" is the one left.
    b.net.peers[0].id = "12";
    b.net.peers[1].id = "1";
    EXPECT_EQ(b.net.findPeer("1"), &b.net.peers[1]);
    b.net.peers.pop_back();
    EXPECT_EQ(b.net.findPeer("1"), nullptr);
    EXPECT_EQ(b.net.findPeer("123"), nullptr);
    EXPECT_EQ(b.net.findPeer("12"), &b.net.peers[0]);
}

TEST(NetGameManager, TheLaunchInvitationIsTakenOnceButMayBeAskedAgain) {
    NetBase b;
    EXPECT_TRUE(b.net.hasPendingLaunchInvitation());
    b.net.acceptLaunchInvitation();
    // The invitation stops being pending when it is asked for, before the tick that changes state.
    EXPECT_FALSE(b.net.hasPendingLaunchInvitation());
    b.tick();
    EXPECT_EQ(b.state(), "AcceptLaunchInvitation");
    b.net.reportMatchFailure();
    b.tick();
    // A second request still reaches the state after a failure, though nothing is reported as
    // pending any more.
    b.net.acceptLaunchInvitation();
    b.tick();
    EXPECT_EQ(b.state(), "AcceptLaunchInvitation");
    EXPECT_FALSE(b.net.hasPendingLaunchInvitation());
}

TEST(NetGameManager, TheNetworkClockCountsFromTheLastPlayEntry) {
    NetBase b;
    b.sys.advance(2.5);
    b.tick();
    // Read in Idle, 2.5 s in, so it must exceed 2000 ms. Entering Play restarts the count, and
    // 0.25 s later the clock reads 250, not 2750.
    const int32_t before = b.net.getNetworkTime();
    b.net.createMatch();
    b.tick();
    b.net.reportMatchConnected("1");
    b.tick();
    b.sys.advance(0.25);
    b.tick();
    EXPECT_GT(before, 2000);
    EXPECT_EQ(b.net.getNetworkTime(), 250);
}

}  // namespace
