// The peer core over the recording transport: states, send completion, the
// round-trip filter, the init data, opCustom and the readers of received
// operation messages.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "OperationMessage.h"
#include "PayloadCipher.h"
#include "PhotonRecordingPeer.h"

using namespace ExitGames::Common;
using namespace ExitGames::Photon;
using namespace ExitGames::Photon::Internal;

namespace PhotonPeerCoreTests {

// The key is given to PeerData and also used directly with PayloadCipher, so a test can open what
// the peer sealed and seal what the peer is to read.
const nByte kCoreTestKey[32] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16,
                                17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32};

// A peer with all it depends on. Member order is part of the design: listener comes first because
// data takes its address, and peer comes last so that it is destroyed before the data and logger
// it points to.
struct Core {
    PhotonRecording::Listener listener;
    Logger logger;
    PeerData data{&listener};
    std::unique_ptr<PhotonRecording::Peer> peer;
    Core() {
        logger.setLevel(DebugLevel::ALL);
        logger.setListener(&listener);
        // The peer is built only after the logger has its level and listener, so messages from its
        // construction would already be captured.
        peer = std::make_unique<PhotonRecording::Peer>(&data, &logger);
    }
    // Connected and initialised, the statuses so far forgotten.
    void connectFully(const char* appId = "app") {
        // A failed ASSERT leaves only this helper, not the calling test, which would go on with a
        // peer that is not connected.
        ASSERT_TRUE(peer->connect(JString(u"127.0.0.1:4530"), JString(appId)));
        // The order is fixed: finish(0) completes the connection, the queued init response answers
        // it, and service(true) reads that response, which moves the public state to 3.
        peer->connection->finish(0);
        peer->incoming.push_back({0xF3, 0x01});
        peer->service(true);
        ASSERT_EQ(peer->getPeerState(), 3);
        listener.statuses.clear();
    }
    // Only queues the message. Nothing is read until service(true) or dispatchIncomingCommands()
    // runs, so several messages can be lined up first.
    void receive(const std::vector<nByte>& m) { peer->incoming.push_back(m); }
};

// Drops the magic byte and the message type, which stay unencrypted, and leaves what a sealed
// request should decrypt to. The message must hold at least two bytes.
std::vector<nByte> plainRequestBody(const std::vector<nByte>& message) { return {message.begin() + 2, message.end()}; }

}  // namespace PhotonPeerCoreTests

using namespace PhotonPeerCoreTests;

