// The UDP connection core over a recording connection and a clock the test
// moves: the handshake, numbering, fragments, packing, resends and the time
// limits, keep-alive, acknowledgements, in-order dispatch, reassembly, server
// disconnects and receive failures.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "DatagramCipher.h"
#include "EnetCommand.h"
#include "EnetDatagram.h"
#include "EnetFragments.h"
#include "EnetPeer.h"
#include "PhotonRecordingPeer.h"
#include "SocketConnect.h"

// Everything, the tests too, stays in this namespace: the test files are
// compiled together and the using directives must not reach the others.
namespace PhotonEnetPeerTests {

using namespace ExitGames::Common;
using namespace ExitGames::Photon;
using namespace ExitGames::Photon::Internal;

// Reports every send as completed at once, as a socket with room would.
// `socketLike` makes it behave as the real one: no socket (10) until it is
// connected, each completion reported by the next service call and dropped
// when the connection stops.
class EnetPeerTestConnection : public PhotonRecording::Connection {
public:
    EnetPeerTestConnection() : Connection(nullptr) {}
    void attach(PhotonConnectListener* listener) { mpListener = listener; }
    int stops = 0;
    bool socketLike = false;
    // The next datagram handed to the peer waited `ms` in the socket.
    void holdNext(int ms) { setReceivedAge(ms); }
    bool completionDue = false;
    void service() override {
        if (!completionDue) return;
        completionDue = false;
        mpListener->onSendCompleted(0);
    }
    void stopConnection() override {
        ++stops;
        completionDue = false;
        Connection::stopConnection();
    }
    int sendData(const nByte* bytes, int count) override {
        if (socketLike && getState() != STATE_CONNECTED) return SocketConnect::RESULT_NO_SOCKET;
        Connection::sendData(bytes, count);
        if (socketLike) completionDue = true;
        else mpListener->onSendCompleted(0);
        return 0;
    }
};

uint32_t gEnetPeerTestClock = 0;

std::vector<EnetCommand> enetPeerTestCommandsOf(std::vector<nByte> datagram, const DatagramCipher* cipher = nullptr) {
    EnetDatagram::Received r;
    uint32_t a = 0, b = 0;
    std::vector<nByte> plain(datagram.size() + 16);
    std::vector<EnetCommand> out;
    if (EnetDatagram::open(datagram.data(), int(datagram.size()), cipher, plain.data(), int(plain.size()), r, a, b) !=
        EnetDatagram::CHECK_OK)
        return out;
    int offset = 0;
    for (int i = 0; i < r.commandCount; ++i) {
        EnetCommand c;
        int consumed = 0;
        if (!c.read(r.commands + offset, r.commandBytes - offset, consumed, r.sentTime)) break;
        offset += consumed;
        out.push_back(c);
    }
    return out;
}

EnetCommand enetPeerTestReliable(nByte channel, int number, const std::vector<nByte>& payload) {
    EnetCommand c(EnetCommand::CT_SENDRELIABLE, payload.data(), int(payload.size()));
    c.commandChannelId = channel;
    c.reliableSequenceNumber = number;
    return c;
}

EnetCommand enetPeerTestAck(nByte channel, int number, int sentTime) {
    const nByte p[8] = {nByte(number >> 24), nByte(number >> 16), nByte(number >> 8), nByte(number),
                        nByte(sentTime >> 24), nByte(sentTime >> 16), nByte(sentTime >> 8), nByte(sentTime)};
    EnetCommand c(EnetCommand::CT_ACK, p, 8);
    c.commandChannelId = channel;
    return c;
}

// An event of the given code and no parameters.
std::vector<nByte> enetPeerTestEvent(nByte code) { return {0xF3, 0x04, code, 0, 0}; }

struct EnetRig {
    PhotonRecording::Listener listener;
    Logger logger;
    PeerData data{&listener};
    EnetPeerTestConnection* connection = new EnetPeerTestConnection();
    std::unique_ptr<EnetPeer> peer;

    EnetRig() {
        logger.setLevel(DebugLevel::WARNINGS);
        logger.setListener(&listener);
        gEnetPeerTestClock = 5000000;
        peer = std::make_unique<EnetPeer>(&data, &logger, connection);
        connection->attach(peer.get());
        peer->setClock([] { return gEnetPeerTestClock; });
    }
    void advance(int ms) { gEnetPeerTestClock += uint32_t(ms); }
    int peerTime() const { return peer->getPeerTime(); }

