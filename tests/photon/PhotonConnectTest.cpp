// Connections over loopback sockets the tests open: the address split, the
// refused addresses, the host look-up thread, the polled connect, partial
// sends and the socket result codes.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "SocketConnect.h"

using namespace ExitGames::Common;
using namespace ExitGames::Photon::Internal;

namespace PhotonConnectTests {

// Keeps each callback's arguments in the order they came. The lists have no lock, so callbacks
// must arrive on the thread that reads them, the one that calls service().
struct Recorder : PhotonConnectListener {
    std::vector<int> connects;
    std::vector<std::pair<std::vector<nByte>, int>> received;
    std::vector<int> sendCompletions;
    void onConnect(int error) override { connects.push_back(error); }
    void onReceiveData(const nByte* bytes, int size, int error) override {
        // The bytes are copied, so the record does not depend on how long the connection keeps its
        // buffer.
        received.emplace_back(std::vector<nByte>(bytes, bytes + size), error);
    }
    void onSendCompleted(int error) override { sendCompletions.push_back(error); }
};

// The two transports' socket parts, reduced to what a loopback test needs.
class DatagramConnect : public SocketConnect {
public:
    using SocketConnect::SocketConnect;

protected:
    int createSocket() override { return openSocket(SOCK_DGRAM, IPPROTO_UDP); }
    // Used when the address names no port: "localhost" gives 5055 here, and 4530 for the stream
    // class.
    unsigned short getDefaultPort() const override { return 5055; }
    // A datagram socket has no handshake to wait for, so it counts as connected at once.
    int checkConnected() override { return RESULT_OK; }
    int receive(nByte*& bytes, int& count) override {
        // On success the buffer passes to the caller through the reference. On failure it is freed
        // here and the pointer set to null, so the caller never sees a freed one.
        bytes = MemoryManagement::allocateArray<nByte>(1200);
        const int rc = receiveBytes(bytes, 1200, count);
        if (rc != RESULT_OK) MemoryManagement::deallocateArray(bytes), bytes = nullptr;
        return rc;
    }
};

class StreamConnect : public DatagramConnect {
public:
    using DatagramConnect::DatagramConnect;

protected:
    int createSocket() override { return openSocket(SOCK_STREAM, IPPROTO_TCP); }
    unsigned short getDefaultPort() const override { return 4530; }
    // A stream connect finishes later, so its outcome has to be polled, unlike the datagram case.
    // Receiving is inherited unchanged.
    int checkConnected() override { return checkStreamConnected(); }
};

// The socket takes at most `limit` bytes of its first send.
class PartialSendConnect : public StreamConnect {
public:
    using StreamConnect::StreamConnect;
    int limit = 600;
    std::vector<std::vector<nByte>> sends;

protected:
    // On entry count is the number of bytes to send, on return the number still unsent. With 1000
    // offered and a limit of 600, it comes back as 400.
    int sendRaw(const nByte* bytes, int& count) override {
        int take = count;
        // Only the first send is cut short, so that the rest can go out in one piece.
        if (sends.empty() && take > limit) take = limit;
        sends.emplace_back(bytes, bytes + take);
        // The base works on its own copy of the length, so whatever it writes there does not
        // disturb count.
        int n = take;
        const int rc = StreamConnect::sendRaw(bytes, n);
        count -= take;
        return rc;
    }
};

// Owns one reference; before giving it back it waits for a look-up thread
// still holding the other, so that nothing of the pool outlives the test.
template <typename T>
struct Held {
    T* c;
    explicit Held(PhotonConnectListener* l) : c(new T(l)) {}
    ~Held() {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // A count above 1 means that a look-up thread still holds the connection. The deadline
        // keeps a stuck thread from hanging the whole run.
        while (c->getRefCount() > 1 && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // Released, not deleted: if the wait ran out, the other holder's reference keeps the
        // object valid.
        c->release();
    }
    T* operator->() const { return c; }
};

// Drives a connection by polling. The condition is tested before each service, so one that already
// holds costs no extra call, and when the time is up the result is false for the caller to assert
// on.
bool serviceUntil(SocketConnect* c, const std::function<bool()>& done, int ms = 5000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        c->service();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// A socket bound to a free loopback port.
struct LoopbackSocket {
    // Stays -1 when the socket cannot be opened or bound, which is what ok() reports.
    int fd = -1;
    unsigned short port = 0;
    LoopbackSocket(int family, int type) {
        fd = ::socket(family, type, 0);
        // The zeroed address leaves the port at 0, so the system picks a free one.
        sockaddr_storage a{};
        socklen_t n;
        if (family == AF_INET6) {
            auto* s = reinterpret_cast<sockaddr_in6*>(&a);
            s->sin6_family = AF_INET6;
            s->sin6_addr = in6addr_loopback;
            n = sizeof(sockaddr_in6);
        } else {
            auto* s = reinterpret_cast<sockaddr_in*>(&a);
            s->sin_family = AF_INET;
            s->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            n = sizeof(sockaddr_in);
        }
        if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&a), n) != 0) {
            if (fd >= 0) ::close(fd);
            fd = -1;
            return;
        }
        // With a backlog the system completes a connect before accept is called, so one thread can
        // play both sides.
        if (type == SOCK_STREAM) ::listen(fd, 4);
        // Reads the address back to learn which port was given.
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
        port = ntohs(family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&a)->sin6_port
                                        : reinterpret_cast<sockaddr_in*>(&a)->sin_port);
        // Limits waiting reads on this socket to five seconds, so a lost datagram fails a test
        // instead of hanging it.
        timeval tv{5, 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    }
    ~LoopbackSocket() {
        if (fd >= 0) ::close(fd);
    }
    bool ok() const { return fd >= 0; }
};