TEST(PhotonPeerCore, WalksItsStatesOverTheRecordingTransport) {
    Core c;
    EXPECT_EQ(c.peer->getPeerState(), 0);
    ASSERT_TRUE(c.peer->connect(JString(u"127.0.0.1:4530"), JString(u"app")));
    // An accepted connect() does not change the state by itself; the peer still reads as
    // disconnected until the connection reports back through finish().
    EXPECT_EQ(c.peer->getState(), PeerBase::PS_DISCONNECTED);
    EXPECT_EQ(c.peer->connection->addresses, std::vector<std::string>{"127.0.0.1:4530"});
    EXPECT_EQ(c.peer->getRoundTripTime(), 300);
    EXPECT_EQ(c.peer->getPeerId(), -1);
    // The connection is busy with its look-up: a second start must not race it.
    EXPECT_FALSE(c.peer->connect(JString(u"127.0.0.1:9999"), JString(u"app")));
    // The refused second start must leave no trace: no new address reaches the connection, and the
    // server address stays that of the first call.
    EXPECT_EQ(c.peer->connection->addresses.size(), 1u);
    EXPECT_EQ(c.peer->getServerAddress(), JString(u"127.0.0.1:4530"));

    c.peer->connection->finish(0);
    EXPECT_EQ(c.peer->getPeerState(), 1);
    ASSERT_EQ(c.peer->connection->sent.size(), 1u);
    // The init data goes out as soon as the connection completes, without a call to service(). Its
    // 41 bytes are a 9-byte header and a 32-byte application id field.
    EXPECT_EQ(c.peer->connection->sent[0].size(), 41u);

    // The init response carries an extra third byte here and is still accepted. Reading it reports
    // CONNECT once and asks for the server time once.
    c.receive({0xF3, 0x01, 0x00});
    c.peer->service(true);
    EXPECT_EQ(c.listener.statuses, std::vector<int>{StatusCode::CONNECT});
    EXPECT_EQ(c.peer->getPeerState(), 3);
    EXPECT_EQ(c.peer->serverTimeRequests, 1);
    EXPECT_TRUE(c.peer->isInitDone());

    // Refused for another reason than before: the peer is now fully connected. The call must
    // neither overwrite the stored address nor disturb the running connection.
    EXPECT_FALSE(c.peer->connect(JString(u"10.0.0.1:4530"), JString(u"app")));
    EXPECT_TRUE(c.listener.logged("failed: Peer is already connected!"));
    EXPECT_EQ(c.peer->getServerAddress(), JString(u"127.0.0.1:4530"));
    EXPECT_EQ(c.peer->getState(), PeerBase::PS_CONNECTED);

    c.peer->disconnect();
    EXPECT_EQ(c.peer->getState(), PeerBase::PS_DISCONNECTED);
    EXPECT_EQ(c.listener.statuses.back(), StatusCode::DISCONNECT);

    // Between verification and the first init response the public state is 2;
    // a zombie reads 4.
    Core d;
    d.peer->setState(PeerBase::PS_CONNECTED);
    EXPECT_EQ(d.peer->getPeerState(), 2);
    d.peer->setState(PeerBase::PS_ZOMBIE);
    EXPECT_EQ(d.peer->getPeerState(), 4);
}

TEST(PhotonPeerCore, AConnectionThatCannotStartFailsConnect) {
    Core c;
    c.peer->connection->refuse = true;
    EXPECT_FALSE(c.peer->connect(JString(u""), JString(u"app")));
    EXPECT_TRUE(c.listener.logged("failed: PhotonConnect_createConnection() failed."));
    EXPECT_EQ(c.peer->getState(), PeerBase::PS_DISCONNECTED);
    // The failure reaches the transport through onConnect(-1).
    c.peer->connection->finish(-1);
    // The list holds this one status alone, so the refused connect() reported nothing to the
    // listener beyond its log line, and no DISCONNECT follows.
    EXPECT_EQ(c.listener.statuses, std::vector<int>{StatusCode::EXCEPTION_ON_CONNECT});
}

TEST(PhotonPeerCore, RoundTripFilterFrom300And0) {
    struct Case {
        int sample, rtt, variance;
    };
    // Starting from 300 and 0, an eighth of the distance goes into the round trip and a quarter of
    // what remains into the variance. For 100: 300 - 200/8 = 275, then (275 - 100)/4 = 43 in whole
    // numbers. For 301 both shares round down to 0. A negative sample is ignored; otherwise -5
    // would have lowered the 300.
    const Case cases[] = {{100, 275, 43}, {301, 300, 0}, {-5, 300, 0}, {300, 300, 0}, {2147483647, 268435718, 469761982}};
    for (const Case& k : cases) {
        Core c;
        c.peer->reset();
        c.peer->updateRoundTripTimeAndVariance(k.sample);
        EXPECT_EQ(c.peer->getRoundTripTime(), k.rtt) << k.sample;
        EXPECT_EQ(c.peer->getRoundTripTimeVariance(), k.variance) << k.sample;
    }
    // A variance near the top of the range decays without overflowing.
    Core c;
    c.peer->reset();
    // Swinging between 0 and the largest int keeps each sample far from the average and drives the
    // variance up. A sum that wrapped around would show as a negative result.
    for (int i = 0; i < 50; ++i) c.peer->updateRoundTripTimeAndVariance(i % 2 ? 2147483647 : 0);
    EXPECT_GE(c.peer->getRoundTripTimeVariance(), 0);
    EXPECT_GE(c.peer->getRoundTripTime(), 0);
}