    void receive(const std::vector<EnetCommand>& commands, int sentTime = 1000) {
        std::vector<nByte> d(12);
        for (const EnetCommand& c : commands) {
            std::vector<nByte> w(size_t(c.wireSize()));
            c.write(w.data());
            d.insert(d.end(), w.begin(), w.end());
        }
        EnetDatagram::finishPlain(d.data(), int(d.size()), 0, false, nByte(commands.size()), sentTime, peer->getChallenge());
        peer->onReceiveData(d.data(), int(d.size()), 0);
    }
    void receiveVerify(uint16_t peerId) {
        std::vector<nByte> d(12 + 44, 0);
        nByte* c = d.data() + 12;
        c[0] = EnetCommand::CT_VERIFYCONNECT, c[1] = 255, c[2] = 1, c[3] = 4, c[7] = 44, c[11] = 1;
        c[12] = nByte(peerId >> 8), c[13] = nByte(peerId);
        EnetDatagram::finishPlain(d.data(), int(d.size()), 0, false, 1, 0, peer->getChallenge());
        peer->onReceiveData(d.data(), int(d.size()), 0);
    }
    // Acknowledges everything that waits for an acknowledgement.
    void ackAll() {
        std::vector<EnetCommand> acks;
        for (const EnetCommand& s : peer->getSentReliableCommands())
            acks.push_back(enetPeerTestAck(s.commandChannelId, s.reliableSequenceNumber, s.commandSentTime));
        if (!acks.empty()) receive(acks);
    }
    std::vector<EnetCommand> lastSent() const {
        return connection->sent.empty() ? std::vector<EnetCommand>() : enetPeerTestCommandsOf(connection->sent.back());
    }
    // Connected and initialised, every sent command acknowledged, the
    // datagrams and statuses so far forgotten.
    void connect() {
        ASSERT_TRUE(peer->connect(JString(u"127.0.0.1:5055"), JString(u"app")));
        connection->finish(0);
        peer->service();
        receiveVerify(7);
        peer->service();
        receive({enetPeerTestReliable(0, 1, {0xF3, 0x01})});
        peer->service();
        ackAll();
        peer->service();
        ASSERT_EQ(peer->getPeerState(), 3);
        ASSERT_TRUE(peer->getSentReliableCommands().empty());
        connection->sent.clear();
        listener.statuses.clear();
    }
};


TEST(PhotonEnetPeer, ConnectsVerifiesAndInitialises) {
    EnetRig r;
    ASSERT_TRUE(r.peer->connect(JString(u"127.0.0.1:5055"), JString(u"app")));
    r.connection->finish(0);
    EXPECT_EQ(r.peer->getState(), PeerBase::PS_CONNECTING);
    r.peer->service();
    ASSERT_EQ(r.connection->sent.size(), 1u);
    std::vector<EnetCommand> sent = r.lastSent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].commandType, EnetCommand::CT_CONNECT);
    EXPECT_EQ(sent[0].commandChannelId, 255);
    EXPECT_EQ(sent[0].reliableSequenceNumber, 1);
    EXPECT_EQ(sent[0].commandLength, 44);

    r.receiveVerify(0x0123);
    EXPECT_EQ(r.peer->getState(), PeerBase::PS_CONNECTED);
    EXPECT_EQ(r.peer->getPeerId(), 0x0123);
    r.peer->service();
    sent = r.lastSent();
    // The verify's acknowledgement, then the init data on channel 0.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].commandType, EnetCommand::CT_ACK);
    EXPECT_EQ(sent[1].commandType, EnetCommand::CT_SENDRELIABLE);
    EXPECT_EQ(sent[1].commandChannelId, 0);
    EXPECT_EQ(sent[1].getPayloadLength(), PeerData::kInitBlockSize);
    EXPECT_EQ(r.connection->sent.back()[0], 0x01);  // the peer id leads the datagram
    EXPECT_EQ(r.connection->sent.back()[1], 0x23);

    // The init response (reliable number 7, sent at 1000 ms) is acknowledged
    // as 00 00 00 07 00 00 03 E8 and completes the connection.
    r.receive({enetPeerTestReliable(0, 1, {0xF3, 0x01})});
    r.receive({enetPeerTestReliable(0, 7, enetPeerTestEvent(1))}, 1000);
    r.peer->service();
    EXPECT_EQ(r.listener.statuses, std::vector<int>({StatusCode::CONNECT}));
    sent = r.lastSent();
    ASSERT_GE(sent.size(), 2u);
    EXPECT_EQ(sent[1].commandType, EnetCommand::CT_ACK);
    EXPECT_EQ(sent[1].ackReceivedReliableSequenceNumber, 7);
    const std::vector<nByte>& raw = r.connection->sent.back();
    const std::vector<nByte> ack = {1, 0, 0, 4, 0, 0, 0, 20, 0, 0, 0, 0, 0, 0, 0, 7, 0, 0, 3, 0xE8};
    EXPECT_NE(std::search(raw.begin(), raw.end(), ack.begin(), ack.end()), raw.end());
    bool serverTime = false;
    for (const EnetCommand& c : sent) serverTime = serverTime || c.commandType == EnetCommand::CT_SERVERTIME;
    EXPECT_TRUE(serverTime);
}

