// The TCP transport: the framing of what the stream delivers, and the peer
// over a recording connection with a clock the test moves.
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <vector>

#include "PhotonRecordingPeer.h"
#include "TConnect.h"
#include "TPeer.h"

using namespace ExitGames::Common;
using namespace ExitGames::Photon;
using namespace ExitGames::Photon::Internal;

namespace PhotonTcpPeerTests {

// Records what the connection hands over as pairs of bytes and error code. An error without bytes
// is kept with an empty vector, and a call with neither is ignored.
struct TcpUnits : PhotonConnectListener {
    std::vector<std::pair<std::vector<nByte>, int>> units;
    void onConnect(int) override {}
    void onReceiveData(const nByte* bytes, int size, int error) override {
        if (bytes || error) units.push_back({bytes ? std::vector<nByte>(bytes, bytes + size) : std::vector<nByte>(), error});
    }
    void onSendCompleted(int) override {}
};

// A connected TConnect whose reads come from the chunks the test queues;
// with none left a read would block, or reports the closing code.
class TcpFedConnect : public TConnect {
public:
    // Starts out as connected, so service reads at once and no socket is needed.
    explicit TcpFedConnect(PhotonConnectListener* listener) : TConnect(listener) { setState(STATE_CONNECTED); }
    std::deque<std::vector<nByte>> chunks;
    int endCode = RESULT_WOULD_BLOCK;

protected:
    // Hands out at most size bytes of the front chunk and leaves the remainder for the next call.
    // Two chunks are never joined in one read, so the chunk borders in a test case are cuts that
    // the framing really meets.
    int readStream(nByte* buffer, int size, int& count) override {
        count = 0;
        if (chunks.empty()) return endCode;
        std::vector<nByte>& c = chunks.front();
        const int n = int(c.size()) < size ? int(c.size()) : size;
        for (int i = 0; i < n; ++i) buffer[i] = c[size_t(i)];
        c.erase(c.begin(), c.begin() + n);
        if (c.empty()) chunks.pop_front();
        count = n;
        return RESULT_OK;
    }
};

std::vector<nByte> tcpFrame(const std::vector<nByte>& body) {
    // The length in the header includes the 7 header bytes and goes most significant byte first. A
    // body of 5 bytes gives FB 00 00 00 0C 00 01.
    const uint32_t n = uint32_t(body.size() + 7);
    std::vector<nByte> f = {0xFB, nByte(n >> 24), nByte(n >> 16), nByte(n >> 8), nByte(n), 0, 1};
    f.insert(f.end(), body.begin(), body.end());
    return f;
}

std::vector<nByte> tcpJoin(std::vector<nByte> a, const std::vector<nByte>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The peer's constructor needs the connection, and the connection reports to the peer. It is
// therefore built without a listener, and attach supplies the peer once that exists.
class TcpTestConnection : public PhotonRecording::Connection {
public:
    TcpTestConnection() : Connection(nullptr) {}
    void attach(PhotonConnectListener* listener) { mpListener = listener; }
};

// A peer with everything it depends on. The order of the members matters: data takes the
// listener's address, and peer comes last so that it is destroyed first, while the listener,
// logger and data are still there.
struct TcpCore {
    PhotonRecording::Listener listener;
    Logger logger;
    PeerData data{&listener};
    uint32_t clock = 1000;
    TcpTestConnection* connection = new TcpTestConnection();
    std::unique_ptr<TPeer> peer;
    TcpCore() {
        logger.setLevel(DebugLevel::ALL);
        logger.setListener(&listener);
        peer = std::make_unique<TPeer>(&data, &logger, connection);
        connection->attach(peer.get());
        // The lambda reads clock through this, so a test moves the peer's time by assigning to the
        // field. It also means that a TcpCore must stay where it was built.
        peer->setClock([this] { return clock; });
    }
    void receive(const std::vector<nByte>& unit, int error = 0) {
        peer->onReceiveData(unit.data(), int(unit.size()), error);
    }
    // Socket connected, init sent and answered; statuses and sends forgotten.
    void connectFully() {
        ASSERT_TRUE(peer->connect(JString(u"127.0.0.1:4530"), JString(u"app")));
        connection->finish(0);
        EXPECT_EQ(peer->getState(), PeerBase::PS_CONNECTING);
        peer->service(true);
        peer->onSendCompleted(0);
        receive({0xF3, 0x01});
        peer->service(true);
        peer->onSendCompleted(0);
        ASSERT_EQ(peer->getPeerState(), 3);
        listener.statuses.clear();
        connection->sent.clear();
    }
};

}  // namespace PhotonTcpPeerTests

using namespace PhotonTcpPeerTests;

TEST(PhotonTcpFraming, UnitsComeOutWholeWhateverTheReadsCut) {
    const std::vector<nByte> a = {0xF3, 0x03, 1, 2, 3}, b = {0xF3, 0x04, 9};
    const std::vector<nByte> fa = tcpFrame(a), fb = tcpFrame(b);
    // Ping replies travel without the FB header. They are nine bytes, F0 and two 32-bit numbers,
    // and are passed on whole, F0 included.
    const std::vector<nByte> ping = {0xF0, 0, 0, 1, 0, 0, 0, 2, 0};
    struct Case {
        const char* what;
        std::vector<std::vector<nByte>> chunks;
        int endCode;
        std::vector<std::pair<std::vector<nByte>, int>> units;
    };
    // fa is 12 bytes, 7 of header and 5 of body. Closing after 9 delivers the two body bytes that
    // had arrived, together with the closing code. Closing between messages gives the code alone.
    // The bad lengths end in -1 without bytes, and the valid fb after the 7-byte frame is not
    // delivered. 0x00100001 is one byte more than 1 MB.
    const Case cases[] = {
        {"header cut 2/3/2, body in one read",
         {{fa.begin(), fa.begin() + 2}, {fa.begin() + 2, fa.begin() + 5}, {fa.begin() + 5, fa.begin() + 7},
          {fa.begin() + 7, fa.end()}},
         32,
         {{a, 0}}},
        {"two messages in one read", {tcpJoin(fa, fb)}, 32, {{a, 0}, {b, 0}}},
        {"a ping reply cut 4/5 between messages", {tcpJoin(fa, {ping.begin(), ping.begin() + 4}),
                                                    tcpJoin({ping.begin() + 4, ping.end()}, fb)},
         32, {{a, 0}, {ping, 0}, {b, 0}}},
        {"a body byte by byte", {{fa.begin(), fa.begin() + 8}, {fa[8]}, {fa[9]}, {fa[10], fa[11]}}, 32, {{a, 0}}},
        {"closed in the middle of a body", {{fa.begin(), fa.begin() + 9}}, 540, {{{0xF3, 0x03}, 540}}},
        {"closed between messages", {fa}, 540, {{a, 0}, {{}, 540}}},
        {"a frame of 7 bytes has no body", {{0xFB, 0, 0, 0, 7, 0, 1}, fb}, 32, {{{}, -1}}},
        {"a length under the header", {{0xFB, 0, 0, 0, 2, 0, 1}}, 32, {{{}, -1}}},
        {"a length above 1 MB", {{0xFB, 0, 0x10, 0, 1, 0, 1}}, 32, {{{}, -1}}},
    };
    for (const Case& k : cases) {
        TcpUnits units;
        // service and release are called through the base class; fed is the same object, used to
        // reach the test's own fields. It goes through release and not delete.
        PhotonConnect* c = new TcpFedConnect(&units);
        auto* fed = static_cast<TcpFedConnect*>(c);
        fed->endCode = k.endCode;
        // Each service reads until the stream would block; the owner stops
        // the connection at the first error.
        for (size_t i = 0; i < k.chunks.size(); ++i) fed->chunks.push_back(k.chunks[i]);
        // Eight passes are more than the four chunks of the longest case, so the extra ones would
        // also show a unit delivered twice.
        for (int i = 0; i < 8 && (units.units.empty() || units.units.back().second == 0); ++i) c->service();
        EXPECT_EQ(units.units, k.units) << k.what;
        c->release();
    }
}

TEST(PhotonTcpPeer, ConnectsThroughItsInitFrameAndFramesEveryMessage) {
    TcpCore c;
    ASSERT_TRUE(c.peer->connect(JString(u"127.0.0.1:4530"), JString(u"app")));
    c.connection->finish(0);
    EXPECT_TRUE(c.connection->sent.empty()) << "the init frame leaves with the next service";
    c.peer->service(true);
    ASSERT_EQ(c.connection->sent.size(), 1u);
    const std::vector<nByte>& init = c.connection->sent[0];
    // 7 bytes of frame header and 41 of init message. The length byte in the header is the same
    // 48.
    ASSERT_EQ(init.size(), 48u);
    EXPECT_EQ(std::vector<nByte>(init.begin(), init.begin() + 9), std::vector<nByte>({0xFB, 0, 0, 0, 48, 0, 1, 0xF3, 0}));
    // Sending the init is not enough to be connected. The state moves to 3 only after the server's
    // answer and another service.
    EXPECT_EQ(c.peer->getPeerState(), 1);
    c.peer->onSendCompleted(0);
    c.receive({0xF3, 0x01});
    c.peer->service(true);
    EXPECT_EQ(c.peer->getPeerState(), 3);
    EXPECT_EQ(c.listener.statuses, std::vector<int>({StatusCode::CONNECT}));
    ASSERT_EQ(c.connection->sent.size(), 2u);
    EXPECT_EQ(c.connection->sent[1][0], 0xF0) << "the server time is asked for at once";
    c.peer->onSendCompleted(0);

    Dictionary<nByte, Object> parameters;
    parameters.put(1, makeIntObject(5));
    ASSERT_TRUE(c.peer->opCustom(OperationRequest(253, parameters), false, 3, false));
    EXPECT_EQ(c.peer->getQueuedOutgoingCommands(), 1);
    c.peer->service(true);
    // F3 02, the operation code 253, a 16-bit count of one parameter, its key 1, then the typed
    // int 5. The 3 passed to opCustom leaves no trace in these bytes.
    const std::vector<nByte> message = {0xF3, 0x02, 253, 0, 1, 1, 'i', 0, 0, 0, 5};
    EXPECT_EQ(c.connection->sent.back(), tcpFrame(message));
    EXPECT_EQ(c.peer->getQueuedOutgoingCommands(), 0);
}

TEST(PhotonTcpPeer, PingsCarryTheTickAndRepliesFeedTheRoundTrip) {
    TcpCore c;
    c.connectFully();
    // Four different bytes, so the ping shows their order.
    c.clock = 0x01020304;
    c.peer->fetchServerTimestamp();
    ASSERT_EQ(c.connection->sent.size(), 1u);
    EXPECT_EQ(c.connection->sent[0], std::vector<nByte>({0xF0, 0x01, 0x02, 0x03, 0x04}));

    // The reply to the init's own ping set the estimate already; start over.
    TcpCore d;
    // No init answer is given here, so no ping has been sent or measured, and the reply below is
    // the first sample.
    ASSERT_TRUE(d.peer->connect(JString(u"127.0.0.1:4530"), JString(u"app")));
    d.connection->finish(0);
    d.clock = 5000;
    // Builds a ping reply: the server's time, then the tick that the ping carried. The round trip
    // is the clock minus that tick.
    auto reply = [&](uint32_t serverTime, uint32_t sentAt) {
        d.receive({0xF0, nByte(serverTime >> 24), nByte(serverTime >> 16), nByte(serverTime >> 8), nByte(serverTime),
                   nByte(sentAt >> 24), nByte(sentAt >> 16), nByte(sentAt >> 8), nByte(sentAt)});
    };
    // The first sample is taken as it is, 80 with no variance. The offset adds half the round trip
    // to the server's time and subtracts the local clock: 100000 + 40 - 5000 = 95040.
    reply(100000, 5000 - 80);
    EXPECT_EQ(d.peer->getRoundTripTime(), 80);
    EXPECT_EQ(d.peer->getRoundTripTimeVariance(), 0);
    EXPECT_TRUE(d.peer->isServerTimeAvailable());
    EXPECT_EQ(d.peer->getServerTimeOffset(), 100000 + 40 - 5000);
    d.clock = 9000;
    // The sample of 160 is 80 above the estimate, and an eighth of that is added: 80 + 10 = 90.
    // The variance grows by a quarter of the distance to the new estimate, 70 / 4 = 17 in whole
    // numbers. The server time offset stays as the first reply set it.
    reply(200000, 9000 - 160);
    EXPECT_EQ(d.peer->getRoundTripTime(), 90);
    EXPECT_EQ(d.peer->getRoundTripTimeVariance(), 17);
    EXPECT_EQ(d.peer->getServerTimeOffset(), 100000 + 40 - 5000);
}

TEST(PhotonTcpPeer, QueueWarningsAndForeignBodies) {
    TcpCore c;
    c.connectFully();
    c.peer->onSendCompleted(0);
    // Keep the queue: a send still waits for its completion.
    c.connection->sent.clear();
    // The ping goes out without a service call, and its completion is not reported.
    c.peer->fetchServerTimestamp();
    for (int i = 0; i < 101; ++i) ASSERT_TRUE(c.peer->opCustom(OperationRequest(1), true, 0, false));
    int warnings = 0;
    for (int s : c.listener.statuses) warnings += s == StatusCode::QUEUE_OUTGOING_RELIABLE_WARNING;
    // The warning comes once as the queue fills up, not again for each further message.
    EXPECT_EQ(warnings, 1);
    EXPECT_EQ(c.peer->getQueuedOutgoingCommands(), 101);

    // A body with an unknown first byte is logged and dropped. It is not queued, and the
    // connection stays up.
    c.receive({0xF5, 1, 2, 3});
    EXPECT_TRUE(c.listener.logged("Magic number should be 0xF0 or 0xF3, but it is: 0xF5"));
    EXPECT_EQ(c.peer->getQueuedIncomingCommands(), 0);
    EXPECT_EQ(c.peer->getPeerState(), 3);
}

TEST(PhotonTcpPeer, SilenceAndReceiveErrorsEndTheConnection) {
    {
        TcpCore c;
        c.connectFully();
        c.clock += 2001;
        c.peer->service(true);
        ASSERT_FALSE(c.connection->sent.empty());
        EXPECT_EQ(c.connection->sent.back()[0], 0xF0) << "silence past the ping interval pings";
        // Now 10001 ms have passed without anything received. The ping's completion was not
        // reported either, and the timeout does not wait for it.
        c.clock += 8000;
        c.peer->service(true);
        EXPECT_EQ(c.listener.statuses, std::vector<int>({StatusCode::TIMEOUT_DISCONNECT, StatusCode::DISCONNECT}));
        EXPECT_EQ(c.peer->getState(), PeerBase::PS_DISCONNECTED);
    }
    {
        TcpCore c;
        c.connectFully();
        // An error ends the connection inside the receive call, without a service, and its own
        // status comes before DISCONNECT.
        c.receive({}, -1);
        EXPECT_EQ(c.listener.statuses,
                  std::vector<int>({StatusCode::INTERNAL_RECEIVE_EXCEPTION, StatusCode::DISCONNECT}));
        EXPECT_EQ(c.peer->getState(), PeerBase::PS_DISCONNECTED);
    }
    {
        TcpCore c;
        // This peer was never connected, so the request is answered by an error status and a log
        // entry, with no DISCONNECT.
        c.peer->fetchServerTimestamp();
        EXPECT_EQ(c.listener.statuses, std::vector<int>({StatusCode::SEND_ERROR}));
        EXPECT_TRUE(c.listener.logged("Photon can't fetch the servertime while disconnected"));
    }
}