TEST(PhotonPeerCore, SendCompletionStatuses) {
    struct Case {
        int state;
        int error;
        std::vector<int> statuses;
        int finalState;
    };
    // The outcome depends on the error and on the state. While connected, 540 and 534 end the
    // connection, but 539 and -1 only report SEND_ERROR and leave it up. The same -1 while
    // connecting is fatal. Error 0 is success and reports nothing. The statuses are compared in
    // order, so the exception must come before DISCONNECT.
    const Case cases[] = {
        {PeerBase::PS_CONNECTED, 540, {StatusCode::EXCEPTION, StatusCode::DISCONNECT}, PeerBase::PS_DISCONNECTED},
        {PeerBase::PS_CONNECTED, 534, {StatusCode::EXCEPTION, StatusCode::DISCONNECT}, PeerBase::PS_DISCONNECTED},
        {PeerBase::PS_CONNECTED, 539, {StatusCode::SEND_ERROR}, PeerBase::PS_CONNECTED},
        {PeerBase::PS_CONNECTED, -1, {StatusCode::SEND_ERROR}, PeerBase::PS_CONNECTED},
        {PeerBase::PS_CONNECTING, -1, {StatusCode::EXCEPTION_ON_CONNECT, StatusCode::DISCONNECT}, PeerBase::PS_DISCONNECTED},
        {PeerBase::PS_CONNECTED, 0, {}, PeerBase::PS_CONNECTED},
    };
    for (const Case& k : cases) {
        // Each row needs its own Core, because the state and the recorded statuses would otherwise
        // carry over from the row before.
        Core c;
        c.peer->setState(k.state);
        c.peer->onSendCompleted(k.error);
        EXPECT_EQ(c.listener.statuses, k.statuses) << k.state << "/" << k.error;
        EXPECT_EQ(c.peer->getState(), k.finalState) << k.state << "/" << k.error;
    }
}

TEST(PhotonPeerCore, InitBlockCarriesTheApplicationIdAndTheAddressFamily) {
    const nByte header[9] = {0xF3, 0x00, 0x01, 0x06, 0x11, 0x41, 0x04, 0x00, 0x00};
    struct Case {
        const char* id;
        std::string expected;  // the 32-byte field without its zero tail
        bool ipv6;
    };
    // An empty id is replaced by "Lite". An id longer than the field is cut: the 35 characters of
    // the second row lose their final XYZ. The third fills the 32 bytes exactly, which leaves no
    // room for a terminating zero.
    const Case cases[] = {
        {"", "Lite", false},
        {"0123456789abcdef0123456789abcdefXYZ", "0123456789abcdef0123456789abcdef", false},
        {"4d2c6b5e1f3a4b7c8d9e0f1a2b3c4d5e", "4d2c6b5e1f3a4b7c8d9e0f1a2b3c4d5e", true},
    };
    for (const Case& k : cases) {
        Core c;
        c.peer->connection->ipv6 = k.ipv6;
        ASSERT_TRUE(c.peer->connect(JString(u"127.0.0.1:4530"), JString(k.id)));
        c.peer->connection->finish(0);
        const JVector<nByte>& init = c.peer->getInitData();
        ASSERT_EQ(init.getSize(), 41u);
        // Only byte 5 depends on the address family: IPv6 sets its top bit, so 0x41 becomes 0xC1.
        for (int i = 0; i < 9; ++i) EXPECT_EQ(init[unsigned(i)], i == 5 && k.ipv6 ? 0xC1 : header[i]) << k.id << " " << i;
        // The length is given explicitly because the field may hold zeros. "Lite" is followed by
        // 28 of them, and a string built from the pointer alone would stop at the first.
        std::string field(reinterpret_cast<const char*>(init.getCArray() + 9), 32);
        EXPECT_EQ(field, k.expected + std::string(32 - k.expected.size(), '\0')) << k.id;
        EXPECT_EQ(c.peer->getConnectData()->ipv6, k.ipv6);
    }
    // The family bit follows each connection: IPv4 after IPv6 clears it.
    Core c;
    c.peer->connection->ipv6 = true;
    ASSERT_TRUE(c.peer->connect(JString(u"[::1]"), JString(u"a")));
    c.peer->connection->finish(0);
    // Stopping lets the same peer connect again, so the second init data would show a bit left
    // over from the first connection.
    c.peer->stopConnection();
    c.peer->connection->ipv6 = false;
    ASSERT_TRUE(c.peer->connect(JString(u"127.0.0.1"), JString(u"a")));
    c.peer->connection->finish(0);
    EXPECT_EQ(c.peer->getInitData()[5], 0x41);
}

