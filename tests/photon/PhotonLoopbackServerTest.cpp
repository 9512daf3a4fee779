// The UDP and TCP connection cores against the loopback server (kynetserver),
// directly and through the lossy proxy (kynetproxy), both started on free
// ports of 127.0.0.1: the handshake and init, echoes on several channels, the
// server's disconnect reasons, a server that falls silent, a bulk run at
// 20 % loss with reordering and duplication both ways, the key exchange with
// encrypted operations, datagram keys on both sides, and the TCP transport
// with its region pings. Every wait is bounded.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "EnetConnect.h"
#include "EnetPeer.h"
#include "PhotonLoopbackProcess.h"
#include "PhotonRecordingPeer.h"
#include "TPeer.h"

namespace PhotonLoopbackServerTests {

using namespace ExitGames::Common;
using namespace ExitGames::Photon;
using namespace ExitGames::Photon::Internal;

// The server's test operations.
constexpr nByte kLoopbackOpEcho = 1;
constexpr nByte kLoopbackOpDisconnect = 2;
constexpr nByte kLoopbackOpSilence = 3;
// Parameters of the echo requests.
constexpr nByte kLoopbackKeyId = 1;
constexpr nByte kLoopbackKeyChannel = 2;
constexpr nByte kLoopbackKeyBytes = 3;

std::vector<nByte> loopbackPattern(int id, int size) {
    std::vector<nByte> b(static_cast<size_t>(size));
    for (int i = 0; i < size; ++i) b[size_t(i)] = nByte(id * 31 + i * 7 + (i >> 8));
    return b;
}

template <class PeerT>
struct LoopbackClientOf {
    PhotonRecording::Listener listener;
    Logger logger;
    PeerData data{&listener};
    std::unique_ptr<PeerT> peer;