// Adds no brackets, so it suits IPv4 addresses and names only.
JString addressOf(const char* host, unsigned short port) { return JString((std::string(host) + ":" + std::to_string(port)).c_str()); }

// A resolver that holds every look-up until released, then answers 127.0.0.1.
std::mutex gGateMutex;
// One condition variable serves both directions: the test waits for a look-up to arrive, and the
// look-up waits for the gate to open. That is why notify_all is used.
std::condition_variable gGateChanged;
bool gGateOpen = false;
int gGateWaiting = 0;

// Runs on the look-up thread. It ignores the host name and leaves the port at 0, as the connection
// takes the port from the address text. The result 0 means success.
int gatedResolver(const char*, sockaddr_storage* out, socklen_t* length) {
    std::unique_lock<std::mutex> lock(gGateMutex);
    // Raised under the lock before the notification, so waitForLookup cannot miss it.
    ++gGateWaiting;
    gGateChanged.notify_all();
    // The predicate covers false wake-ups and a gate that was opened before the wait began.
    gGateChanged.wait(lock, [] { return gGateOpen; });
    --gGateWaiting;
    std::memset(out, 0, sizeof *out);
    auto* s = reinterpret_cast<sockaddr_in*>(out);
    s->sin_family = AF_INET;
    s->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    *length = sizeof(sockaddr_in);
    return 0;
}

// Installs the gated resolver for one test. A Held declared after this scope is destroyed first,
// so the test should call open() itself; otherwise Held waits out its deadline on a look-up that
// is still blocked.
struct GatedResolverScope {
    GatedResolverScope() {
        gGateOpen = false;
        SocketConnect::setResolver(&gatedResolver);
    }
    ~GatedResolverScope() {
        // Opened before the resolver is taken out, so no look-up stays blocked behind the gate.
        open();
        SocketConnect::setResolver(nullptr);
    }
    // The look-up thread starts in its own time. Without this wait a test could act before the
    // look-up had begun.
    void waitForLookup() {
        std::unique_lock<std::mutex> lock(gGateMutex);
        gGateChanged.wait_for(lock, std::chrono::seconds(5), [] { return gGateWaiting > 0; });
    }
    void open() {
        std::lock_guard<std::mutex> lock(gGateMutex);
        gGateOpen = true;
        gGateChanged.notify_all();
    }
};

// Binds to the loopback address instead of only opening a socket, since a host can support the
// family without having that address.
bool hostHasIpv6Loopback() { return LoopbackSocket(AF_INET6, SOCK_DGRAM).ok(); }

}  // namespace PhotonConnectTests

using namespace PhotonConnectTests;

