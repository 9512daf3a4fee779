// The public peer: the choice of transport and its fallback, the guard on the
// CRC option, the debug level, and a connection to the loopback server
// through it with an echo and the statistics text.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "EnetPeer.h"
#include "PeerData.h"
#include "PhotonLoopbackProcess.h"
#include "PhotonPeer.h"
#include "PhotonRecordingPeer.h"
#include "PhotonTestSupport.h"
#include "TPeer.h"

using namespace ExitGames::Common;
using namespace ExitGames::Photon;
using namespace ExitGames::Photon::Internal;

namespace PhotonPeerFrontTests {

// The condition is tested before the clock and before each service call, so one that already holds
// returns true without servicing the peer, even with a timeout of 0. Otherwise the peer is
// serviced about once a millisecond until the deadline, and false means that the condition was
// still unmet then.
bool frontServiceUntil(PhotonPeer& peer, const std::function<bool()>& done, int timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        peer.service();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Host look-up threads give their connection back once they end.
void frontWaitForPool(uint64_t live) {
    // Running out of time is not reported here: the wait just ends after 10 seconds, and the pool
    // check around each test decides whether blocks are missing. Using > rather than != also ends
    // the wait when fewer blocks are live than at the start.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (MemoryManagement::photonLiveAllocations() > live && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

// Each comparison adds 0 or 1, so a line counts once even if it holds the text twice.
int frontCount(const PhotonRecording::Listener& l, const std::string& part) {
    int n = 0;
    for (const std::string& line : l.lines) n += line.find(part) != std::string::npos;
    return n;
}

}  // namespace PhotonPeerFrontTests

using namespace PhotonPeerFrontTests;

TEST(PhotonPeerFront, TheProtocolChoosesTheCoreAndAnUnknownOneFallsBackToUdpOnce) {
    PhotonRecording::Listener listener;
    {
        PhotonPeer udp(listener);
        EXPECT_NE(dynamic_cast<const EnetPeer*>(&udp.getCore()), nullptr);
        PhotonPeer tcp(listener, PhotonPeer::PROTOCOL_TCP);
        EXPECT_NE(dynamic_cast<const TPeer*>(&tcp.getCore()), nullptr);
        EXPECT_TRUE(listener.lines.empty());
    }
    // Taken after the first two peers are gone and before the next one exists, so a return to this
    // count means that the peer below gave back all it took.
    const uint64_t live = MemoryManagement::photonLiveAllocations();
    {
        PhotonPeer odd(listener, 7);
        // The address is kept so that the check after connect can tell the same core from a new
        // one of the same type.
        const PeerBase* core = &odd.getCore();
        EXPECT_NE(dynamic_cast<const EnetPeer*>(core), nullptr);
        EXPECT_EQ(frontCount(listener, "Unknown ConnectionProtocol: 7. Falling back to UDP."), 1);
        ASSERT_TRUE(odd.connect(JString(u"127.0.0.1:9"), JString(u"app")));
        EXPECT_EQ(&odd.getCore(), core) << "the fallback core is kept";
        // The listener keeps its lines for the whole test, so a count still at 1 means that
        // connect did not log the fallback a second time.
        EXPECT_EQ(frontCount(listener, "Unknown ConnectionProtocol"), 1);
        odd.disconnect();

        // A protocol changed between connects gets its own core at the next one.
        odd.setConnectionProtocol(PhotonPeer::PROTOCOL_TCP);
        // The result is not checked. What counts is the type of core found after the next connect.
        frontServiceUntil(odd, [&] { return odd.getPeerState() == 0; }, 2000);
        odd.connect(JString(u"127.0.0.1:9"), JString(u"app"));
        EXPECT_NE(dynamic_cast<const TPeer*>(&odd.getCore()), nullptr);
        odd.disconnect();

        EXPECT_FALSE(odd.setDebugOutputLevel(5));
        EXPECT_TRUE(odd.setDebugOutputLevel(DebugLevel::ALL));
    }
    // Called once the peer's scope has closed, so that look-up threads still running can finish
    // before the live blocks are compared at the end of the test.
    frontWaitForPool(live);
}

TEST(PhotonPeerFront, ConnectsToTheLoopbackServerAndGuardsTheCrcFlag) {
    PhotonLoopbackProcess server;
    // Port 0 lets the system pick a free port, so the address to connect to is read from the
    // server object after the start.
    ASSERT_TRUE(server.start(KY_NETSERVER_PATH, {"--listen", "127.0.0.1:0"}));
    PhotonRecording::Listener listener;
    PhotonPeer peer(listener);
    ASSERT_TRUE(peer.connect(JString(server.address.c_str()), JString(u"loopback")));
    // The state must have left 0 before the CRC option is tried, because in state 0 the setter
    // takes the value, as the end of this test shows.
    ASSERT_TRUE(frontServiceUntil(peer, [&] { return peer.getPeerState() != 0; }, 5000));
    peer.setCRCEnabled(true);
    EXPECT_FALSE(peer.getCRCEnabled());
    EXPECT_EQ(frontCount(listener, "CRCEnabled can only be set while disconnected."), 1);
    ASSERT_TRUE(frontServiceUntil(peer, [&] { return !listener.statuses.empty(); }, 10000));
    // The whole vector is compared, so a second status of any kind, for instance one caused by the
    // refused CRC call, would fail here too.
    EXPECT_EQ(listener.statuses, std::vector<int>({StatusCode::CONNECT}));
    EXPECT_EQ(peer.getPeerState(), 3);

    Dictionary<nByte, Object> p;
    const nByte bytes[3] = {4, 5, 6};
    p.put(1, makeIntObject(42));
    p.put(2, makeIntObject(3));
    p.put(3, makeByteArrayObject(bytes, 3));
    ASSERT_TRUE(peer.opCustom(OperationRequest(1, p), true, 3));
    ASSERT_TRUE(frontServiceUntil(peer, [&] { return !listener.responses.empty(); }, 5000));
    // The server sends parameter 1 back, so the 42 put in above must return under the same code.
    EXPECT_EQ(listener.responses[0].getParameterForCode(1).intValue(), 42);

    // Both texts are taken right after the reset, with no servicing in between, so the elapsed
    // time still reads 0sec.
    peer.resetTrafficStats();
    const std::string brief = PhotonTest::u8(peer.statsToString(false));
    const std::string full = PhotonTest::u8(peer.statsToString(true));
    // A reverse search from position 0 can only match at the very start, which makes this a test
    // of the prefix.
    EXPECT_EQ(brief.rfind("Rtt(variance): ", 0), 0u) << brief;
    EXPECT_NE(brief.find("Stats elapsed: 0sec. Longest delta between Send: "), std::string::npos) << brief;
    EXPECT_EQ(brief.find("Incoming: "), std::string::npos);
    EXPECT_NE(full.find("Incoming: TotalPacketBytes: "), std::string::npos) << full;
    EXPECT_NE(full.find(". Outgoing: TotalPacketBytes: "), std::string::npos) << full;

    peer.disconnect();
    // Disconnecting needs further service calls to complete, and the CRC option is accepted only
    // once the state is back at 0.
    ASSERT_TRUE(frontServiceUntil(peer, [&] { return peer.getPeerState() == 0; }, 5000));
    peer.setCRCEnabled(true);
    EXPECT_TRUE(peer.getCRCEnabled());
}