TEST(PhotonPeerCore, CustomInitDataUsesTheTextForm) {
    Core c;
    c.peer->connection->ipv6 = true;
    const JString id(u"0123456789abcdef0123456789abcdef-longer-than-32");
    // Passing a value as custom init data switches from the 41-byte block to an HTTP-like text
    // request. In this form the application id is not cut to 32 characters.
    ASSERT_TRUE(c.peer->connect(JString(u"[::1]:4530"), id, makeIntObject(7)));
    c.peer->connection->finish(0);
    const JVector<nByte>& init = c.peer->getInitData();
    const std::string text(reinterpret_cast<const char*>(init.getCArray()), init.getSize());
    const std::string head =
        "POST /?init=&app=0123456789abcdef0123456789abcdef-longer-than-32&clientversion=4.1.4.0&protocol=GpBinaryV16"
        "&sid=17&IPv6 HTTP/1.1\r\nHost: [::1]:4530\r\nContent-Length: 5\r\n\r\n";
    ASSERT_EQ(text.size(), head.size() + 5);
    EXPECT_EQ(text.substr(0, head.size()), head);
    // The body is the serialized custom value: the type byte 'i' and then 7 as four bytes, highest
    // first. That makes the 5 bytes announced by Content-Length, and the explicit 5 keeps the
    // zeros in the expected string.
    EXPECT_EQ(text.substr(head.size()), std::string("i\0\0\0\x07", 5));
    EXPECT_NE(text.find("&IPv6 HTTP/1.1"), std::string::npos);
}

TEST(PhotonPeerCore, OpCustomRefusalsAndTheRequestBytes) {
    Core c;
    const OperationRequest plain(230);
    EXPECT_FALSE(c.peer->opCustom(plain, true, 0, false));
    EXPECT_TRUE(c.listener.logged("failed - call Connect() first!"));
    c.connectFully();

    // Channels count from 0, so with 20 channels 19 is the last valid one and 20 the first
    // refused. A refusal is logged and sends nothing.
    EXPECT_FALSE(c.peer->opCustom(plain, true, 20, false));
    EXPECT_TRUE(c.listener.logged("failed - channelId 20 is out of channel-count bounds 0-19)"));
    EXPECT_TRUE(c.peer->sends.empty());
    ASSERT_TRUE(c.peer->opCustom(plain, true, 19, false));
    ASSERT_EQ(c.peer->sends.size(), 1u);
    EXPECT_EQ(c.peer->sends[0].commandType, PeerBase::SEND_RELIABLE);
    EXPECT_EQ(c.peer->sends[0].channel, 19);
    // The smallest request: magic byte, message type 2, operation code, and a parameter count of
    // two bytes that is 0 here.
    EXPECT_EQ(c.peer->sends[0].bytes, std::vector<nByte>({0xF3, 0x02, 230, 0x00, 0x00}));

    Dictionary<nByte, Object> parameters;
    parameters.put(1, makeIntObject(5));
    parameters.put(224, makeStringObject("ab"));
    ASSERT_TRUE(c.peer->opCustom(OperationRequest(253, parameters), false, 0, false));
    EXPECT_EQ(c.peer->sends[1].commandType, PeerBase::SEND_UNRELIABLE);
    // After the count of 2, each parameter is its code, a type byte and the value. The int takes
    // four bytes, and the string "ab" takes a two-byte length before its characters.
    EXPECT_EQ(c.peer->sends[1].bytes, std::vector<nByte>({0xF3, 0x02, 253, 0x00, 0x02, 1, 'i', 0, 0, 0, 5, 224, 's', 0, 2,
                                                          'a', 'b'}));

    // A value the format cannot carry fails the whole request.
    Dictionary<nByte, Object> bad;
    // String lengths travel in two bytes, and 40000 is above 32767, the largest signed value they
    // hold. The send count below stays at 2, so no partly written request goes out.
    bad.put(1, makeStringObject(std::string(40000, 'a').c_str()));
    EXPECT_FALSE(c.peer->opCustom(OperationRequest(253, bad), true, 0, false));
    EXPECT_EQ(c.peer->sends.size(), 2u);
}