TEST(PhotonConnect, AddressesSplitIntoHostAndPort) {
    struct Case {
        const char* address;
        const char* host;
        unsigned short port;
    };
    const Case cases[] = {
        {"127.0.0.1:5055", "127.0.0.1", 5055},
        {"localhost", "localhost", 5055},
        {"localhost:5058", "localhost", 5058},
        {"[::1]:4530", "::1", 4530},
        {"[::1]", "::1", 5055},
        {"127.0.0.1:65535", "127.0.0.1", 65535},
    };
    for (const Case& k : cases) {
        Recorder r;
        Held<DatagramConnect> c(&r);
        ASSERT_TRUE(c->createConnection(JString(k.address))) << k.address;
        // Host and port come from splitting the text, so they can be read before the look-up ends.
        // Brackets are removed from the host.
        EXPECT_STREQ(c->getHost().cstr(), k.host) << k.address;
        EXPECT_EQ(c->getPort(), k.port) << k.address;
        // Waits for the look-up only; the checks below need the address, not a finished
        // connection.
        ASSERT_TRUE(serviceUntil(c.c, [&] { return c->getState() != PhotonConnect::STATE_RESOLVING; })) << k.address;
        if (std::string(k.host) == "::1") {
            EXPECT_TRUE(c->isIPv6());
            // 28 is the size of an IPv6 socket address; an IPv4 one has 16.
            EXPECT_EQ(c->getAddressLength(), 28);
        }
        c->stopConnection();
    }
}

TEST(PhotonConnect, UnusableAddressesAreRefusedWithCode14AndReportedByTheNextService) {
    // The ports here are zero, not a number, above 65535 or missing after the colon, and one
    // address lacks its closing bracket.
    const char* addresses[] = {"127.0.0.1:0", "127.0.0.1:abc", "127.0.0.1:70000", "", "[::1]:0", "[::1:5055", "10.0.0.2:"};
    for (const char* a : addresses) {
        Recorder r;
        Held<DatagramConnect> c(&r);
        EXPECT_FALSE(c->createConnection(JString(a))) << a;
        EXPECT_EQ(c->getLastError(), SocketConnect::RESULT_BAD_ADDRESS) << a;
        // The refusal is visible at once in the return value and the last error, but the listener
        // hears nothing until service() runs. So createConnection does not call back into code
        // that is still starting it.
        EXPECT_TRUE(r.connects.empty());
        c->service();
        EXPECT_EQ(r.connects, std::vector<int>{-1}) << a;
        EXPECT_EQ(c->getState(), PhotonConnect::STATE_IDLE);
    }
}

TEST(PhotonConnect, UdpConnectsToALoopbackSocketAndExchangesDatagrams) {
    LoopbackSocket server(AF_INET, SOCK_DGRAM);
    ASSERT_TRUE(server.ok());
    Recorder r;
    Held<DatagramConnect> c(&r);
    ASSERT_TRUE(c->createConnection(addressOf("127.0.0.1", server.port)));
    // The look-up runs on its own thread: the call returned before it ended.
    EXPECT_NE(c->getState(), PhotonConnect::STATE_CONNECTED);
    // The connect result reaches the listener through service(), so the test has to keep polling.
    ASSERT_TRUE(serviceUntil(c.c, [&] { return !r.connects.empty(); }));
    EXPECT_EQ(r.connects, std::vector<int>{0});
    EXPECT_FALSE(c->isIPv6());
    EXPECT_EQ(c->getAddressLength(), 16);

    const nByte hello[] = {1, 2, 3, 4, 5};
    // 0 means that the socket took all the bytes. The listener's completion is checked after the
    // following service().
    EXPECT_EQ(c->sendData(hello, 5), 0);
    c->service();
    EXPECT_EQ(r.sendCompletions, std::vector<int>{0});
    nByte buffer[64];
    sockaddr_in from{};
    socklen_t fromLength = sizeof from;
    // Also fetches the sender's address, which the reply below needs because the server socket is
    // not connected.
    ASSERT_EQ(recvfrom(server.fd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &fromLength), 5);
    EXPECT_EQ(std::memcmp(buffer, hello, 5), 0);
    const nByte reply[] = {9, 8, 7};
    ASSERT_EQ(sendto(server.fd, reply, 3, 0, reinterpret_cast<sockaddr*>(&from), fromLength), 3);
    ASSERT_TRUE(serviceUntil(c.c, [&] { return !r.received.empty(); }));
    EXPECT_EQ(r.received[0].first, std::vector<nByte>({9, 8, 7}));
    EXPECT_EQ(r.received[0].second, 0);
    EXPECT_EQ(c->getBytesSent(), 5);
    EXPECT_EQ(c->getBytesReceived(), 3u);

    c->stopConnection();
    EXPECT_EQ(c->getState(), PhotonConnect::STATE_IDLE);
    // After a stop there is no socket, and a send says so with a code of its own.
    EXPECT_EQ(c->sendData(hello, 5), SocketConnect::RESULT_NO_SOCKET);
}

