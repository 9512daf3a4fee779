// The load-balancing client against the loopback server's name, master and
// game roles: the whole walk from a bare host to the lobby and back out,
// refused authentication, regions on several loopback addresses, and four
// clients meeting in one room while a fifth watches the lobby.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "LoadBalancingClientSupport.h"
#include "MutableRoom.h"
#include "Room.h"
#include "PhotonLoopbackProcess.h"
#include "PhotonTestSupport.h"

namespace {

using namespace ExitGames;
using LoadBalancingTest::RecordingListener;

// A loopback address of this test process's own, so that the fixed ports of
// the roles do not meet another run's.
std::string lbLoopHost(int last) {
    // Both middle octets come from the process id, and the + 1 keeps them within 1 to 250. Pid
    // 12345 gives 12345 % 250 + 1 = 96 and 12345 / 250 + 1 = 50, so last = 1 yields 127.96.50.1.
    // Two pids share addresses only if they differ by a multiple of 62500. Each test passes its
    // own values of last, 1 to 9 across the file, so no two tests share an address either.
    const int pid = int(getpid());
    return "127." + std::to_string(pid % 250 + 1) + "." + std::to_string(pid / 250 % 250 + 1) + "." +
           std::to_string(last);
}

// The client is constructed with a reference to the listener, so listener must stay declared above
// it: members are built in this order and destroyed in reverse.
struct LoopbackRun {
    RecordingListener listener;
    LoadBalancing::Client client;
    std::vector<int> states;