TEST(PhotonPeerCore, EncryptedRequestsNeedTheKeyAndDecryptToTheBody) {
    Core c;
    c.connectFully();
    Dictionary<nByte, Object> parameters;
    parameters.put(224, makeStringObject("application-id"));
    const OperationRequest request(220, parameters);
    // A connection alone is not enough for encryption. Without a key the request is refused rather
    // than sent in plain form.
    EXPECT_FALSE(c.peer->opCustom(request, true, 0, true));
    EXPECT_TRUE(c.listener.logged("failed - exchange keys first to enable encryption!"));
    // The key must be 32 bytes long; a 16-byte key is refused.
    EXPECT_FALSE(c.data.setSharedKey(kCoreTestKey, 16));
    ASSERT_TRUE(c.data.setSharedKey(kCoreTestKey, 32));

    // The same request is sent plain first, to have the exact body that the encrypted one must
    // decrypt to.
    ASSERT_TRUE(c.peer->opCustom(request, true, 0, false));
    ASSERT_TRUE(c.peer->opCustom(request, true, 0, true));
    const std::vector<nByte> body = plainRequestBody(c.peer->sends[0].bytes);
    const std::vector<nByte>& sealed = c.peer->sends[1].bytes;
    EXPECT_EQ(sealed[0], 0xF3);
    // Encryption is marked by the top bit of the type byte: 0x02 becomes 0x82.
    EXPECT_EQ(sealed[1], 0x82);
    // Padding always adds from 1 to 16 bytes. This body is 21 bytes long, so (21 + 16) / 16 = 2
    // blocks, and the message is 2 + 32 = 34 bytes. A body of exactly 16 would also need two
    // blocks.
    EXPECT_EQ(sealed.size(), 2 + 16 * ((body.size() + 16) / 16));
    int n = 0;
    nByte* opened = PayloadCipher::decrypt(sealed.data() + 2, int(sealed.size()) - 2, kCoreTestKey, n);
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(std::vector<nByte>(opened, opened + n), body);
    // decrypt() returns an array that the caller owns, and it has to go back through
    // MemoryManagement.
    MemoryManagement::deallocateArray(opened);
}