TEST(PhotonEnetPeer, NumbersFragmentsAndPacksPerChannel) {
    EnetRig r;
    r.connect();
    // Three reliable, then two unreliable on channel 2: reliable number 3,
    // unreliable numbers 1 and 2.
    const std::vector<nByte> m = enetPeerTestEvent(9);
    for (int i = 0; i < 3; ++i) r.peer->send(PeerBase::SEND_RELIABLE, m.data(), int(m.size()), 2);
    for (int i = 0; i < 2; ++i) r.peer->send(PeerBase::SEND_UNRELIABLE, m.data(), int(m.size()), 2);
    r.peer->service();
    std::vector<EnetCommand> sent = r.lastSent();
    ASSERT_EQ(sent.size(), 5u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(sent[size_t(i)].reliableSequenceNumber, i + 1);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(sent[size_t(3 + i)].commandType, EnetCommand::CT_SENDUNRELIABLE);
        EXPECT_EQ(sent[size_t(3 + i)].reliableSequenceNumber, 3);
        EXPECT_EQ(sent[size_t(3 + i)].unreliableSequenceNumber, i + 1);
    }
    r.ackAll();

    // 3000 bytes on channel 1 leave as three fragments; exactly 1151 as one command.
    std::vector<nByte> big(3000);
    for (size_t i = 0; i < big.size(); ++i) big[i] = nByte(i * 7);
    r.peer->send(PeerBase::SEND_RELIABLE, big.data(), 3000, 1);
    r.peer->send(PeerBase::SEND_RELIABLE, big.data(), 1151, 1);
    std::vector<EnetCommand> all;
    int datagrams = 0;
    while (r.peer->getQueuedOutgoingCommands() > 0 && datagrams < 10) {
        r.connection->sent.clear();
        r.peer->sendOutgoingCommands();
        ++datagrams;
        for (const EnetCommand& c : r.lastSent()) all.push_back(c);
        EXPECT_LE(r.connection->sent.back().size(), 1200u);
    }
    EXPECT_EQ(datagrams, 4);
    ASSERT_EQ(all.size(), 4u);
    const int pieces[3] = {1151, 1151, 698};
    for (int i = 0; i < 3; ++i) {
        const EnetCommand& f = all[size_t(i)];
        EXPECT_EQ(f.commandType, EnetCommand::CT_SENDFRAGMENT);
        EXPECT_EQ(f.getPayloadLength(), pieces[i]);
        EXPECT_EQ(f.fragmentNumber, i);
        EXPECT_EQ(f.fragmentOffset, 1151 * i);
        EXPECT_EQ(f.startSequenceNumber, 1);
        EXPECT_EQ(f.reliableSequenceNumber, i + 1);
        EXPECT_EQ(f.fragmentCount, 3);
        EXPECT_EQ(f.totalLength, 3000);
    }
    EXPECT_EQ(all[3].commandType, EnetCommand::CT_SENDRELIABLE);
    EXPECT_EQ(all[3].getPayloadLength(), 1151);
    EXPECT_EQ(all[3].reliableSequenceNumber, 4);
}

TEST(PhotonEnetPeer, ResendsWithDoublingWaitsThenTimesOut) {
    struct Case {
        const char* name;
        int disconnectTimeout;
        int resendLimit;
        int endsAt;  // peer time after the first send, about
    };
    // The age limit (10 s from the first send), and the give-up rule on its
    // own with a long age limit: the wait after the sixth send expires.
    const Case cases[] = {{"age limit", 10000, 5, 10001}, {"resend limit", 100000, 5, 18905}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        EnetRig r;
        r.data.disconnectTimeout = k.disconnectTimeout;
        r.data.resendLimit = k.resendLimit;
        r.connect();
        r.peer->setRoundTripEstimate(300, 0);
        const std::vector<nByte> m = enetPeerTestEvent(3);
        r.peer->send(PeerBase::SEND_RELIABLE, m.data(), int(m.size()), 0);
        std::vector<int> sends;
        int first = -1, ended = -1;
        for (int t = 0; t < 25000 && ended < 0; ++t) {
            r.connection->sent.clear();
            r.peer->service();
            if (first < 0) first = r.peerTime();
            for (const EnetCommand& c : r.lastSent())
                if (c.commandType == EnetCommand::CT_SENDRELIABLE) sends.push_back(r.peerTime() - first);
            if (r.peer->getState() == PeerBase::PS_DISCONNECTED) ended = r.peerTime() - first;
            r.advance(1);
        }
        const int expected[6] = {0, 300, 900, 2100, 4500, 9300};
        ASSERT_EQ(sends.size(), 6u);
        for (int i = 0; i < 6; ++i) {
            EXPECT_GE(sends[size_t(i)], expected[i]);
            EXPECT_LE(sends[size_t(i)], expected[i] + 10);
        }
        EXPECT_NEAR(ended, k.endsAt, 10);
        EXPECT_EQ(r.listener.statuses, std::vector<int>({StatusCode::TIMEOUT_DISCONNECT, StatusCode::DISCONNECT}));
        // The last datagram is the unacknowledged disconnect of a zombie.
        const std::vector<EnetCommand> last = r.lastSent();
        ASSERT_EQ(last.size(), 1u);
        EXPECT_EQ(last[0].commandType, EnetCommand::CT_DISCONNECT);
        EXPECT_EQ(last[0].commandFlags, EnetCommand::kFlagUnsequenced);
        EXPECT_EQ(last[0].reservedByte, 2);
    }
}

TEST(PhotonEnetPeer, PingsWhenQuietAndFetchesServerTimeOnlyWhenConnected) {
    EnetRig r;
    r.connect();
    std::vector<int> pings;  // reliable numbers; a resend repeats one
    int firstPing = -1;
    for (int t = 0; t < 4000; t += 10) {
        r.advance(10);
        r.connection->sent.clear();
        r.peer->service();
        for (const EnetCommand& c : r.lastSent())
            if (c.commandType == EnetCommand::CT_PING) {
                if (firstPing < 0) firstPing = t + 10;
                if (std::find(pings.begin(), pings.end(), c.reliableSequenceNumber) == pings.end())
                    pings.push_back(c.reliableSequenceNumber);
            }
    }
    EXPECT_GT(firstPing, 2000);
    EXPECT_LE(firstPing, 2030);
    EXPECT_EQ(pings.size(), 1u);  // no second ping while the first waits

    EnetRig idle;
    idle.peer->fetchServerTimestamp();
    EXPECT_EQ(idle.listener.statuses, std::vector<int>({StatusCode::SEND_ERROR}));
    EXPECT_TRUE(idle.connection->sent.empty());
}

