#pragma once
// The loopback server's UDP layer and its test operations, apart from any
// socket: datagrams come in through receive and go out through the send
// function, so that tests and the fuzz target drive it as the program does.
//
// A client is known by its address. A datagram from an unknown address is
// looked at only when it carries a CT_CONNECT: the server then makes a session
// with the next peer id, echoes the client's challenge in everything it sends
// and answers in the form the client used (CRC or plain). A datagram whose
// challenge differs from its session's is dropped, unless it opens a new
// connection from the same address.
//
// Messages go to KyNetServerOperations: the init request, the key exchange,
// encrypted bodies and the test operations (an echo, a disconnect with a
// reason, silence). A region ping (twelve 0x7D and a 0, in a datagram of its
// own) is answered with its own bytes.
//
// Given datagram keys, the server reads the encrypted form and sends only
// that form, so the client switches to it from the first answer.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "KyNetLbRoles.h"
#include "KyNetServerOperations.h"
#include "KyNetServerSession.h"
#include "KyNetUdpSocket.h"

class KyNetServer {
public:
    // What a client sends to measure its round trip to this server; it is
    // answered with its own bytes, outside any session.
    static constexpr uint8_t kRegionPing[13] = {0x7D, 0x7D, 0x7D, 0x7D, 0x7D, 0x7D, 0x7D,
                                                0x7D, 0x7D, 0x7D, 0x7D, 0x7D, 0x00};
    struct Options {
        KyNetServerSession::Settings session;
        uint32_t lingerMs = 5000;  // an ended session still acknowledges a repeated disconnect
        size_t maxSessions = 256;
        KyNetServerDatagram::Keys datagramKeys;  // empty: plain and CRC datagrams only
        std::shared_ptr<KyNetLbRoles> roles;     // the load-balancing role served, if any
    };
    struct Counters {
        uint64_t datagrams = 0;
        uint64_t refused = 0;  // short, bad CRC or HMAC, encrypted without keys, overrunning, wrong challenge, no session
        uint64_t sessions = 0;
        uint64_t messages = 0;
        uint64_t regionPings = 0;  // answered with their own bytes
    };
    typedef std::function<void(const KyNetAddress& to, const std::vector<uint8_t>& datagram)> SendFunction;
    typedef std::function<void(const std::string& line)> LogFunction;

    explicit KyNetServer(SendFunction send);
    KyNetServer(SendFunction send, const Options& options, LogFunction log = LogFunction());
    ~KyNetServer();
    KyNetServer(const KyNetServer&) = delete;
    KyNetServer& operator=(const KyNetServer&) = delete;

    // One received datagram at the server's time now.
    void receive(const KyNetAddress& from, const uint8_t* bytes, size_t length, uint32_t now);
    // Sends what is due and forgets sessions that ended long enough ago.
    void service(uint32_t now);
    // Milliseconds until service has work; -1 when nothing waits.
    int nextWaitMs(uint32_t now) const;

    const Counters& counters() const { return mCounters; }
    size_t sessionCount() const { return mSessions.size(); }
    // The session of an address, or null.
    const KyNetServerSession* session(const std::string& address) const;

private:
    struct Client {
        KyNetAddress address;
        std::unique_ptr<KyNetServerSession> session;
        KyNetServerOperations::Client operations;
    };

    void handle(Client& client, const KyNetServerSession::Message& message, uint32_t now);
    // The client's session ended: it leaves the load-balancing rooms.
    void detach(Client& client);
    void log(const std::string& line) const;

    SendFunction mSend;
    Options mOptions;
    LogFunction mLog;
    std::map<std::string, Client> mSessions;  // by address text: the same order every run
    uint16_t mNextPeerId = 1;
    Counters mCounters;
};
