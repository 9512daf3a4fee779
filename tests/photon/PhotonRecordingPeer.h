/*
 * Lets a test drive the peer core without a socket and look at what went in and out. A Peer
 * creates its Connection with itself as the listener, and the test ends a connection attempt by
 * calling finish(), which leads to the peer's onConnect. On success the init data lands in the
 * connection's sent list, while later messages passed to send() are kept in the peer's sends.
 * Messages placed in incoming leave it one per dispatch call and go through the real
 * deserialization. The Listener keeps the callbacks it receives for the test to check.
 */
#pragma once
// A recording transport for the peer core: a connection that the test moves
// by hand, and a transport that keeps what it is asked to send and
// dispatches the messages the test hands it. Its states follow the stream
// transport: connecting once the init data went out, connected with the init
// response.
#include <deque>
#include <string>
#include <vector>

#include "PeerBase.h"
#include "PhotonListener.h"

namespace PhotonRecording {

using ExitGames::Common::JString;
using ExitGames::Common::nByte;

// Each kind of callback has its own vector, so order is kept within a kind but not between kinds:
// a status and an event cannot be put in sequence afterwards.
struct Listener : ExitGames::Photon::PhotonListener {
    std::vector<int> statuses;
    std::vector<ExitGames::Photon::OperationResponse> responses;
    std::vector<ExitGames::Photon::EventData> events;
    std::vector<std::pair<std::string, unsigned>> pings;
    std::vector<std::string> lines;
    void onOperationResponse(const ExitGames::Photon::OperationResponse& r) override { responses.push_back(r); }
    void onStatusChanged(int code) override { statuses.push_back(code); }
    void onEvent(const ExitGames::Photon::EventData& e) override { events.push_back(e); }
    void onPingResponse(const JString& address, unsigned int ms) override {
        // The text is copied into a std::string because cstr() points into a temporary that is
        // gone after this statement.
        pings.emplace_back(address.toUTF8().cstr(), ms);
    }
    void onLogLine(int, const JString& line) override { lines.emplace_back(line.toUTF8().cstr()); }
    bool logged(const std::string& part) const {
        for (const std::string& l : lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
};

class Connection : public ExitGames::Photon::Internal::PhotonConnect {
public:
    using PhotonConnect::PhotonConnect;
    std::vector<std::string> addresses;
    std::vector<std::vector<nByte>> sent;
    bool ipv6 = false;
    bool refuse = false;

    void service() override {}
    bool createConnection(const JString& address) override {
        // A call in any state but idle is turned down and leaves no entry in addresses.
        if (getState() != STATE_IDLE) return false;
        addresses.emplace_back(address.toUTF8().cstr());
        // Looked at only after the address was recorded, so a refused attempt still shows in
        // addresses. It leaves the state failed, and stopConnection() or finish() with an error
        // must bring it back to idle before another attempt is accepted.
        if (refuse) {
            setState(STATE_FAILED);
            return false;
        }
        // The attempt stays open in this state until the test calls finish() or stops the
        // connection.
        setState(STATE_RESOLVING);
        return true;
    }
    void stopConnection() override { setState(STATE_IDLE); }
    int sendData(const nByte* bytes, int count) override {
        sent.emplace_back(bytes, bytes + count);
        return 0;
    }
    int getBytesSent() const override { return 0; }
    unsigned int getBytesReceived() const override { return 0; }
    bool isIPv6() const override { return ipv6; }
    // The socket connected (0) or failed (-1).
    void finish(int error) {
        // The state changes before the callback, so a listener that asks for it sees the result,
        // and one that reconnects from inside a failure callback finds the connection idle.
        setState(error ? STATE_IDLE : STATE_CONNECTED);
        mpListener->onConnect(error);
    }

protected:
    int receive(nByte*&, int&) override { return 32; }
    int sendRaw(const nByte*, int&) override { return 0; }
    int createSocket() override { return -1; }
    unsigned short getDefaultPort() const override { return 4530; }
    int checkConnected() override { return 0; }
};

class Peer : public ExitGames::Photon::Internal::PeerBase {
public:
    struct Sent {
        nByte commandType;
        std::vector<nByte> bytes;
        nByte channel;
    };

    // The connection needs this peer as its listener, so it is created after the PeerBase part and
    // handed over in the body. The member keeps the concrete type within reach of the tests.
    Peer(ExitGames::Photon::Internal::PeerData* data, const ExitGames::Common::Logger* logger)
        : PeerBase(data, logger, 1, 0), connection(new Connection(this)) {
        setConnection(connection);
    }

    Connection* connection;
    std::vector<Sent> sends;
    std::deque<std::vector<nByte>> incoming;
    int serverTimeRequests = 0;
    int disconnects = 0;

    using PeerBase::reportStatus;
    using PeerBase::setState;

    void onConnect(int error) override {
        PeerBase::onConnect(error);
        if (error) {
            reportStatus(ExitGames::Photon::StatusCode::EXCEPTION_ON_CONNECT);
            return;
        }
        const ExitGames::Common::JVector<nByte>& init = getInitData();
        // Goes straight to the connection, so the init data appears in connection->sent and not in
        // sends.
        connection->sendData(init.getCArray(), int(init.getSize()));
        setState(PS_CONNECTING);
    }
    void onReceiveData(const nByte* bytes, int size, int) override { incoming.emplace_back(bytes, bytes + size); }
    // Everything happens within the call: no service round is needed before the status is
    // reported, and a repeated call counts and reports again.
    void disconnect() override {
        ++disconnects;
        stopConnection();
        reportStatus(ExitGames::Photon::StatusCode::DISCONNECT);
    }
    bool sendOutgoingCommands() override { return false; }
    bool dispatchIncomingCommands() override {
        if (incoming.empty()) return false;
        // The message is copied and removed from the queue before it is handled, because a handler
        // may add messages or clear the queue, which would leave a reference to the front
        // dangling.
        const std::vector<nByte> m = incoming.front();
        incoming.pop_front();
        mDispatchedSize = int(m.size());
        // False therefore has two sources: an empty queue, or a message for which
        // deserializeOperation returned false.
        return deserializeOperation(m.data(), int(m.size()));
    }
    void fetchServerTimestamp() override { ++serverTimeRequests; }
    int getIncomingReliableCommandsCount() const override { return int(incoming.size()); }
    int getQueuedIncomingCommands() const override { return int(incoming.size()); }
    int getQueuedOutgoingCommands() const override { return 0; }
    bool send(nByte commandType, const nByte* bytes, int size, nByte channelId) override {
        // The bytes are copied, since the caller's buffer need not last beyond the call. Sending
        // succeeds in every case here.
        sends.push_back({commandType, std::vector<nByte>(bytes, bytes + size), channelId});
        return true;
    }
    void clearAllQueues() override { incoming.clear(); }
    void initCallback() override {
        // Set before the base callback runs, so that whatever it sets off already finds the peer
        // connected.
        setState(PS_CONNECTED);
        PeerBase::initCallback();
    }
};

}  // namespace PhotonRecording
