// Region pings: one thread per ping over a connection of its own, results
// handed to the listener by the next service call, against a UDP responder
// on loopback.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "EnetPeer.h"
#include "PhotonLoopbackProcess.h"
#include "PhotonRecordingPeer.h"
#include "SocketConnect.h"

using namespace ExitGames::Common;
using namespace ExitGames::Photon;
using namespace ExitGames::Photon::Internal;

namespace PhotonRegionPingTests {

// Answers every datagram after a delay (or never), until stopped.
class PingResponder {
public:
    explicit PingResponder(int delayMs, bool answer = true) : mDelayMs(delayMs), mAnswer(answer) {
        mSocket = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        // The port is left at 0, so the system picks a free one on bind, and getsockname reads it
        // back for address().
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(mSocket, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t n = sizeof a;
        ::getsockname(mSocket, reinterpret_cast<sockaddr*>(&a), &n);
        mPort = ntohs(a.sin_port);
        // A receive gives up after 20 ms, so run() gets to look at mStop. Without this limit a
        // quiet socket would block the thread and the join in the destructor would never return.
        timeval tv{0, 20000};
        ::setsockopt(mSocket, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        // Started last, when the socket, its port and the time limit are in place, since run()
        // uses the socket at once.
        mThread = std::thread([this] { run(); });
    }
    ~PingResponder() {
        // The order matters: the thread is told to stop and joined before the socket is closed, so
        // it never reads from a descriptor that is already closed.
        mStop = true;
        mThread.join();
        ::close(mSocket);
    }
    std::string address() const { return "127.0.0.1:" + std::to_string(mPort); }
    int received() const { return mReceived; }

private:
    void run() {
        while (!mStop) {
            unsigned char buffer[64];
            sockaddr_in from{};
            socklen_t n = sizeof from;
            const ssize_t got = ::recvfrom(mSocket, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &n);
            // Covers the 20 ms time-out, other errors and empty datagrams. None of them is counted
            // or answered.
            if (got <= 0) continue;
            // Counted before the check for answering, so a silent responder still shows how many
            // pings reached it.
            ++mReceived;
            if (!mAnswer) continue;
            // The delay holds up the only thread, so datagrams that arrive meanwhile wait in the
            // socket and are answered one after another.
            std::this_thread::sleep_for(std::chrono::milliseconds(mDelayMs));
            ::sendto(mSocket, buffer, size_t(got), 0, reinterpret_cast<sockaddr*>(&from), n);
        }
    }
    int mSocket = -1;
    unsigned short mPort = 0;
    int mDelayMs;
    bool mAnswer;
    // Both atomics are shared between threads: the test sets mStop and reads mReceived while run()
    // is looping.
    std::atomic<bool> mStop{false};
    std::atomic<int> mReceived{0};
    std::thread mThread;
};

// The order of the members matters: the peer holds pointers to data and logger, and data one to
// the listener. They are built before the peer and destroyed after it.
struct PingRig {
    PhotonRecording::Listener listener;
    Logger logger;
    PeerData data{&listener};
    std::unique_ptr<EnetPeer> peer = std::make_unique<EnetPeer>(&data, &logger);
    // Services the peer until count results arrived (or 10 s passed).
    void waitForResults(size_t count) {
        // Running out of time is not an error here. The tests assert the number of pings
        // afterwards, which also guards their access by index.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (listener.pings.size() < count && std::chrono::steady_clock::now() < end) {
            peer->serviceBasic();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
};

// Waits until every ping thread has given its blocks back to the pool.
void waitForPingThreads(uint64_t live) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (MemoryManagement::photonLiveAllocations() > live && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

// Stands in for the host look-up and fails at once, so the test depends on no network or name
// server.
int failingResolver(const char*, sockaddr_storage*, socklen_t*) { return -1; }

}  // namespace PhotonRegionPingTests

using namespace PhotonRegionPingTests;

TEST(PhotonRegionPing, AttemptsAgainstAnAnsweringServerArriveInOrderAtTheNextService) {
    PingResponder responder(30);
    PingRig rig;
    // Taken after the rig is built, so the peer's own blocks are part of the baseline and only
    // those of the ping thread have to be given back.
    const uint64_t live = MemoryManagement::photonLiveAllocations();
    rig.peer->pingServer(JString(responder.address().c_str()), 3);
    rig.waitForResults(3);
    ASSERT_EQ(rig.listener.pings.size(), 3u);
    for (const auto& p : rig.listener.pings) {
        EXPECT_EQ(p.first, responder.address());
        // The responder waits 30 ms before it answers, so a round trip should take at least that
        // long. The limit of 25 leaves some room for timing, and 800 is the value an unanswered
        // ping reaches.
        EXPECT_GE(p.second, 25u);
        EXPECT_LT(p.second, 800u);
    }
    EXPECT_EQ(responder.received(), 3);
    waitForPingThreads(live);
}

TEST(PhotonRegionPing, SilenceUnresolvableAddressesAndNoAttempts) {
    {
        PingResponder silent(0, false);
        PingRig rig;
        const uint64_t live = MemoryManagement::photonLiveAllocations();
        rig.peer->pingServer(JString(silent.address().c_str()), 1);
        rig.waitForResults(1);
        ASSERT_EQ(rig.listener.pings.size(), 1u);
        EXPECT_GE(rig.listener.pings[0].second, 800u);
        waitForPingThreads(live);
    }
    {
        PingRig rig;
        const uint64_t live = MemoryManagement::photonLiveAllocations();
        // The resolver is static and so shared with the tests that follow. It is taken out again
        // only when both results are in, since the ping thread needs it until then, and before the
        // first ASSERT, which could leave the test early.
        SocketConnect::setResolver(failingResolver);
        rig.peer->pingServer(JString(u"no-such-region.example:5055"), 2);
        rig.waitForResults(2);
        SocketConnect::setResolver(nullptr);
        ASSERT_EQ(rig.listener.pings.size(), 2u);
        // Exactly 800 and not just at least that: an address that cannot be resolved gives the
        // fixed time-out value, once for each attempt asked for.
        EXPECT_EQ(rig.listener.pings[0].second, 800u);
        EXPECT_EQ(rig.listener.pings[1].second, 800u);
        waitForPingThreads(live);
    }
    {
        PingResponder responder(0);
        PingRig rig;
        const uint64_t live = MemoryManagement::photonLiveAllocations();
        rig.peer->pingServer(JString(responder.address().c_str()), 0);
        // Waiting first and servicing afterwards gives a stray result the chance to be delivered,
        // so the empty list means that no ping was made.
        waitForPingThreads(live);
        rig.peer->serviceBasic();
        EXPECT_TRUE(rig.listener.pings.empty());
        EXPECT_EQ(responder.received(), 0);
    }
}

TEST(PhotonRegionPing, APingOutlivesThePeerThatStartedIt) {
    PingResponder silent(0, false);
    // Taken before the rig exists, unlike in the other tests, so the peer's blocks must be
    // returned as well as those of the thread.
    const uint64_t live = MemoryManagement::photonLiveAllocations();
    {
        PingRig rig;
        rig.peer->pingServer(JString(silent.address().c_str()), 2);
        // Destroyed without a single service call while the pings are pending. The data, logger
        // and listener go too when this block ends, so the thread can rely on none of them.
        rig.peer.reset();
    }
    // The thread goes on alone and gives everything back when it ends.
    waitForPingThreads(live);
    EXPECT_EQ(MemoryManagement::photonLiveAllocations(), live);
    // Both attempts reached the responder, so the thread went through its full count after the
    // peer was gone.
    EXPECT_EQ(silent.received(), 2);
}

TEST(PhotonRegionPing, TheLoopbackServerAnswersRegionPings) {
    PhotonLoopbackProcess server;
    ASSERT_TRUE(server.start(KY_NETSERVER_PATH, {"--listen", "127.0.0.1:0"}));
    PingRig rig;
    const uint64_t live = MemoryManagement::photonLiveAllocations();
    rig.peer->pingServer(JString(server.address.c_str()), 3);
    rig.waitForResults(3);
    ASSERT_EQ(rig.listener.pings.size(), 3u);
    for (const auto& p : rig.listener.pings) {
        // Results carry the address as it was passed to pingServer, port included, so a listener
        // can match them to the region it asked for.
        EXPECT_EQ(p.first, server.address);
        EXPECT_LT(p.second, 800u) << "an answer, not the time-out";
    }
    waitForPingThreads(live);
}
