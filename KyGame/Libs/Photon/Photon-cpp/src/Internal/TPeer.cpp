/*
 * Runs the peer protocol over a framed stream. Outgoing operations get a header, wait in mOutgoing
 * and leave through sendOutgoingCommands(), while received messages wait in mIncoming until
 * dispatchIncomingCommands() hands them on one at a time. Opening takes two steps: onConnect()
 * sends the init frame, and initCallback() then marks the peer connected. Pings measure round trip
 * and server time, and serviceBasic() uses the time of the last receive to detect a dead
 * connection. While mWaitingForSendCompletion is set, queued frames are held back.
 */
#include "TPeer.h"

#include "OperationMessage.h"
#include "TConnect.h"

namespace ExitGames {
namespace Photon {
namespace Internal {

using namespace Common;
using namespace Common::MemoryManagement;

#define TPEER_LOG(level, function, ...) EGLOG_TO(*mpLogger, (level), "TPeer::" function, __VA_ARGS__)

namespace {

constexpr nByte kTPeerFrameMagic = 0xFB;
constexpr nByte kTPeerPingMagic = 0xF0;

// The difference is taken unsigned and read as signed, so it stays right when the millisecond tick
// wraps.
int tPeerElapsed(int a, int b) { return int(uint32_t(a) - uint32_t(b)); }

uint32_t tPeerReadUint(const nByte* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

void tPeerWriteUint(nByte* p, uint32_t v) {
    p[0] = nByte(v >> 24);
    p[1] = nByte(v >> 16);
    p[2] = nByte(v >> 8);
    p[3] = nByte(v);
}

// A plain integer parameter, else 0.
uint32_t tPeerIntParameter(const OperationResponse& response, nByte key) {
    const Object value = response.getParameterForCode(key);
    return value.getType() == TypeCode::INTEGER && value.getDimensions() == 0 ? uint32_t(value.intValue()) : 0;
}

}  // namespace

TPeer::TPeer(PeerData* peerData, const Logger* logger, PhotonConnect* connection)
    : PeerBase(peerData, logger, 1, 0), mLastPingTime(0), mClock(getTimeMs) {
    setConnection(connection ? connection : new TConnect(this));
}

TPeer::~TPeer() { clearAllQueues(); }

void TPeer::setClock(Clock clock) { mClock = clock ? clock : Clock(getTimeMs); }

PhotonConnect* TPeer::newConnection(PhotonConnectListener* listener) { return new TConnect(listener); }

// Opening and closing ---------------------------------------------------------

void TPeer::onConnect(int error) {
    PeerBase::onConnect(error);
    if (error) {
        reportStatus(StatusCode::EXCEPTION_ON_CONNECT);
        return;
    }
    // A peer that is already connected sends no second init frame.
    if (getState() == PS_CONNECTED) return;
    const JVector<nByte>& init = getInitData();
    const int size = int(init.getSize()) + kHeaderSize;
    nByte* frame = allocateArray<nByte>(size_t(size));
    for (int i = 0; i < kHeaderSize; ++i) frame[i] = 0;
    // Only the magic is set here; send() fills in the length and the last two header bytes.
    frame[0] = kTPeerFrameMagic;
    for (unsigned i = 0; i < init.getSize(); ++i) frame[kHeaderSize + int(i)] = init[i];
    send(SEND_RELIABLE, frame, size, 0);
    deallocateArray(frame);
    if (statsRunning()) getOutgoingStats().countControlCommand(size);
    sendOutgoingCommands();
    setState(PS_CONNECTING);
}

void TPeer::initCallback() {
    // Only a peer waiting for its init reply moves on; a callback in another state leaves that
    // state alone.
    if (getState() == PS_CONNECTING) setState(PS_CONNECTED);
    PeerBase::initCallback();
}

void TPeer::disconnect() {
    const int state = getState();
    if (state == PS_DISCONNECTED || state == PS_DISCONNECTING) return;
    // Unsent frames and undispatched messages are dropped, not flushed.
    clearAllQueues();
    PeerBase::stopConnection();
    reportStatus(StatusCode::DISCONNECT);
}

void TPeer::clearAllQueues() {
    mOutgoing.clear();
    mIncoming.clear();
}

// Sending ---------------------------------------------------------------------

bool TPeer::serializeOperation(const OperationRequest& request, nByte*& bytes, int& size, bool encrypt,
                               nByte messageType) {
    nByte* message = nullptr;
    int n = 0;
    if (!PeerBase::serializeOperation(request, message, n, encrypt, messageType)) return false;
    // Room for the header is added in front, because send() expects it as part of the frame and
    // counts it in the length.
    size = n + kHeaderSize;
    bytes = allocateArray<nByte>(size_t(size));
    for (int i = 0; i < kHeaderSize; ++i) bytes[i] = 0;
    bytes[0] = kTPeerFrameMagic;
    for (int i = 0; i < n; ++i) bytes[kHeaderSize + i] = message[i];
    // The base class's array is freed once copied; the caller gets the new, longer one and must
    // free that.
    deallocateArray(message);
    if (statsRunning()) {
        getOutgoingStats().countReliableCommand(size);
        getGameLevelStats().countOperation(size);
    }
    return true;
}

bool TPeer::send(nByte commandType, const nByte* bytes, int size, nByte) {
    TPEER_LOG(DebugLevel::ALL, "send()", u"cType: %d payloadSize: %d", int(commandType), size);
    // The header is written in place below, so a frame too short to hold one is refused.
    if (!bytes || size <= kHeaderSize - 1) return false;
    TcpOperation frame(bytes, unsigned(size));
    // The total length, header included, goes in big-endian: a size of 300 becomes 00 00 01 2C.
    tPeerWriteUint(frame.getBytes() + 1, uint32_t(size));
    frame.getBytes()[5] = 0x00;
    frame.getBytes()[6] = 0x01;
    mOutgoing.push_back(frame);
    // Testing for equality reports once as the queue reaches the threshold, not for each frame
    // beyond it.
    if (mOutgoing.size() == mpPeerData->warningSizeOutgoingReliable)
        reportStatus(StatusCode::QUEUE_OUTGOING_RELIABLE_WARNING);
    return true;
}

void TPeer::sendPing() {
    nByte ping[kPingSize];
    ping[0] = kTPeerPingMagic;
    // The reply brings this tick back, which lets handlePingReply() work out the round trip
    // without storing anything per ping.
    tPeerWriteUint(ping + 1, uint32_t(now()));
    mWaitingForSendCompletion = true;
    getConnection()->sendData(ping, kPingSize);
    if (statsRunning()) getOutgoingStats().countControlCommand(kPingSize);
}

bool TPeer::sendOutgoingCommands() {
    TPEER_LOG(DebugLevel::ALL, "sendOutgoingCommands()", u"");
    if (statsRunning()) getGameLevelStats().sendOutgoingCommandsCalled(now());
    if (getState() == PS_DISCONNECTED || mWaitingForSendCompletion) return false;
    if (mOutgoing.empty()) {
        // Sending frames also moves mLastPingTime, so pings fill only quiet spells. With an
        // interval of 1000, a gap of 1000 sends nothing and 1001 sends a ping.
        if (getState() == PS_CONNECTED && mpPeerData->pingInterval > 0 &&
            tPeerElapsed(now(), mLastPingTime) > mpPeerData->pingInterval) {
            TPEER_LOG(DebugLevel::ALL, "sendOutgoingCommands()", u"adding PING");
            sendPing();
            mLastPingTime = now();
        }
        return false;
    }
    mWaitingForSendCompletion = true;
    mLastPingTime = now();
    while (!mOutgoing.empty()) {
        TcpOperation& frame = mOutgoing.front();
        const int rc = getConnection()->sendData(frame.getBytes(), int(frame.getSize()));
        // 32 means the socket would block: the frame stays at the front, so the order is kept for
        // a later call.
        if (rc == 32) break;
        mOutgoing.pop_front();
        if (statsRunning()) {
            getOutgoingStats().countPackets(1);
            getOutgoingStats().countCommandsInPackets(1);
        }
    }
    // Every path returns false, so the result says nothing about what was sent.
    return false;
}

bool TPeer::sendAcksOnly() {
    TPEER_LOG(DebugLevel::ALL, "sendAcksOnly()", u"");
    if (statsRunning()) getGameLevelStats().sendOutgoingCommandsCalled(now());
    // Unlike sendOutgoingCommands(), this neither sends queued frames nor lets them hold back a
    // due ping.
    if (getState() == PS_CONNECTED && !mWaitingForSendCompletion && mpPeerData->pingInterval > 0 &&
        tPeerElapsed(now(), mLastPingTime) > mpPeerData->pingInterval) {
        TPEER_LOG(DebugLevel::ALL, "sendAcksOnly()", u"adding PING");
        sendPing();
        mLastPingTime = now();
    }
    return false;
}

void TPeer::fetchServerTimestamp() {
    const int state = getState();
    if (state != PS_DISCONNECTED && state != PS_DISCONNECTING) {
        sendPing();
        return;
    }
    TPEER_LOG(DebugLevel::WARNINGS, "fetchServerTimestamp()",
              u"called in a disconnected state. Photon can't fetch the servertime while disconnected and will ignore "
              u"this call. Please repeat it, when you are connected.");
    reportStatus(StatusCode::SEND_ERROR);
}

// Receiving -------------------------------------------------------------------

void TPeer::serviceBasic() {
    PeerBase::serviceBasic();
    const int t = now();
    // Silence counts as 0 unless connected, so a connection still being opened is not timed out
    // here.
    const int silence = getState() == PS_CONNECTED ? tPeerElapsed(t, mTimeOfLastReceive) : 0;
    // Tested before the ping limit, so the longer silence wins. With a timeout of 10000 and an
    // interval of 1000, 1500 pings and 10001 disconnects.
    if (silence > mpPeerData->disconnectTimeout) {
        TPEER_LOG(DebugLevel::INFO, "serviceBasic()", u"disconnect due to a timeout - time: %d   time of last receive: %d",
                  t, mTimeOfLastReceive);
        // The state changes first, so whatever the report and onDisconnected() run no longer finds
        // a connected peer.
        setState(PS_ZOMBIE);
        reportStatus(StatusCode::TIMEOUT_DISCONNECT);
        onDisconnected();
    } else if (silence > mpPeerData->pingInterval) {
        sendPing();
    }
}

void TPeer::onReceiveData(const nByte* bytes, int size, int error) {
    TPEER_LOG(DebugLevel::ALL, "onReceiveData()", u"length = %d, error = %d", size, error);
    if (error != 0) {
        setState(PS_ZOMBIE);
        reportStatus(StatusCode::INTERNAL_RECEIVE_EXCEPTION);
        onDisconnected();
        return;
    }
    // Returns before the receive time is updated, so empty data does not count as a sign of life.
    if (!bytes || size <= 0) return;
    mStatsReceiveTime = now();
    if (statsRunning()) {
        getIncomingStats().countPackets(1);
        getIncomingStats().countCommandsInPackets(1);
        getIncomingStats().countReliableCommand(size);
    }
    if (bytes[0] == kTPeerPingMagic) {
        // Server time sits in bytes 1 to 4 and the echoed client tick in bytes 5 to 8; a shorter
        // reply is not evaluated.
        if (size >= TConnect::kPingReplySize) handlePingReply(tPeerReadUint(bytes + 1), tPeerReadUint(bytes + 5));
        if (statsRunning()) getIncomingStats().countControlCommand(TConnect::kPingReplySize);
    } else if (bytes[0] == OperationMessage::kMagic) {
        // Only queued here; decoding waits for dispatchIncomingCommands().
        mIncoming.emplace_back(bytes, unsigned(size));
        if (mIncoming.size() == mpPeerData->warningSizeIncomingReliable)
            reportStatus(StatusCode::QUEUE_INCOMING_RELIABLE_WARNING);
    } else {
        TPEER_LOG(DebugLevel::ERRORS, "onReceiveData()", u"Magic number should be 0xF0 or 0xF3, but it is: 0x%X",
                  unsigned(bytes[0]));
    }
    mTimeOfLastReceive = now();
}

void TPeer::readPingResponse(const OperationResponse& response) {
    // Parameter 2 is passed as the server's time and 1 as the client's tick, so both kinds of ping
    // reply share one calculation.
    handlePingReply(tPeerIntParameter(response, 2), tPeerIntParameter(response, 1));
}

void TPeer::handlePingReply(uint32_t serverTime, uint32_t clientTime) {
    const int t = now();
    const int rtt = tPeerElapsed(t, int(clientTime));
    // The first sample seeds the round trip time before the update below.
    if (!mServerTimeAvailable) mRoundTripTime = rtt;
    updateRoundTripTimeAndVariance(rtt);
    if (!mServerTimeAvailable) {
        // Half the round trip stands for the reply's way back. Server time 50000, round trip 80
        // and local time 10080 give an offset of 39960. Later replies leave it alone while
        // mServerTimeAvailable stays set.
        mServerTimeOffset = int(serverTime + uint32_t(rtt >> 1) - uint32_t(now()));
        mServerTimeAvailable = true;
    }
}

bool TPeer::dispatchIncomingCommands() {
    TPEER_LOG(DebugLevel::ALL, "dispatchIncomingCommands()", u"");
    if (statsRunning()) getGameLevelStats().dispatchIncomingCommandsCalled(now());
    if (mIncoming.empty()) return false;
    // Held as an object, not a reference, because pop_front() destroys the queue's element before
    // the message is decoded.
    const TcpOperation message = mIncoming.front();
    mIncoming.pop_front();
    mDispatchedSize = int(message.getSize());
    return deserializeOperation(message.getBytes(), int(message.getSize()));
}

#undef TPEER_LOG

}  // namespace Internal
}  // namespace Photon
}  // namespace ExitGames