TEST(PhotonEnetPeer, DispatchesInOrderOnceEach) {
    EnetRig r;
    r.connect();
    r.receive({enetPeerTestReliable(1, 3, enetPeerTestEvent(3))});
    r.receive({enetPeerTestReliable(1, 1, enetPeerTestEvent(1)), enetPeerTestReliable(1, 2, enetPeerTestEvent(2))});
    r.receive({enetPeerTestReliable(1, 2, enetPeerTestEvent(2))});  // a duplicate
    // An unreliable command after reliable 3 waits for it.
    EnetCommand u(EnetCommand::CT_SENDUNRELIABLE, enetPeerTestEvent(4).data(), 5);
    u.commandChannelId = 1, u.reliableSequenceNumber = 3, u.unreliableSequenceNumber = 1;
    r.receive({u});
    std::vector<int> codes;
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(r.peer->dispatchIncomingCommands());
        ASSERT_EQ(r.listener.events.size(), size_t(i + 1));
        codes.push_back(r.listener.events.back().getCode());
    }
    EXPECT_EQ(codes, std::vector<int>({1, 2, 3, 4}));
    EXPECT_FALSE(r.peer->dispatchIncomingCommands());
    // Every reliable arrival, the duplicate too, is acknowledged.
    r.connection->sent.clear();
    r.peer->service();
    int acks = 0;
    for (const EnetCommand& c : r.lastSent()) acks += c.commandType == EnetCommand::CT_ACK;
    EXPECT_EQ(acks, 4);
}

TEST(PhotonEnetPeer, UnreliableLimitDropsTheOldest) {
    EnetRig r;
    r.data.unreliableCommandLimit = 10;
    r.connect();
    std::vector<EnetCommand> batch;
    for (int i = 1; i <= 15; ++i) {
        EnetCommand u(EnetCommand::CT_SENDUNRELIABLE, enetPeerTestEvent(nByte(i)).data(), 5);
        u.commandChannelId = 0, u.reliableSequenceNumber = 1, u.unreliableSequenceNumber = i;
        batch.push_back(u);
    }
    r.receive(batch);
    r.listener.events.clear();
    while (r.peer->dispatchIncomingCommands()) {
    }
    ASSERT_EQ(r.listener.events.size(), 10u);
    EXPECT_EQ(r.listener.events.front().getCode(), 6);
    EXPECT_EQ(r.listener.events.back().getCode(), 15);
}

TEST(PhotonEnetPeer, ReassemblesFragmentsInAnyOrder) {
    EnetRig r;
    r.connect();
    std::vector<nByte> message = {0xF3, 0x04, 42, 0, 0};
    message.resize(2600, 0);  // trailing bytes the event reader ignores
    JVector<EnetCommand> pieces;
    EnetFragments::split(message.data(), int(message.size()), 1151, 3, 1, pieces);
    ASSERT_EQ(pieces.getSize(), 3u);
    r.receive({pieces[2]});
    r.receive({pieces[0]});
    EXPECT_FALSE(r.peer->dispatchIncomingCommands());
    r.receive({pieces[1]});
    EXPECT_EQ(r.peer->getChannel(3).incomingReliableCommands.front().fragmentsRemaining, 0);
    r.listener.events.clear();
    r.peer->dispatchIncomingCommands();
    ASSERT_EQ(r.listener.events.size(), 1u);
    EXPECT_EQ(r.listener.events[0].getCode(), 42);
    EXPECT_EQ(r.peer->getChannel(3).incomingReliableSequenceNumber, 3);
    EXPECT_TRUE(r.peer->getChannel(3).incomingReliableCommands.empty());
}

TEST(PhotonEnetPeer, RefusesUnsoundFragments) {
    EnetRig r;
    r.connect();
    std::vector<nByte> message(2000, 1);
    JVector<EnetCommand> pieces;
    EnetFragments::split(message.data(), 2000, 1151, 0, 2, pieces);  // 1 was the init response
    EnetCommand wrongTotal = pieces[1];
    wrongTotal.totalLength = 1999;
    EnetCommand badNumber = pieces[1];
    badNumber.fragmentNumber = 2;
    r.receive({pieces[0], wrongTotal, badNumber});
    EXPECT_EQ(r.peer->getChannel(0).incomingReliableCommands.size(), 1u);
    EXPECT_EQ(r.peer->getChannel(0).incomingReliableCommands.front().fragmentsRemaining, 1);
    EXPECT_TRUE(r.listener.logged("bad size"));
}

TEST(PhotonEnetPeer, ServerDisconnectReasons) {
    const struct {
        nByte reason;
        int status;
    } cases[] = {{1, StatusCode::DISCONNECT_BY_SERVER_LOGIC},
                 {3, StatusCode::DISCONNECT_BY_SERVER_USER_LIMIT},
                 {4, StatusCode::DISCONNECT_BY_SERVER}};
    for (const auto& k : cases) {
        SCOPED_TRACE(int(k.reason));
        EnetRig r;
        r.connect();
        EnetCommand d(EnetCommand::CT_DISCONNECT, nullptr, 0);
        d.reservedByte = k.reason;
        d.reliableSequenceNumber = 1;
        r.receive({d, enetPeerTestReliable(0, 2, enetPeerTestEvent(1))});
        EXPECT_EQ(r.peer->getState(), PeerBase::PS_DISCONNECTED);
        EXPECT_EQ(r.listener.statuses, std::vector<int>({k.status}));
        EXPECT_FALSE(r.peer->hasChannels());
    }
}