TEST(PhotonConnect, TcpConnectsAndAPeerCloseReads540) {
    LoopbackSocket server(AF_INET, SOCK_STREAM);
    ASSERT_TRUE(server.ok());
    Recorder r;
    Held<StreamConnect> c(&r);
    ASSERT_TRUE(c->createConnection(addressOf("127.0.0.1", server.port)));
    ASSERT_TRUE(serviceUntil(c.c, [&] { return !r.connects.empty(); }));
    ASSERT_EQ(r.connects, std::vector<int>{0});
    const int accepted = ::accept(server.fd, nullptr, nullptr);
    ASSERT_GE(accepted, 0);
    const nByte data[] = {0xFB, 0, 0, 0, 9};
    // The bytes are sent before the close, so the client must deliver them first and report the
    // close afterwards.
    ASSERT_EQ(::send(accepted, data, 5, 0), 5);
    ::close(accepted);
    // Waits for an entry with an error, since the data may come in one piece or in several.
    ASSERT_TRUE(serviceUntil(c.c, [&] { return !r.received.empty() && r.received.back().second != 0; }));
    std::vector<nByte> all;
    // Joins all entries except the last, which is the close report. Writing i + 1 < size avoids
    // the wrap-around that size() - 1 would have on an empty list.
    for (size_t i = 0; i + 1 < r.received.size(); ++i) all.insert(all.end(), r.received[i].first.begin(), r.received[i].first.end());
    EXPECT_EQ(all, std::vector<nByte>(data, data + 5));
    EXPECT_EQ(r.received.back().second, SocketConnect::RESULT_CLOSED);
    EXPECT_TRUE(r.received.back().first.empty());
    EXPECT_EQ(c->getLastError(), SocketConnect::RESULT_CLOSED);
}

TEST(PhotonConnect, TcpConnectToAClosedPortFailsAtTheNextService) {
    unsigned short port;
    {
        // Takes a free port and closes it again, which leaves a port where nothing listens.
        LoopbackSocket probe(AF_INET, SOCK_STREAM);
        ASSERT_TRUE(probe.ok());
        port = probe.port;
    }
    Recorder r;
    Held<StreamConnect> c(&r);
    // The address itself is good, so the start succeeds; the failure can only show later, during
    // service().
    ASSERT_TRUE(c->createConnection(addressOf("127.0.0.1", port)));
    ASSERT_TRUE(serviceUntil(c.c, [&] { return !r.connects.empty(); }));
    EXPECT_EQ(r.connects, std::vector<int>{-1});
    EXPECT_EQ(c->getState(), PhotonConnect::STATE_IDLE);
    // The listener gets just -1; the last error tells this failure apart from a bad address.
    EXPECT_EQ(c->getLastError(), SocketConnect::RESULT_NETWORK);
}

TEST(PhotonConnect, Ipv6LoopbackConnectsWhereTheHostHasIt) {
    if (!hostHasIpv6Loopback()) GTEST_SKIP() << "no IPv6 loopback on this host";
    LoopbackSocket server(AF_INET6, SOCK_STREAM);
    ASSERT_TRUE(server.ok());
    Recorder r;
    Held<StreamConnect> c(&r);
    // Brackets are needed because the address contains colons itself, and only the colon after
    // them starts the port.
    ASSERT_TRUE(c->createConnection(JString(("[::1]:" + std::to_string(server.port)).c_str())));
    ASSERT_TRUE(serviceUntil(c.c, [&] { return !r.connects.empty(); }));
    EXPECT_EQ(r.connects, std::vector<int>{0});
    EXPECT_TRUE(c->isIPv6());
    EXPECT_EQ(c->getAddressLength(), 28);
    const int accepted = ::accept(server.fd, nullptr, nullptr);
    EXPECT_GE(accepted, 0);
    if (accepted >= 0) ::close(accepted);
}