    explicit LoopbackRun(Common::nByte mode = LoadBalancing::RegionSelectionMode::FIRST)
        : client(listener, Common::JString(u"8d6a-11ee-bf2a"), Common::JString(u"Steam - 1.1.1"), 0, true, mode) {
        // Set before connect, so that it holds from the first datagram on.
        client.setCRCEnabled(true);
        // With every level on, the search for the secret in the first test has the widest output
        // to look through.
        client.setDebugOutputLevel(Common::DebugLevel::ALL);
    }
    // Services the client until the listener's calls reach count or 10 s pass.
    bool serviceUntil(size_t count) {
        // The steady clock keeps the limit at 10 s even if the system time is changed meanwhile.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // The count is a total since construction, not a number of new calls: after a
        // serviceUntil(1), the next call is awaited with 2.
        while (listener.calls.size() < count && std::chrono::steady_clock::now() < end) {
            client.service();
            // A state is noted only when it differs from the last one, and only between service
            // calls. One that is entered and left within a single service() does not show up here.
            if (states.empty() || states.back() != client.getState()) states.push_back(client.getState());
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // The calls are counted again rather than the clock read, so a call that arrives in the
        // very last round still succeeds.
        return listener.calls.size() >= count;
    }
    // The host carries no port, so the name role has to listen on 5058 for the client to find it.
    // The state is noted at once, before any service(), which is how the 2 gets to the head of
    // states.
    bool connect(const std::string& host) {
        if (!client.connect(LoadBalancing::AuthenticationValues(), Common::JString(u"boat"), Common::JString(host.c_str())))
            return false;
        states.push_back(client.getState());
        return true;
    }
};

TEST(LoadBalancingLoopback, ABareHostWalksToTheLobbyAndDisconnects) {
    const std::string host = lbLoopHost(1);
    PhotonLoopbackProcess server;
    ASSERT_TRUE(server.start(KY_NETSERVER_PATH, {"--name-listen", host + ":5058", "--master-listen", host + ":5055"}));
    LoopbackRun run;
    ASSERT_TRUE(run.connect(host));
    ASSERT_TRUE(run.serviceUntil(1));
    // The listener writes the error code, a space and the message. On success the message is
    // empty, hence the trailing space, which lbHeard needs too.
    EXPECT_EQ(run.listener.calls, std::vector<std::string>({"connect 0 "}));
    // 2 is noted by connect itself, the rest by serviceUntil. 9 is the state the other tests also
    // find in a client that is connected to its master.
    EXPECT_EQ(run.states, std::vector<int>({2, 3, 4, 5, 6, 8, 9}));
    EXPECT_EQ(PhotonTest::u8(run.client.getMasterserverAddress()), host + ":5055");
    // An empty secret would be found at position 0 of every line, so the search below means
    // something only once there is one.
    ASSERT_FALSE(run.listener.secret.empty());
    for (const std::string& line : run.listener.lines)
        EXPECT_EQ(line.find(run.listener.secret), std::string::npos) << line;

    run.client.disconnect();
    ASSERT_TRUE(run.serviceUntil(2));
    EXPECT_EQ(run.listener.calls.back(), "disconnect");
    // A client whose connect was refused ends in this same state, as the next test shows.
    EXPECT_EQ(run.client.getState(), 1);
}

// Each case adds its options to the same listen addresses. The server and the run are locals of
// the loop body, the run declared later, so the client is destroyed before its server and both
// before the next case takes the same ports.
TEST(LoadBalancingLoopback, RefusalsOfTheNameServerEndTheConnect) {
    const std::string host = lbLoopHost(2);
    struct Case {
        std::vector<std::string> options;
        const char* result;
    } cases[] = {
        {{"--auth-error", "-3"}, "connect -3 refused by the test server"},
        {{"--empty-regions"}, "connect -1 No region to connect to"},
    };
    for (const Case& k : cases) {
        PhotonLoopbackProcess server;
        std::vector<std::string> args = {"--name-listen", host + ":5058", "--master-listen", host + ":5055"};
        args.insert(args.end(), k.options.begin(), k.options.end());
        ASSERT_TRUE(server.start(KY_NETSERVER_PATH, args));
        LoopbackRun run;
        ASSERT_TRUE(run.connect(host));
        // A refusal brings two calls, the failed connect and then the disconnect. Waiting for just
        // one could look at the list too early.
        ASSERT_TRUE(run.serviceUntil(2)) << k.result;
        EXPECT_EQ(run.listener.calls, std::vector<std::string>({k.result, "disconnect"}));
        EXPECT_EQ(run.client.getState(), 1);
    }
}

TEST(LoadBalancingLoopback, TheSelectedRegionLeadsToItsOwnMaster) {
    // The two masters share port 5055 and differ in their host, so the address the client ends up
    // with tells which region it went to.
    const std::string name = lbLoopHost(3), eu = lbLoopHost(4) + ":5055", us = lbLoopHost(5) + ":5055";
    PhotonLoopbackProcess server;
    ASSERT_TRUE(server.start(KY_NETSERVER_PATH, {"--name-listen", name + ":5058", "--master-listen", eu,
                                                 "--master-listen", us, "--region", "eu=" + eu, "--region",
                                                 "us=" + us}));
    LoopbackRun run(LoadBalancing::RegionSelectionMode::SELECT);
    ASSERT_TRUE(run.connect(name));
    ASSERT_TRUE(run.serviceUntil(1));
    // In SELECT mode the walk pauses here: the client reports the regions and goes on to a master
    // only after selectRegion.
    ASSERT_EQ(run.listener.calls, std::vector<std::string>({"regions"}));
    EXPECT_EQ(run.listener.regions, std::vector<std::string>({"eu", "us"}));
    EXPECT_EQ(run.listener.regionServers, std::vector<std::string>({eu, us}));
    // The second region is picked, so a client that simply took the first would fail the address
    // check below.
    ASSERT_TRUE(run.client.selectRegion(Common::JString(u"us")));
    ASSERT_TRUE(run.serviceUntil(2));
    EXPECT_EQ(run.listener.calls.back(), "connect 0 ");
    EXPECT_EQ(PhotonTest::u8(run.client.getMasterserverAddress()), us);
    EXPECT_EQ(run.client.getState(), 9);
}

TEST(LoadBalancingLoopback, PingModePingsEveryRegionsMasterAndConnectsToOne) {
    const std::string name = lbLoopHost(6), eu = lbLoopHost(7) + ":5055", us = lbLoopHost(8) + ":5055";
    PhotonLoopbackProcess server;
    ASSERT_TRUE(server.start(KY_NETSERVER_PATH, {"--name-listen", name + ":5058", "--master-listen", eu,
                                                 "--master-listen", us, "--region", "eu=" + eu, "--region",
                                                 "us=" + us}));
    LoopbackRun run(LoadBalancing::RegionSelectionMode::PING);
    ASSERT_TRUE(run.connect(name));
    ASSERT_TRUE(run.serviceUntil(1));
    // Unlike in SELECT mode there is no "regions" call, and the test never names a region.
    EXPECT_EQ(run.listener.calls, std::vector<std::string>({"connect 0 "}));
    const std::string master = PhotonTest::u8(run.client.getMasterserverAddress());
    // Both masters are on loopback, so which one answers faster is chance and either is accepted.
    EXPECT_TRUE(master == eu || master == us) << master;
    EXPECT_EQ(run.client.getState(), 9);
}

// Services every run until done holds or 10 s pass.
bool lbServiceAll(const std::vector<LoopbackRun*>& runs, const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done() && std::chrono::steady_clock::now() < end) {
        for (LoopbackRun* r : runs) r->client.service();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
}

// Looks through the whole history for an exact match. A call that was heard earlier satisfies a
// later wait at once, so each wait needs a text that client has not had before.
bool lbHeard(const LoopbackRun& r, const std::string& call) {
    for (const std::string& c : r.listener.calls)
        if (c == call) return true;
    return false;
}

TEST(LoadBalancingLoopback, PlayersMeetInARoomThatTheLobbyLists) {
    const std::string host = lbLoopHost(9);
    PhotonLoopbackProcess server;
    ASSERT_TRUE(server.start(KY_NETSERVER_PATH, {"--name-listen", host + ":5058", "--master-listen", host + ":5055",
                                                 "--game-listen", host + ":5056"}));
    // Each run has its own heap allocation, so the pointers in runs, and the client's reference to
    // its listener, stay valid while the vector grows.
    std::vector<std::unique_ptr<LoopbackRun>> owned;
    std::vector<LoopbackRun*> runs;
    for (int i = 0; i < 4; ++i) {
        owned.push_back(std::make_unique<LoopbackRun>());
        runs.push_back(owned.back().get());
        ASSERT_TRUE(runs.back()->connect(host));
    }
    LoopbackRun &a = *runs[0], &b = *runs[1], &c = *runs[2], &watcher = *runs[3];
    ASSERT_TRUE(lbServiceAll(runs, [&] {
        for (LoopbackRun* r : runs)
            if (!lbHeard(*r, "connect 0 ")) return false;
        return true;
    }));

    Common::Hashtable custom;
    custom.put(Common::makeStringKeyObject("Private"), Common::makeIntObject(0));
    custom.put(Common::makeStringKeyObject("Difficulty"), Common::makeIntObject(2));
    // Both properties are named for the lobby, which is why the watcher's entry can be compared
    // with the whole table further down.
    Common::JVector<Common::JString> listed;
    listed.addElement(Common::JString(u"Private"));
    listed.addElement(Common::JString(u"Difficulty"));
    // The name is left empty, so the server makes one up, starting with "room-".
    ASSERT_TRUE(a.client.opCreateRoom(Common::JString(), LoadBalancing::RoomOptions(true, true, 4, custom, listed)));
    ASSERT_TRUE(lbServiceAll(runs, [&] { return lbHeard(a, "create 0 ") && watcher.client.getRoomList().getSize() == 1; }));
    // A copy of the name, since it is still needed for the last join, long after this client has
    // left the room.
    const std::string name = PhotonTest::u8(a.client.getCurrentRoom()->getName());
    EXPECT_EQ(name.rfind("room-", 0), 0u) << name;
    EXPECT_EQ(a.client.getLocalPlayer().getNumber(), 1);

    ASSERT_TRUE(b.client.opJoinRoom(Common::JString(name.c_str())));
    ASSERT_TRUE(lbServiceAll(runs, [&] { return lbHeard(b, "join 0 ") && lbHeard(a, "joined 2"); }));
    ASSERT_TRUE(c.client.opJoinRoom(Common::JString(name.c_str())));
    // The size is tested before element 0 is touched, because the watcher's list can be empty in
    // any round.
    ASSERT_TRUE(lbServiceAll(runs, [&] {
        return lbHeard(c, "join 0 ") && lbHeard(a, "joined 3") && lbHeard(b, "joined 3") &&
               watcher.client.getRoomList().getSize() == 1 && watcher.client.getRoomList()[0]->getPlayerCount() == 3;
    }));
    EXPECT_EQ(b.client.getLocalPlayer().getNumber(), 2);
    ASSERT_NE(b.client.getCurrentRoom()->getPlayerForNumber(1), nullptr);
    // Player 1 was in the room before this client came. The name is the one LoopbackRun::connect
    // gives every client.
    EXPECT_EQ(PhotonTest::u8(b.client.getCurrentRoom()->getPlayerForNumber(1)->getName()), "boat");
    EXPECT_EQ(b.client.getCurrentRoom()->getMaxPlayers(), 4);
    const LoadBalancing::Room& entry = *watcher.client.getRoomList()[0];
    EXPECT_EQ(PhotonTest::u8(entry.getName()), name);
    EXPECT_EQ(entry.getMaxPlayers(), 4);
    EXPECT_TRUE(entry.getIsOpen());
    EXPECT_EQ(entry.getCustomProperties(), custom);

    // A event for actor 2 alone, on channel 1 and unreliable, then one of
    // 2's to everyone else: 3 hears only the second.
    const int onlyTwo[1] = {2};
    ASSERT_TRUE(a.client.opRaiseEvent(false, 41, 7, LoadBalancing::RaiseEventOptions(1, 0, onlyTwo, 1)));
    ASSERT_TRUE(lbServiceAll(runs, [&] { return lbHeard(b, "event 1 7"); }));
    EXPECT_EQ(Common::ValueObject<int>(b.listener.eventContent).getDataCopy(), 41);
    ASSERT_TRUE(b.client.opRaiseEvent(true, 42, 8));
    ASSERT_TRUE(lbServiceAll(runs, [&] { return lbHeard(a, "event 2 8") && lbHeard(c, "event 2 8"); }));
    // Checked only after event 8, which was raised later, has reached this client, so event 7 has
    // had its time to arrive.
    EXPECT_FALSE(lbHeard(c, "event 1 7"));
    EXPECT_FALSE(lbHeard(b, "event 2 8"));

    // 3 leaves, then 1: each is seen going; the lobby follows the count.
    ASSERT_TRUE(c.client.opLeaveRoom());
    ASSERT_TRUE(lbServiceAll(runs, [&] {
        return lbHeard(c, "leaveRoom 0") && lbHeard(a, "left 3") && lbHeard(b, "left 3") &&
               watcher.client.getRoomList().getSize() == 1 && watcher.client.getRoomList()[0]->getPlayerCount() == 2;
    }));
    EXPECT_EQ(c.client.getState(), 9);
    ASSERT_TRUE(a.client.opLeaveRoom());
    ASSERT_TRUE(lbServiceAll(runs, [&] { return lbHeard(a, "leaveRoom 0") && lbHeard(b, "left 1"); }));
    EXPECT_EQ(b.client.getCurrentRoom()->getPlayers().getSize(), 1u);
    // Number 1 has left, so the role of master client has passed to the one player remaining.
    EXPECT_EQ(b.client.getCurrentRoom()->getMasterClientID(), 2);
    // The last one disconnects outright: the room goes from the lobby.
    b.client.disconnect();
    ASSERT_TRUE(lbServiceAll(runs, [&] { return lbHeard(b, "disconnect") && watcher.client.getRoomList().isEmpty(); }));

    // The room is gone: joining it fails on the master.
    ASSERT_TRUE(c.client.opJoinRoom(Common::JString(name.c_str())));
    ASSERT_TRUE(lbServiceAll(runs, [&] { return lbHeard(c, "join 32758 no such room"); }));
    EXPECT_EQ(c.client.getState(), 9);
}

}  // namespace