TEST(PhotonEnetPeer, OwnDisconnectEndsWithItsAcknowledgement) {
    EnetRig r;
    r.connect();
    r.peer->disconnect();
    EXPECT_EQ(r.peer->getState(), PeerBase::PS_DISCONNECTING);
    const std::vector<EnetCommand> sent = r.lastSent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].commandType, EnetCommand::CT_DISCONNECT);
    EXPECT_EQ(sent[0].commandFlags, EnetCommand::kFlagReliable);
    r.ackAll();
    EXPECT_EQ(r.peer->getState(), PeerBase::PS_DISCONNECTED);
    EXPECT_EQ(r.listener.statuses, std::vector<int>({StatusCode::DISCONNECT}));

    // While connecting it stops at once; the disconnect carries flags 2.
    EnetRig c;
    ASSERT_TRUE(c.peer->connect(JString(u"127.0.0.1:5055"), JString(u"app")));
    c.connection->finish(0);
    c.peer->disconnect();
    EXPECT_EQ(c.peer->getState(), PeerBase::PS_DISCONNECTED);
    EXPECT_EQ(c.listener.statuses, std::vector<int>({StatusCode::DISCONNECT}));
}

TEST(PhotonEnetPeer, ReceiveFailuresReopenThenGiveUp) {
    EnetRig r;
    r.connect();
    const size_t opened = r.connection->addresses.size();
    r.peer->onReceiveData(nullptr, 0, -1);
    EXPECT_EQ(r.connection->addresses.size(), opened + 1);  // reopened to the same address
    EXPECT_EQ(r.connection->addresses.back(), "127.0.0.1:5055");
    EXPECT_EQ(r.peer->getState(), PeerBase::PS_CONNECTED);
    r.advance(9999);
    r.peer->onReceiveData(nullptr, 0, -1);
    EXPECT_EQ(r.listener.statuses, std::vector<int>({StatusCode::INTERNAL_RECEIVE_EXCEPTION, StatusCode::DISCONNECT}));
    EXPECT_EQ(r.peer->getState(), PeerBase::PS_DISCONNECTED);

    // Failures further apart reopen each time.
    EnetRig s;
    s.connect();
    s.peer->onReceiveData(nullptr, 0, -1);
    s.advance(10000);
    s.peer->onReceiveData(nullptr, 0, -1);
    EXPECT_TRUE(s.listener.statuses.empty());
    EXPECT_EQ(s.peer->getState(), PeerBase::PS_CONNECTED);
}

// A dead server's port refuses the datagrams, so receiving fails and the
// socket is reopened. The send in flight on the old socket is never
// reported, and until the look-up of the new one ends (late on a loaded
// machine, or never) nothing can be sent. Neither may stop the peer from
// sending, or the server's silence goes unnoticed: the waiting command ends
// the connection 10 s after its first send.
TEST(PhotonEnetPeer, AReopenedSocketStillTimesOutADeadServer) {
    const struct {
        const char* name;
        int socketBackAfterMs;  // -1: never
    } cases[] = {{"new socket at once", 0}, {"new socket after half a second", 500}, {"no new socket", -1}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        EnetRig r;
        r.connection->socketLike = true;
        r.connect();
        r.peer->setRoundTripEstimate(300, 0);
        const std::vector<nByte> m = enetPeerTestEvent(3);
        r.peer->send(PeerBase::SEND_RELIABLE, m.data(), int(m.size()), 0);
        r.peer->service();
        const int first = r.peerTime();
        ASSERT_EQ(r.peer->getSentReliableCommands().size(), 1u);
        const size_t opened = r.connection->addresses.size();
        r.peer->onReceiveData(nullptr, 0, -1);
        ASSERT_EQ(r.connection->addresses.size(), opened + 1);
        int ended = -1;
        for (int t = 0; t < 15000 && ended < 0; ++t) {
            if (t == k.socketBackAfterMs) r.connection->finish(0);
            r.peer->service();
            if (r.peer->getState() == PeerBase::PS_DISCONNECTED) ended = r.peerTime() - first;
            r.advance(1);
        }
        EXPECT_GE(ended, 10001);
        EXPECT_LE(ended, 10010);
        EXPECT_EQ(r.listener.statuses, std::vector<int>({StatusCode::TIMEOUT_DISCONNECT, StatusCode::DISCONNECT}));
    }
}

TEST(PhotonEnetPeer, DropsDatagramsOfAnotherChallengeOrCut) {
    EnetRig r;
    r.connect();
    std::vector<nByte> d(12);
    EnetCommand c = enetPeerTestReliable(0, 2, enetPeerTestEvent(5));
    std::vector<nByte> w(size_t(c.wireSize()));
    c.write(w.data());
    d.insert(d.end(), w.begin(), w.end());
    EnetDatagram::finishPlain(d.data(), int(d.size()), 0, false, 1, 0, r.peer->getChallenge() + 1);
    r.peer->onReceiveData(d.data(), int(d.size()), 0);
    EnetDatagram::finishPlain(d.data(), int(d.size()), 0, false, 1, 0, r.peer->getChallenge());
    r.peer->onReceiveData(d.data(), int(d.size()) - 1, 0);  // the command runs past the end
    EXPECT_EQ(r.peer->getIncomingReliableCommandsCount(), 0);
    EXPECT_TRUE(r.peer->getOutgoingAcknowledgements().empty());
    r.peer->onReceiveData(d.data(), int(d.size()), 0);
    EXPECT_EQ(r.peer->getIncomingReliableCommandsCount(), 1);
}

}  // namespace PhotonEnetPeerTests