TEST(PhotonConnect, APartialSendFinishesAtTheNextService) {
    LoopbackSocket server(AF_INET, SOCK_STREAM);
    ASSERT_TRUE(server.ok());
    Recorder r;
    Held<PartialSendConnect> c(&r);
    ASSERT_TRUE(c->createConnection(addressOf("127.0.0.1", server.port)));
    ASSERT_TRUE(serviceUntil(c.c, [&] { return !r.connects.empty(); }));
    const int accepted = ::accept(server.fd, nullptr, nullptr);
    ASSERT_GE(accepted, 0);
    std::vector<nByte> message(1000);
    // The values repeat only every 256 bytes, so a rest sent from the wrong place would show: byte
    // 600 is 104, while byte 0 is 0.
    for (size_t i = 0; i < message.size(); ++i) message[i] = nByte(i * 7);

    // The result 1 means accepted but not finished: 600 bytes are out and 400 wait in the
    // connection.
    EXPECT_EQ(c->sendData(message.data(), 1000), 1);
    // A new send is refused while a rest is waiting, as its bytes would otherwise land in the
    // middle of the first message.
    EXPECT_EQ(c->sendData(message.data(), 10), SocketConnect::RESULT_WOULD_BLOCK);
    EXPECT_TRUE(r.sendCompletions.empty());
    c->service();
    EXPECT_EQ(r.sendCompletions, std::vector<int>{0});
    // Exactly two: the refused send never reached the socket. It is an assertion because both
    // entries are indexed next.
    ASSERT_EQ(c->sends.size(), 2u);
    EXPECT_EQ(c->sends[0].size(), 600u);
    EXPECT_EQ(c->sends[1], std::vector<nByte>(message.begin() + 600, message.end()));
    std::vector<nByte> got(1000);
    size_t have = 0;
    // A stream may hand over the message in pieces. On an error or a close the loop ends, and the
    // comparison below fails.
    while (have < got.size()) {
        const ssize_t n = ::recv(accepted, got.data() + have, got.size() - have, 0);
        if (n <= 0) break;
        have += size_t(n);
    }
    EXPECT_EQ(got, message);
    ::close(accepted);
}

TEST(PhotonConnect, AStopDuringTheLookupLeavesItIdleAndDropsTheResult) {
    GatedResolverScope gate;
    Recorder r;
    Held<DatagramConnect> c(&r);
    ASSERT_TRUE(c->createConnection(JString(u"127.0.0.1:5055")));
    // Makes sure that the look-up is really under way, so the stop falls in the middle of it.
    gate.waitForLookup();
    EXPECT_EQ(c->getState(), PhotonConnect::STATE_RESOLVING);
    // The gate is still closed here, so a stop that waited for the look-up thread would never
    // return.
    c->stopConnection();
    EXPECT_EQ(c->getState(), PhotonConnect::STATE_IDLE);
    gate.open();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (c->getRefCount() > 1 && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // One reference left means that the look-up thread has finished and given up its own.
    EXPECT_EQ(c->getRefCount(), 1);
    // Gives the connection a chance to pick up the late answer; it must stay idle and tell the
    // listener nothing.
    c->service();
    EXPECT_EQ(c->getState(), PhotonConnect::STATE_IDLE);
    EXPECT_TRUE(r.connects.empty());
}

TEST(PhotonConnect, ASecondStartIsRefusedUntilTheConnectionIsIdle) {
    LoopbackSocket server(AF_INET, SOCK_DGRAM);
    ASSERT_TRUE(server.ok());
    GatedResolverScope gate;
    Recorder r;
    Held<DatagramConnect> c(&r);
    ASSERT_TRUE(c->createConnection(addressOf("127.0.0.1", server.port)));
    gate.waitForLookup();
    EXPECT_FALSE(c->createConnection(JString(u"127.0.0.1:1")));
    EXPECT_EQ(c->getState(), PhotonConnect::STATE_RESOLVING);
    // The refused start must not overwrite the first one's target: the port is still the server's,
    // not 1.
    EXPECT_EQ(c->getPort(), server.port);
    gate.open();
    ASSERT_TRUE(serviceUntil(c.c, [&] { return !r.connects.empty(); }));
    EXPECT_EQ(r.connects, std::vector<int>{0});
    // A connected object refuses as well, not only one that is still looking up.
    EXPECT_FALSE(c->createConnection(JString(u"127.0.0.1:1")));
    c->stopConnection();
    // Idle again: it starts anew, with a new socket.
    EXPECT_TRUE(c->createConnection(addressOf("127.0.0.1", server.port)));
    // Two results for two accepted starts; the refused ones add none. The gate is still open, so
    // the second look-up is not held.
    ASSERT_TRUE(serviceUntil(c.c, [&] { return r.connects.size() == 2; }));
    EXPECT_EQ(r.connects[1], 0);
}

TEST(PhotonConnect, NetworkStartUpIsCounted) {
    // Compared with the count at the start, so the test does not depend on what else holds the
    // network open.
    const int before = photonNetUseCount();
    {
        Recorder r;
        Held<DatagramConnect> a(&r);
        Held<StreamConnect> b(&r);
        // Each connection counts from its construction, before any address is given, and the
        // release in Held takes its share away again.
        EXPECT_EQ(photonNetUseCount(), before + 2);
    }
    EXPECT_EQ(photonNetUseCount(), before);
}