TEST(PhotonPeerCore, ReceivedMessagesAreCheckedBeforeTheyAreRead) {
    // accepted is the result of dispatchIncomingCommands(), not a sign that something was
    // delivered: an ignored message type returns true with no response and no event. A null
    // logLine means that the log is not checked.
    struct Case {
        const char* what;
        std::vector<nByte> message;
        bool accepted;
        size_t responses, events;
        const char* logLine;
    };
    // A response holds its operation code, a two-byte return code, a debug message with its type
    // byte, a two-byte parameter count and the parameters. A count of 0xFFFF reads as -1 and is
    // taken as no parameters. A message cut at any of these points is dropped whole, so the
    // listener never sees a partly read response.
    const Case cases[] = {
        {"one byte", {0xF3}, false, 0, 0, "failed: UDP/TCP data too short! 1"},
        {"wrong magic", {0xF4, 0x03, 1, 0, 0, '*', 0, 0}, false, 0, 0, "MagicNumber should be 0xF3, but it is F4"},
        {"type 2 ignored", {0xF3, 0x02, 1, 0, 0}, true, 0, 0, nullptr},
        {"type 5 ignored", {0xF3, 0x05, 1, 2, 3}, true, 0, 0, nullptr},
        {"response", {0xF3, 0x03, 230, 0x80, 0x01, '*', 0, 1, 5, 'b', 9}, true, 1, 0, nullptr},
        {"response, negative count", {0xF3, 0x03, 230, 0, 0, '*', 0xFF, 0xFF}, true, 1, 0, nullptr},
        {"response cut in its debug message", {0xF3, 0x03, 230, 0, 0, 's', 0, 5, 'a'}, false, 0, 0, "does not read"},
        {"response without its count", {0xF3, 0x03, 230, 0, 0, '*'}, false, 0, 0, "does not read"},
        {"response with a parameter missing", {0xF3, 0x03, 230, 0, 0, '*', 0, 2, 5, 'b', 9}, false, 0, 0, "does not read"},
        {"event", {0xF3, 0x04, 100, 0, 1, 245, 'i', 0, 0, 0, 1}, true, 0, 1, nullptr},
        {"event cut in a value", {0xF3, 0x04, 100, 0, 1, 245, 'i', 0, 0}, false, 0, 0, "does not read"},
        {"encrypted without a key", {0xF3, 0x84, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}, false, 0, 0,
         "could not be decrypted"},
        {"internal response 5 ignored", {0xF3, 0x07, 5, 0, 0, '*', 0, 0}, true, 0, 0, nullptr},
    };
    for (const Case& k : cases) {
        // The peer is never connected here; dispatching reads what is queued whatever the state.
        Core c;
        c.receive(k.message);
        EXPECT_EQ(c.peer->dispatchIncomingCommands(), k.accepted) << k.what;
        EXPECT_EQ(c.listener.responses.size(), k.responses) << k.what;
        EXPECT_EQ(c.listener.events.size(), k.events) << k.what;
        if (k.logLine) {
            EXPECT_TRUE(c.listener.logged(k.logLine)) << k.what;
        }
    }
}

TEST(PhotonPeerCore, ResponsesAndEventsReadTheirFields) {
    Core c;
    // The return code is read highest byte first: 0x7F 0xF6 is 127 * 256 + 246 = 32758.
    c.receive({0xF3, 0x03, 226, 0x7F, 0xF6, 's', 0, 3, 'b', 'a', 'd', 0, 1, 222, 'o', 1});
    c.receive({0xF3, 0x03, 227, 0, 0, 'i', 0, 0, 0, 1, 0, 0});
    c.receive({0xF3, 0x04, 255, 0, 2, 254, 'i', 0, 0, 0, 2, 249, '*'});
    // One call works through all three queued messages; responses and events reach the listener
    // through separate lists, each in order of arrival.
    c.peer->service(true);
    ASSERT_EQ(c.listener.responses.size(), 2u);
    EXPECT_EQ(c.listener.responses[0].getOperationCode(), 226);
    EXPECT_EQ(c.listener.responses[0].getReturnCode(), 32758);
    EXPECT_EQ(c.listener.responses[0].getDebugMessage(), JString(u"bad"));
    EXPECT_EQ(c.listener.responses[0].getParameters().getSize(), 1u);
    // A debug message of another type than a string leaves it empty.
    EXPECT_EQ(c.listener.responses[1].getDebugMessage(), JString());
    ASSERT_EQ(c.listener.events.size(), 1u);
    const EventData& e = c.listener.events[0];
    EXPECT_EQ(e.getCode(), 255);
    EXPECT_EQ(e.getParameterForCode(254).intValue(), 2);
    // Parameter codes come back as byte keys, type 'b', which is what the lookup by code relies
    // on.
    EXPECT_EQ(e.getParameters().getKeyAt(1).getType(), 'b');
    EXPECT_TRUE(e.getParameterForCode(249).isNull());
}