namespace PhotonEnetPeerTests {

// A piece that can never arrive (its number is held by another command, so
// the piece is refused as a duplicate) ends the connection instead of holding
// the channel for good.
TEST(PhotonEnetPeer, UncompletableFragmentsEndTheConnection) {
    EnetRig r;
    r.connect();
    std::vector<nByte> message(2000, 1);
    JVector<EnetCommand> pieces;
    EnetFragments::split(message.data(), 2000, 1151, 0, 2, pieces);
    r.receive({enetPeerTestReliable(0, 3, enetPeerTestEvent(8)), pieces[0], pieces[1]});
    r.listener.events.clear();
    EXPECT_FALSE(r.peer->dispatchIncomingCommands());
    EXPECT_TRUE(r.listener.events.empty());
    EXPECT_EQ(r.peer->getState(), PeerBase::PS_DISCONNECTED);
    EXPECT_EQ(r.listener.statuses, std::vector<int>({StatusCode::DISCONNECT}));
    EXPECT_TRUE(r.listener.logged("not all fragments"));
}

}  // namespace PhotonEnetPeerTests

namespace PhotonEnetPeerTests {

// A scripted server on a loopback UDP socket.
struct EnetPeerLoopbackServer {
    int socket = -1;
    sockaddr_in address{};
    sockaddr_in client{};
    socklen_t clientLength = sizeof client;
    EnetPeerLoopbackServer() {
        socket = ::socket(AF_INET, SOCK_DGRAM, 0);
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t n = sizeof address;
        getsockname(socket, reinterpret_cast<sockaddr*>(&address), &n);
    }
    ~EnetPeerLoopbackServer() { ::close(socket); }
    std::string endpoint() const { return "127.0.0.1:" + std::to_string(ntohs(address.sin_port)); }
    bool poll(std::vector<nByte>& datagram) {
        nByte buffer[1500];
        clientLength = sizeof client;
        const ssize_t n = recvfrom(socket, buffer, sizeof buffer, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&client), &clientLength);
        if (n <= 0) return false;
        datagram.assign(buffer, buffer + n);
        return true;
    }
    void send(const std::vector<EnetCommand>& commands, uint32_t challenge, const std::vector<nByte>& raw = {}) {
        std::vector<nByte> d(12);
        for (const EnetCommand& c : commands) {
            std::vector<nByte> w(size_t(c.wireSize()));
            c.write(w.data());
            d.insert(d.end(), w.begin(), w.end());
        }
        d.insert(d.end(), raw.begin(), raw.end());
        EnetDatagram::finishPlain(d.data(), int(d.size()), 0, false, nByte(commands.size() + (raw.empty() ? 0 : 1)), 0,
                                  challenge);
        sendto(socket, d.data(), d.size(), 0, reinterpret_cast<sockaddr*>(&client), clientLength);
    }
};