    explicit LoopbackClientOf(bool crc = true) {
        logger.setLevel(DebugLevel::WARNINGS);
        logger.setListener(&listener);
        data.setCrcEnabled(crc);
        peer = std::make_unique<PeerT>(&data, &logger);
    }
    ~LoopbackClientOf() {
        // Tells the server, so that it forgets the session.
        if (peer->getState() == PeerBase::PS_CONNECTED) {
            peer->disconnect();
            serviceUntil([&] { return peer->getState() == PeerBase::PS_DISCONNECTED; }, 2000);
        }
    }
    // Services the peer once a millisecond until done() or timeoutMs passed.
    bool serviceUntil(const std::function<bool()>& done, int timeoutMs) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            peer->service();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    bool has(int status) const {
        for (const int s : listener.statuses)
            if (s == status) return true;
        return false;
    }
    bool connect(const std::string& address, int timeoutMs = 10000) {
        if (!peer->connect(JString(address.c_str()), JString(u"loopback"))) return false;
        // Any other status before the connect is a failure to connect.
        return serviceUntil([&] { return !listener.statuses.empty(); }, timeoutMs) && has(StatusCode::CONNECT);
    }
    bool echo(nByte channel, bool reliable, int id, const std::vector<nByte>& bytes, bool encrypt = false) {
        Dictionary<nByte, Object> p;
        p.put(kLoopbackKeyId, makeIntObject(id));
        p.put(kLoopbackKeyChannel, makeIntObject(channel));
        p.put(kLoopbackKeyBytes, makeByteArrayObject(bytes.data(), int(bytes.size())));
        return peer->opCustom(OperationRequest(kLoopbackOpEcho, p), reliable, channel, encrypt);
    }
    // Whether the echo of id arrived with the bytes of loopbackPattern(id, size).
    bool echoed(int id, int size) const {
        const std::vector<nByte> want = loopbackPattern(id, size);
        for (const OperationResponse& r : listener.responses) {
            if (r.getOperationCode() != kLoopbackOpEcho || r.getReturnCode() != 0 ||
                r.getParameterForCode(kLoopbackKeyId).intValue() != id)
                continue;
            const Object bytes = r.getParameterForCode(kLoopbackKeyBytes);
            return bytes.byteArraySize() == size && std::equal(want.begin(), want.end(), bytes.byteArrayData());
        }
        return false;
    }
    bool operation(nByte code, nByte reason = 0, bool withReason = false) {
        Dictionary<nByte, Object> p;
        if (withReason) p.put(1, Object(&reason, 'b', 0, true));
        return peer->opCustom(OperationRequest(code, p), true, 0, false);
    }
};

typedef LoopbackClientOf<EnetPeer> LoopbackClient;
typedef LoopbackClientOf<TPeer> LoopbackTcpClient;

std::string loopbackServerPath() { return KY_NETSERVER_PATH; }
std::string loopbackProxyPath() { return KY_NETPROXY_PATH; }

// The handshake, init and server-time request in the CRC and the plain form;
// echoes on three channels, reliable and not, come back on their channel
// with their content; the own disconnect is acknowledged.
TEST(PhotonLoopbackServer, ConnectsAndEchoesOnSeveralChannels) {
    PhotonLoopbackProcess server;
    ASSERT_TRUE(server.start(loopbackServerPath(), {"--listen", "127.0.0.1:0"}));
    for (const bool crc : {true, false}) {
        SCOPED_TRACE(crc ? "crc" : "plain");
        LoopbackClient c(crc);
        ASSERT_TRUE(c.connect(server.address));
        EXPECT_EQ(c.listener.statuses, std::vector<int>({StatusCode::CONNECT}));
        EXPECT_GT(c.peer->getPeerId(), 0);
        EXPECT_EQ(c.peer->getPeerState(), 3);
        ASSERT_TRUE(c.serviceUntil([&] { return c.peer->isServerTimeAvailable(); }, 5000));

        const nByte channels[3] = {0, 7, 19};
        int id = 0;
        for (const nByte ch : channels)
            for (const bool reliable : {true, false}) {
                ASSERT_TRUE(c.echo(ch, reliable, id, loopbackPattern(id, 40 + id)));
                ++id;
            }
        ASSERT_TRUE(c.serviceUntil([&] { return c.listener.responses.size() == 6u; }, 5000));
        std::map<int, int> channelOf;
        for (const OperationResponse& r : c.listener.responses) {
            EXPECT_EQ(r.getOperationCode(), kLoopbackOpEcho);
            EXPECT_EQ(r.getReturnCode(), 0);
            const int rid = r.getParameterForCode(kLoopbackKeyId).intValue();
            const Object bytes = r.getParameterForCode(kLoopbackKeyBytes);
            const std::vector<nByte> want = loopbackPattern(rid, 40 + rid);
            ASSERT_EQ(bytes.byteArraySize(), int(want.size()));
            EXPECT_EQ(std::vector<nByte>(bytes.byteArrayData(), bytes.byteArrayData() + bytes.byteArraySize()), want);
            channelOf[rid] = r.getParameterForCode(kLoopbackKeyChannel).intValue();
        }
        for (int i = 0; i < 6; ++i) EXPECT_EQ(channelOf[i], channels[i / 2]) << i;

        c.peer->disconnect();
        ASSERT_TRUE(c.serviceUntil([&] { return c.peer->getState() == PeerBase::PS_DISCONNECTED; }, 5000));
        EXPECT_EQ(c.listener.statuses, std::vector<int>({StatusCode::CONNECT, StatusCode::DISCONNECT}));
    }
}

// The same over the IPv6 loopback, where the machine has one.
TEST(PhotonLoopbackServer, ConnectsAndEchoesOverIPv6) {
    PhotonLoopbackProcess server;
    if (!server.start(loopbackServerPath(), {"--listen", "[::1]:0"})) GTEST_SKIP() << "no IPv6 loopback";
    LoopbackClient c;
    ASSERT_TRUE(c.connect(server.address));
    EXPECT_NE(c.peer->getInitData()[5] & 0x80, 0);  // the init block names IPv6
    ASSERT_TRUE(c.echo(2, true, 5, loopbackPattern(5, 3000)));
    ASSERT_TRUE(c.serviceUntil([&] { return !c.listener.responses.empty(); }, 5000));
    const Object bytes = c.listener.responses[0].getParameterForCode(kLoopbackKeyBytes);
    ASSERT_EQ(bytes.byteArraySize(), 3000);
    EXPECT_EQ(std::vector<nByte>(bytes.byteArrayData(), bytes.byteArrayData() + 3000), loopbackPattern(5, 3000));
}

// The server ends the session with a reason; the client tells them apart.
TEST(PhotonLoopbackServer, DisconnectReasons) {
    PhotonLoopbackProcess server;
    ASSERT_TRUE(server.start(loopbackServerPath(), {"--listen", "127.0.0.1:0"}));
    const struct {
        nByte reason;
        int status;
    } cases[] = {{1, StatusCode::DISCONNECT_BY_SERVER_LOGIC},
                 {3, StatusCode::DISCONNECT_BY_SERVER_USER_LIMIT},
                 {0, StatusCode::DISCONNECT_BY_SERVER},
                 {9, StatusCode::DISCONNECT_BY_SERVER}};
    for (const auto& k : cases) {
        SCOPED_TRACE(int(k.reason));
        LoopbackClient c;
        ASSERT_TRUE(c.connect(server.address));
        ASSERT_TRUE(c.operation(kLoopbackOpDisconnect, k.reason, true));
        ASSERT_TRUE(c.serviceUntil([&] { return c.peer->getState() == PeerBase::PS_DISCONNECTED; }, 5000));
        EXPECT_EQ(c.listener.statuses, std::vector<int>({StatusCode::CONNECT, k.status}));
    }
}

// A server that stops answering: the unacknowledged request outlives the
// disconnect time-out (shortened here) and the connection ends with 1040.
TEST(PhotonLoopbackServer, SilentServerEndsInTimeout) {
    PhotonLoopbackProcess server;
    ASSERT_TRUE(server.start(loopbackServerPath(), {"--listen", "127.0.0.1:0"}));
    LoopbackClient c;
    c.data.disconnectTimeout = 1500;
    ASSERT_TRUE(c.connect(server.address));
    ASSERT_TRUE(c.operation(kLoopbackOpSilence));
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(c.serviceUntil([&] { return c.peer->getState() == PeerBase::PS_DISCONNECTED; }, 8000));
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    EXPECT_GE(took.count(), 1400);
    EXPECT_EQ(c.listener.statuses,
              std::vector<int>({StatusCode::CONNECT, StatusCode::TIMEOUT_DISCONNECT, StatusCode::DISCONNECT}));
}

// Mixed sizes (up to 64 KB) reliable and small unreliable echoes on three
// channels through 20 % loss, reordering and duplication each way: every
// reliable echo comes back once, whole and in order on its channel; the
// unreliable ones that come back come in rising order, none twice. At this
// loss a command fails six sends about once in 460, so the resend limit is
// raised here (the limit itself is tested on the recording connection).
TEST(PhotonLoopbackServer, BulkThroughALossyProxy) {
    PhotonLoopbackProcess server, proxy;
    ASSERT_TRUE(server.start(loopbackServerPath(), {"--listen", "127.0.0.1:0", "--give-up", "30000"}));
    ASSERT_TRUE(proxy.start(loopbackProxyPath(), {"--server", server.address, "--seed", "124", "--drop", "0.2",
                                                  "--duplicate", "0.1", "--reorder", "0.1", "--delay", "0-3",
                                                  "--reorder-delay", "8"}));
    LoopbackClient c;
    c.data.resendLimit = 60;
    c.data.resendBackoffCount = 12;
    c.data.disconnectTimeout = 30000;
    ASSERT_TRUE(c.connect(proxy.address, 20000));

    const int sizes[] = {1, 100, 1000, 1128, 1129, 3000, 20000, 65536, 17, 1151};
    const nByte channels[3] = {0, 4, 11};
    const int rounds = 2;
    const nByte kUnreliableOnly = 15;
    std::map<int, int> reliableSize;  // id -> size
    int id = 0, reliableCount = 0, unreliableId = 1000000;
    for (int round = 0; round < rounds; ++round)
        for (const int size : sizes)
            for (const nByte ch : channels) {
                reliableSize[id] = size;
                ASSERT_TRUE(c.echo(ch, true, id, loopbackPattern(id, size)));
                ++id;
                ++reliableCount;
                for (int u = 0; u < 2; ++u, ++id) ASSERT_TRUE(c.echo(ch, false, id, loopbackPattern(id, 30)));
                // A channel of unreliable ones only: their reliable number
                // stays 0, so a repeated datagram would pass as new unless
                // its unreliable number is checked.
                for (int u = 0; u < 3; ++u) ASSERT_TRUE(c.echo(kUnreliableOnly, false, unreliableId++, loopbackPattern(0, 30)));
                c.peer->service();
            }

    int reliableSeen = 0;
    std::map<int, int> lastReliable, lastUnreliable;  // channel -> last id
    bool intact = true;
    size_t next = 0;
    auto check = [&] {
        for (; next < c.listener.responses.size(); ++next) {
            const OperationResponse& r = c.listener.responses[next];
            const int rid = r.getParameterForCode(kLoopbackKeyId).intValue();
            const int ch = r.getParameterForCode(kLoopbackKeyChannel).intValue();
            const Object bytes = r.getParameterForCode(kLoopbackKeyBytes);
            const auto known = reliableSize.find(rid);
            if (known != reliableSize.end()) {
                ++reliableSeen;
                // The next reliable one of its channel, nothing skipped or repeated.
                EXPECT_GT(rid, lastReliable.count(ch) ? lastReliable[ch] : -1) << rid;
                for (auto k = reliableSize.upper_bound(lastReliable.count(ch) ? lastReliable[ch] : -1); k->first < rid; ++k)
                    EXPECT_NE(int(channels[(k->first / 3) % 3]), ch) << "skipped " << k->first;
                lastReliable[ch] = rid;
                const std::vector<nByte> want = loopbackPattern(rid, known->second);
                intact = intact && bytes.byteArraySize() == int(want.size()) &&
                         std::equal(want.begin(), want.end(), bytes.byteArrayData());
            } else {
                EXPECT_GT(rid, lastUnreliable.count(ch) ? lastUnreliable[ch] : -1) << "unreliable " << rid;
                lastUnreliable[ch] = rid;
            }
        }
    };
    const bool done = c.serviceUntil(
        [&] {
            check();
            return reliableSeen >= reliableCount || c.peer->getState() != PeerBase::PS_CONNECTED;
        },
        90000);
    EXPECT_TRUE(done);
    EXPECT_EQ(reliableSeen, reliableCount);
    EXPECT_TRUE(intact);
    for (const int s : c.listener.statuses) EXPECT_TRUE(s == StatusCode::CONNECT || (s >= 1027 && s <= 1037)) << s;
    EXPECT_EQ(c.peer->getState(), PeerBase::PS_CONNECTED);
}

// A connection of the peer's kind made for another listener (region pings
// use them): it reports to that listener, not to the peer.
TEST(PhotonLoopbackServer, NewConnectionReportsToItsOwnListener) {
    struct PingListener : PhotonConnectListener {
        std::vector<int> connects;
        std::vector<std::vector<nByte>> received;
        void onConnect(int error) override { connects.push_back(error); }
        void onReceiveData(const nByte* bytes, int size, int error) override {
            if (error == 0 && bytes) received.emplace_back(bytes, bytes + size);
        }
        void onSendCompleted(int) override {}
    } ping;
    PhotonRecording::Listener listener;
    Logger logger;
    PeerData data(&listener);
    EnetPeer peer(&data, &logger);

    const int far = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(far, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    socklen_t n = sizeof address;
    getsockname(far, reinterpret_cast<sockaddr*>(&address), &n);

    PhotonConnect* connection = peer.newConnection(&ping);
    ASSERT_NE(connection, nullptr);
    ASSERT_TRUE(connection->createConnection(JString(("127.0.0.1:" + std::to_string(ntohs(address.sin_port))).c_str())));
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (ping.connects.empty() && std::chrono::steady_clock::now() < end) {
        connection->service();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(ping.connects, std::vector<int>({0}));
    int size = 0;
    const nByte* request = EnetPeer::getPingRequestBytes(size);
    ASSERT_EQ(connection->sendData(request, size), 0);
    nByte buffer[64];
    sockaddr_in from{};
    socklen_t fromLength = sizeof from;
    ssize_t got = -1;
    while (got < 0 && std::chrono::steady_clock::now() < end) {
        got = recvfrom(far, buffer, sizeof buffer, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from), &fromLength);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(got, 13);
    EXPECT_EQ(std::vector<nByte>(buffer, buffer + 13), std::vector<nByte>(request, request + 13));
    const nByte answer[3] = {1, 2, 3};
    sendto(far, answer, 3, 0, reinterpret_cast<sockaddr*>(&from), fromLength);
    while (ping.received.empty() && std::chrono::steady_clock::now() < end) {
        connection->service();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(ping.received.size(), 1u);
    EXPECT_EQ(ping.received[0], std::vector<nByte>({1, 2, 3}));
    EXPECT_TRUE(listener.statuses.empty());
    connection->stopConnection();
    connection->release();
    ::close(far);
}


// Datagram keys for both sides, in a file of the form the server reads
// (hex, the encryption key and the HMAC key one a line).
struct LoopbackDatagramKeys {
    std::vector<nByte> encryption, hmac;
    std::string path;
    LoopbackDatagramKeys() {
        for (int i = 0; i < 32; ++i) encryption.push_back(nByte(0xA0 + i)), hmac.push_back(nByte(0x11 * (i % 15) + 3));
        char name[] = "/tmp/kynetkeysXXXXXX";
        const int fd = ::mkstemp(name);
        path = name;
        std::string text;
        char hex[3];
        for (const std::vector<nByte>* key : {&encryption, &hmac}) {
            for (const nByte b : *key) std::snprintf(hex, sizeof hex, "%02x", b), text += hex;
            text += "\n";
        }
        if (fd >= 0) {
            EXPECT_EQ(::write(fd, text.data(), text.size()), ssize_t(text.size()));
            ::close(fd);
        }
    }
    ~LoopbackDatagramKeys() { ::unlink(path.c_str()); }
};

// Encrypted operations are refused before the exchange; after it (1048) an
// encrypted echo, fragmented over UDP, comes back whole and encrypted.
template <class Client>
void loopbackExchangeKeysAndEcho(const std::vector<std::string>& serverArguments) {
    PhotonLoopbackProcess server;
    ASSERT_TRUE(server.start(loopbackServerPath(), serverArguments));
    Client c;
    ASSERT_TRUE(c.connect(server.address));
    EXPECT_FALSE(c.echo(0, true, 1, loopbackPattern(1, 10), true));
    ASSERT_TRUE(c.peer->establishEncryption());
    ASSERT_TRUE(c.serviceUntil([&] { return c.listener.statuses.size() > 1; }, 5000));
    EXPECT_EQ(c.listener.statuses, std::vector<int>({StatusCode::CONNECT, StatusCode::ENCRYPTION_ESTABLISHED}));
    ASSERT_TRUE(c.data.encryptionAvailable);
    ASSERT_TRUE(c.echo(0, true, 2, loopbackPattern(2, 3000), true));
    ASSERT_TRUE(c.echo(0, true, 3, loopbackPattern(3, 40), false));
    ASSERT_TRUE(c.serviceUntil([&] { return c.listener.responses.size() >= 2; }, 5000));
    EXPECT_TRUE(c.echoed(2, 3000));
    EXPECT_TRUE(c.echoed(3, 40));
    EXPECT_FALSE(c.listener.logged("could not be decrypted"));
}

TEST(PhotonLoopbackServer, KeysAreExchangedAndEncryptedOperationsEchoed) {
    loopbackExchangeKeysAndEcho<LoopbackClient>({"--listen", "127.0.0.1:0"});
    loopbackExchangeKeysAndEcho<LoopbackTcpClient>({"--tcp-listen", "127.0.0.1:0"});
}

// With datagram keys on both sides the server answers in the encrypted form
// only, the client switches to it from the first answer, and reliable
// messages of every size still arrive once and in order through 20 % loss.
TEST(PhotonLoopbackServer, DatagramKeysOnBothSidesThroughALossyProxy) {
    const LoopbackDatagramKeys keys;
    PhotonLoopbackProcess server, proxy;
    ASSERT_TRUE(server.start(loopbackServerPath(),
                             {"--listen", "127.0.0.1:0", "--datagram-keys", keys.path, "--give-up", "30000"}));
    ASSERT_TRUE(proxy.start(loopbackProxyPath(), {"--server", server.address, "--seed", "125", "--drop", "0.2",
                                                  "--duplicate", "0.1", "--reorder", "0.1", "--delay", "0-3"}));
    LoopbackClient c;
    c.data.resendLimit = 60;
    c.data.resendBackoffCount = 12;
    c.data.disconnectTimeout = 30000;
    ASSERT_TRUE(c.peer->initDatagramEncryption(keys.encryption.data(), int(keys.encryption.size()), keys.hmac.data(),
                                               int(keys.hmac.size())));
    ASSERT_TRUE(c.connect(proxy.address, 20000));
    EXPECT_TRUE(c.peer->getDatagramEncryption());
    const int sizes[] = {1, 500, 1087, 1088, 3000, 20000, 65536, 1151, 17, 900};
    for (int id = 0; id < 10; ++id) ASSERT_TRUE(c.echo(nByte(id % 3), true, id, loopbackPattern(id, sizes[id])));
    ASSERT_TRUE(c.serviceUntil([&] { return c.listener.responses.size() >= 10 || c.peer->getState() != PeerBase::PS_CONNECTED; },
                               60000));
    ASSERT_EQ(c.listener.responses.size(), 10u);
    int last[3] = {-1, -1, -1};
    for (const OperationResponse& r : c.listener.responses) {
        const int id = r.getParameterForCode(kLoopbackKeyId).intValue();
        EXPECT_GT(id, last[id % 3]) << "in order on channel " << id % 3;
        last[id % 3] = id;
        EXPECT_TRUE(c.echoed(id, sizes[id])) << id;
    }
    EXPECT_FALSE(c.listener.logged("wrong HMAC"));
    EXPECT_EQ(c.peer->getState(), PeerBase::PS_CONNECTED);
}

// A client without the keys cannot read what that server sends: it never
// connects.
TEST(PhotonLoopbackServer, DatagramKeysOnTheServerOnlyLeaveAPlainClientOut) {
    const LoopbackDatagramKeys keys;
    PhotonLoopbackProcess server;
    ASSERT_TRUE(server.start(loopbackServerPath(), {"--listen", "127.0.0.1:0", "--datagram-keys", keys.path}));
    LoopbackClient c;
    c.data.disconnectTimeout = 1500;
    EXPECT_FALSE(c.connect(server.address, 5000));
    EXPECT_TRUE(c.listener.logged("Udp encryption has not yet been initialized"));
}

// The TCP peer reaches 1024, echoes messages of any size (one beyond what a
// UDP message could carry in one piece), learns the server time from its
// pings, measures region pings over TCP, and ends with 1039 when the server
// closes the stream.
TEST(PhotonLoopbackServer, TcpPeerConnectsEchoesPingsAndSeesTheServerClose) {
    PhotonLoopbackProcess server;
    ASSERT_TRUE(server.start(loopbackServerPath(), {"--tcp-listen", "127.0.0.1:0"}));
    LoopbackTcpClient c;
    ASSERT_TRUE(c.connect(server.address));
    EXPECT_EQ(c.peer->getPeerState(), 3);
    const int sizes[] = {1, 1200, 70000};
    for (int id = 0; id < 3; ++id) ASSERT_TRUE(c.echo(nByte(id), true, id, loopbackPattern(id, sizes[id])));
    ASSERT_TRUE(c.serviceUntil([&] { return c.listener.responses.size() >= 3; }, 5000));
    for (int id = 0; id < 3; ++id) EXPECT_TRUE(c.echoed(id, sizes[id])) << id;
    c.peer->fetchServerTimestamp();
    EXPECT_TRUE(c.serviceUntil([&] { return c.peer->isServerTimeAvailable(); }, 5000));

    c.peer->pingServer(JString(server.address.c_str()), 3);
    ASSERT_TRUE(c.serviceUntil([&] { return c.listener.pings.size() >= 3; }, 10000));
    for (const auto& p : c.listener.pings) {
        EXPECT_EQ(p.first, server.address);
        EXPECT_LT(p.second, 800u) << "an answer, not the time-out";
    }

    ASSERT_TRUE(c.operation(kLoopbackOpDisconnect, 1, true));
    ASSERT_TRUE(c.serviceUntil([&] { return c.peer->getState() == PeerBase::PS_DISCONNECTED; }, 5000));
    EXPECT_TRUE(c.has(StatusCode::INTERNAL_RECEIVE_EXCEPTION));
    EXPECT_EQ(c.listener.statuses.back(), StatusCode::DISCONNECT);
}

}  // namespace PhotonLoopbackServerTests