TEST(PhotonPeerCore, EncryptedBodiesDecryptOrAreDropped) {
    Core c;
    ASSERT_TRUE(c.data.setSharedKey(kCoreTestKey, 32));
    const nByte body[] = {100, 0, 1, 245, 'i', 0, 0, 0, 9};
    int n = 0;
    // Only the body is sealed; the magic byte and the type, 0x84 for an encrypted event, are put
    // in front in plain form. The returned array is copied into the message before it is freed.
    nByte* sealed = PayloadCipher::encrypt(body, sizeof body, kCoreTestKey, n);
    std::vector<nByte> message = {0xF3, 0x84};
    message.insert(message.end(), sealed, sealed + n);
    MemoryManagement::deallocateArray(sealed);
    c.receive(message);
    EXPECT_TRUE(c.peer->dispatchIncomingCommands());
    ASSERT_EQ(c.listener.events.size(), 1u);
    EXPECT_EQ(c.listener.events[0].getParameterForCode(245).intValue(), 9);

    // A length that is no whole number of blocks does not decrypt; the bytes
    // are not read as they are, although they would read as an event.
    c.receive({0xF3, 0x84, 100, 0, 0});
    EXPECT_FALSE(c.peer->dispatchIncomingCommands());
    EXPECT_TRUE(c.listener.logged("could not be decrypted"));
    EXPECT_EQ(c.listener.events.size(), 1u);
}

TEST(PhotonPeerCore, PingResultsFromOtherThreadsArriveInServiceInOrder) {
    Core c;
    std::thread t([&] {
        c.peer->addPingResult(JString(u"127.0.0.1:5055"), 12);
        c.peer->addPingResult(JString(u"127.0.0.2:5055"), 30);
    });
    // Joining first makes sure both results are queued before they are collected, so the outcome
    // does not depend on thread timing.
    t.join();
    // addPingResult() may run on any thread, and the results reach the listener from
    // serviceBasic(), on the thread that calls it.
    c.peer->serviceBasic();
    ASSERT_EQ(c.listener.pings.size(), 2u);
    EXPECT_EQ(c.listener.pings[0], std::make_pair(std::string("127.0.0.1:5055"), 12u));
    EXPECT_EQ(c.listener.pings[1].second, 30u);
    // A second call delivers nothing new, so results are removed from the queue once they are
    // handed over.
    c.peer->serviceBasic();
    EXPECT_EQ(c.listener.pings.size(), 2u);
}

TEST(PhotonPeerCore, StatisticsClockAddsItsRuns) {
    Core c;
    EXPECT_EQ(c.data.getStatsElapsedMs(), 0);
    c.data.setStatsRunning(true);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    c.data.setStatsRunning(false);
    const int first = c.data.getStatsElapsedMs();
    // A sleep lasts at least the time asked for but may run longer, so only lower bounds are
    // checked for the running clock.
    EXPECT_GE(first, 20);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // While stopped the clock must not move at all, so this value is compared exactly despite the
    // sleep before it.
    EXPECT_EQ(c.data.getStatsElapsedMs(), first);
    c.data.setStatsRunning(true);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    c.data.setStatsRunning(false);
    // The second run is added to the first; a clock that restarted from 0 could read only about
    // 20.
    EXPECT_GE(c.data.getStatsElapsedMs(), first + 20);
    // Counting runs with the clock: a dispatched event counts its bytes.
    c.peer->resetTrafficStats();
    c.receive({0xF3, 0x04, 1, 0, 0});
    c.peer->service(true);
    EXPECT_EQ(c.peer->getGameLevelStats().getEventCount(), 1);
    // The count covers the whole message of 5 bytes, with the magic byte and the type, not only
    // the 3-byte event body.
    EXPECT_EQ(c.peer->getGameLevelStats().getEventByteCount(), 5);
}