// The handshake, the init, an event and the own disconnect through a real
// UDP socket on 127.0.0.1; every wait is bounded.
TEST(PhotonEnetPeer, ConnectsAndDisconnectsThroughALoopbackSocket) {
    PhotonRecording::Listener listener;
    Logger logger;
    logger.setLevel(DebugLevel::WARNINGS);
    logger.setListener(&listener);
    PeerData data(&listener);
    EnetPeer peer(&data, &logger);
    EnetPeerLoopbackServer server;
    ASSERT_TRUE(peer.connect(JString(server.endpoint().c_str()), JString(u"app")));
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::vector<nByte> d;
    // Runs the peer until the server holds a datagram with a command of the type.
    auto awaitCommand = [&](nByte type, EnetCommand& found) {
        while (std::chrono::steady_clock::now() < end) {
            peer.service();
            if (server.poll(d))
                for (const EnetCommand& c : enetPeerTestCommandsOf(d))
                    if (c.commandType == type) {
                        found = c;
                        return true;
                    }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    };
    EnetCommand c;
    ASSERT_TRUE(awaitCommand(EnetCommand::CT_CONNECT, c));
    const uint32_t challenge = uint32_t(d[8]) << 24 | uint32_t(d[9]) << 16 | uint32_t(d[10]) << 8 | d[11];
    EXPECT_EQ(challenge, peer.getChallenge());
    std::vector<nByte> verify(44, 0);
    verify[0] = EnetCommand::CT_VERIFYCONNECT, verify[1] = 255, verify[2] = 1, verify[3] = 4, verify[7] = 44, verify[11] = 1;
    verify[13] = 9;
    server.send({enetPeerTestAck(255, 1, c.commandSentTime)}, challenge, verify);
    ASSERT_TRUE(awaitCommand(EnetCommand::CT_SENDRELIABLE, c));
    EXPECT_EQ(peer.getPeerId(), 9);
    EXPECT_EQ(c.getPayloadLength(), PeerData::kInitBlockSize);
    server.send({enetPeerTestAck(0, 1, c.commandSentTime), enetPeerTestReliable(0, 1, {0xF3, 0x01}),
                 enetPeerTestReliable(1, 1, enetPeerTestEvent(77))},
                challenge);
    while (listener.events.empty() && std::chrono::steady_clock::now() < end) {
        peer.service();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(listener.events.size(), 1u);
    EXPECT_EQ(listener.events[0].getCode(), 77);
    EXPECT_EQ(listener.statuses, std::vector<int>({StatusCode::CONNECT}));

    peer.disconnect();
    ASSERT_TRUE(awaitCommand(EnetCommand::CT_DISCONNECT, c));
    server.send({enetPeerTestAck(255, c.reliableSequenceNumber, c.commandSentTime)}, challenge);
    while (peer.getState() != PeerBase::PS_DISCONNECTED && std::chrono::steady_clock::now() < end) {
        peer.service();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(peer.getState(), PeerBase::PS_DISCONNECTED);
    EXPECT_EQ(listener.statuses, std::vector<int>({StatusCode::CONNECT, StatusCode::DISCONNECT}));
}

}  // namespace PhotonEnetPeerTests

namespace PhotonEnetPeerTests {

TEST(PhotonEnetPeer, EncryptedDatagramsCarrySmallerFragments) {
    const nByte key[32] = {3, 1, 4, 1, 5, 9, 2, 6, 5, 3, 5, 8, 9, 7, 9, 3, 2, 3, 8, 4, 6, 2, 6, 4, 3, 3, 8, 3, 2, 7, 9, 5};
    EnetRig r;
    r.data.setDatagramCipher(MemoryManagement::allocateObject<DatagramCipher>(key, 32, key, 32));
    r.connect();
    r.peer->setDatagramEncryption(true);
    const std::vector<nByte> big(3000, 0x42);
    r.peer->send(PeerBase::SEND_RELIABLE, big.data(), 3000, 0);
    std::vector<EnetCommand> all;
    for (int i = 0; i < 5 && r.peer->getQueuedOutgoingCommands() > 0; ++i) {
        r.connection->sent.clear();
        r.peer->sendOutgoingCommands();
        ASSERT_EQ(r.connection->sent.back()[2], EnetDatagram::kFlagsEncrypted);
        for (const EnetCommand& c : enetPeerTestCommandsOf(r.connection->sent.back(), r.data.getDatagramCipher()))
            all.push_back(c);
    }
    ASSERT_EQ(all.size(), 3u);
    const int pieces[3] = {1087, 1087, 826};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(all[size_t(i)].getPayloadLength(), pieces[i]);
        EXPECT_EQ(all[size_t(i)].fragmentOffset, 1087 * i);
    }
}

}  // namespace PhotonEnetPeerTests

namespace PhotonEnetPeerTests {

// Sent times come from the wire: one far from the peer's time is taken on the
// wrapping clock (the sanitizer tree traps on an overflow).
TEST(PhotonEnetPeer, AcknowledgementsWithAnySentTime) {
    const int sentTimes[] = {int(0x80000000u), 0x7FFFFFFF, -1};
    for (const int sentTime : sentTimes) {
        SCOPED_TRACE(sentTime);
        EnetRig r;
        r.connect();
        r.peer->fetchServerTimestamp();
        const std::vector<nByte> m = enetPeerTestEvent(1);
        r.peer->send(PeerBase::SEND_RELIABLE, m.data(), int(m.size()), 0);
        r.peer->service();
        ASSERT_EQ(r.peer->getSentReliableCommands().size(), 2u);
        r.receive({enetPeerTestAck(0, 2, sentTime), enetPeerTestAck(20, 1, sentTime)}, sentTime);
        r.peer->service();
        EXPECT_EQ(r.peer->getState(), PeerBase::PS_CONNECTED);
    }
}

}  // namespace PhotonEnetPeerTests

namespace PhotonEnetPeerTests {

// The first received datagram that passes its HMAC switches the peer's own
// datagrams to the encrypted form; a wrong HMAC is dropped, and its warning
// names no HMAC the peer computed.
TEST(PhotonEnetPeer, AnswersEncryptedOnceTheServerDoes) {
    const nByte key[32] = {2, 7, 1, 8, 2, 8, 1, 8, 2, 8, 4, 5, 9, 0, 4, 5, 2, 3, 5, 3, 6, 0, 2, 8, 7, 4, 7, 1, 3, 5, 2, 6};
    EnetRig r;
    r.data.setDatagramCipher(MemoryManagement::allocateObject<DatagramCipher>(key, 32, key, 32));
    r.connect();
    std::vector<nByte> inner(12);
    const EnetCommand c = enetPeerTestReliable(0, 2, enetPeerTestEvent(6));
    std::vector<nByte> w(size_t(c.wireSize()));
    c.write(w.data());
    inner.insert(inner.end(), w.begin(), w.end());
    std::vector<nByte> out(inner.size() + 128);
    const int n = EnetDatagram::seal(inner.data(), int(inner.size()), 0, 1, 0, r.peer->getChallenge(),
                                     *r.data.getDatagramCipher(), out.data(), int(out.size()));
    ASSERT_GT(n, 0);
    std::vector<nByte> forged(out.begin(), out.begin() + n);
    forged.back() ^= 1;
    r.peer->onReceiveData(forged.data(), n, 0);
    EXPECT_EQ(r.peer->getIncomingReliableCommandsCount(), 0);
    EXPECT_TRUE(r.listener.logged("wrong HMAC"));
    r.peer->service();
    EXPECT_TRUE(r.connection->sent.empty() || r.connection->sent.back()[2] != EnetDatagram::kFlagsEncrypted);

    r.peer->onReceiveData(out.data(), n, 0);
    EXPECT_EQ(r.peer->getIncomingReliableCommandsCount(), 1);
    r.connection->sent.clear();
    r.peer->sendOutgoingCommands();
    ASSERT_EQ(r.connection->sent.size(), 1u);
    EXPECT_EQ(r.connection->sent.back()[2], EnetDatagram::kFlagsEncrypted);
    const std::vector<EnetCommand> acks = enetPeerTestCommandsOf(r.connection->sent.back(), r.data.getDatagramCipher());
    ASSERT_EQ(acks.size(), 1u);
    EXPECT_EQ(acks[0].ackReceivedReliableSequenceNumber, 2);
}

}  // namespace PhotonEnetPeerTests

namespace PhotonEnetPeerTests {

// The server time is taken from a reply whose round trip is within the
// estimate; a slower one asks again.
TEST(PhotonEnetPeer, ServerTimeFromQuickRepliesOnly) {
    EnetRig r;
    r.connect();
    ASSERT_TRUE(r.peer->isServerTimeAvailable());  // the connect's request, answered at once
    r.peer->setRoundTripEstimate(100, 0);
    r.peer->fetchServerTimestamp();
    r.peer->service();
    const EnetCommand request = r.peer->getSentReliableCommands().at(0);
    EXPECT_EQ(request.commandType, EnetCommand::CT_SERVERTIME);
    r.advance(150);
    r.connection->sent.clear();
    r.receive({enetPeerTestAck(request.commandChannelId, request.reliableSequenceNumber, request.commandSentTime)}, 7777);
    r.peer->service();
    const std::vector<EnetCommand> sent = r.lastSent();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back().commandType, EnetCommand::CT_SERVERTIME);
    EXPECT_EQ(sent.back().reliableSequenceNumber, request.reliableSequenceNumber + 1);

    const EnetCommand again = r.peer->getSentReliableCommands().at(0);
    r.advance(40);
    r.receive({enetPeerTestAck(again.commandChannelId, again.reliableSequenceNumber, again.commandSentTime)}, 7777);
    // Half the round trip plus the server's sent time, less the local tick.
    EXPECT_EQ(r.peer->getServerTimeOffset(), int(20u + 7777u - gEnetPeerTestClock));
}

// A game that services its connection once a slow frame: everything that
// waits goes out in that call, every command whose wait is over is resent
// in it, and the wait of one command does not hold back an earlier
// deadline of another.
TEST(PhotonEnetPeer, OneServiceCallSendsEveryDatagramAndResendsEveryCommandDue) {
    EnetRig r;
    r.connection->socketLike = true;
    r.connect();
    const std::vector<nByte> big(1000, 0x5A);
    for (int i = 0; i < 3; ++i) r.peer->send(PeerBase::SEND_RELIABLE, big.data(), int(big.size()), 0);
    r.peer->service();
    EXPECT_EQ(r.connection->sent.size(), 3u) << "one datagram of 1200 bytes holds one 1000-byte message";
    r.ackAll();
    r.peer->service();
    ASSERT_TRUE(r.peer->getSentReliableCommands().empty());

    // A waits 1 s for its acknowledgement; B and C, sent after it, 100 ms.
    const std::vector<nByte> m = enetPeerTestEvent(3);
    r.peer->setRoundTripEstimate(1000, 0);
    r.peer->send(PeerBase::SEND_RELIABLE, m.data(), int(m.size()), 0);
    r.peer->service();
    r.advance(10);
    r.peer->setRoundTripEstimate(100, 0);
    r.peer->send(PeerBase::SEND_RELIABLE, m.data(), int(m.size()), 0);
    r.peer->send(PeerBase::SEND_RELIABLE, m.data(), int(m.size()), 0);
    r.peer->service();
    const auto resent = [&] {
        std::vector<int> numbers;
        for (const std::vector<nByte>& d : r.connection->sent)
            for (const EnetCommand& c : enetPeerTestCommandsOf(d))
                if (c.commandType == EnetCommand::CT_SENDRELIABLE) numbers.push_back(c.reliableSequenceNumber);
        r.connection->sent.clear();
        return numbers;
    };
    resent();
    const int a = 5, b = 6, c = 7;  // the connection's init and the three big ones came first
    // One slow frame later both short waits are over: B and C go again in
    // the same call, A not yet.
    r.advance(150);
    r.peer->service();
    EXPECT_EQ(resent(), (std::vector<int>{b, c}));
    std::vector<EnetCommand> acks;
    for (const EnetCommand& s : r.peer->getSentReliableCommands())
        if (s.reliableSequenceNumber != a) acks.push_back(enetPeerTestAck(0, s.reliableSequenceNumber, s.commandSentTime));
    r.receive(acks);
    r.advance(860);
    r.peer->service();
    EXPECT_EQ(resent(), (std::vector<int>{a}));
    EXPECT_EQ(r.peer->getState(), PeerBase::PS_CONNECTED);
}

// An acknowledgement a long frame left in the socket measures the round trip
// to its arrival: the resend waits stay those of the link, not of the frame.
// The server time is read against the arrival too.
TEST(PhotonEnetPeer, TheTimeADatagramWaitedInTheSocketIsNotPartOfTheRoundTrip) {
    const struct {
        int heldMs;
        int roundTrip;  // the estimate after one sample 300 ms after the send, from 100
    } cases[] = {{0, 125}, {250, 93}, {400, 125}};  // 400: a clock out of step
    for (const auto& k : cases) {
        SCOPED_TRACE(k.heldMs);
        EnetRig r;
        r.connect();
        r.peer->setRoundTripEstimate(100, 0);
        const std::vector<nByte> m = enetPeerTestEvent(3);
        r.peer->send(PeerBase::SEND_RELIABLE, m.data(), int(m.size()), 0);
        r.peer->service();
        r.advance(300);
        r.connection->holdNext(k.heldMs);
        r.ackAll();
        EXPECT_NEAR(r.peer->getRoundTripTime(), k.roundTrip, 1);
    }
}

}  // namespace PhotonEnetPeerTests
