/*
 * Runs the part of a peer that does not depend on the transport: connecting, state, operation
 * messages, key exchange and pings. opCustom needs a connected peer, turns a request into message
 * bytes and passes them to send; in the other direction deserializeOperation takes a message apart
 * and calls the listener or finishes the key exchange. service keeps this moving by running the
 * connection, dispatching and then sending. Keys, listener and init block live in PeerData, which
 * outlasts a single connection. Ping threads work on their own job and meet the peer in the
 * mutex-guarded results.
 */
#include "PeerBase.h"

#include <chrono>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "DiffieHellman.h"
#include "OperationMessage.h"
#include "PayloadCipher.h"
#include "PingListener.h"
#include "SocketConnect.h"

namespace ExitGames {
namespace Photon {
namespace Internal {

using namespace Common;
using namespace Common::MemoryManagement;

// The function name is joined to "PeerBase::" at compile time, so it must be a string literal. The
// macro reads mpLogger and therefore works only inside non-static members.
#define PEERBASE_LOG(level, function, ...) EGLOG_TO(*mpLogger, (level), "PeerBase::" function, __VA_ARGS__)

namespace {

// One mutex for the ping results of every peer: ping threads append, the
// service thread delivers and clears.
std::mutex gPeerBasePingMutex;

// std::allocator over the client's pool, for the shared connect data.
template <typename T>
struct PeerBasePoolAllocator {
    typedef T value_type;
    PeerBasePoolAllocator() = default;
    // std::allocate_shared rebinds the allocator to its own control block type, which needs this
    // conversion. The allocator has no state, so any two compare equal and either can free what
    // the other allocated.
    template <typename U>
    PeerBasePoolAllocator(const PeerBasePoolAllocator<U>&) {}
    T* allocate(size_t n) { return static_cast<T*>(photonAllocate(n * sizeof(T))); }
    void deallocate(T* p, size_t) { photonDeallocate(p); }
    template <typename U>
    bool operator==(const PeerBasePoolAllocator<U>&) const { return true; }
};

int peerBaseNow() { return int(getTimeMs()); }

// Entry i of addresses belongs to entry i of times, so both appends are made under one lock;
// otherwise serviceBasic could take an address without its time.
void peerBaseAddPingResult(PeerBase::PingResults& results, const JString& address, int milliseconds) {
    std::lock_guard<std::mutex> lock(gPeerBasePingMutex);
    results.addresses.addElement(address);
    results.times.addElement(milliseconds);
}

// One service call of a ping's connection, then a short pause: the waits
// poll, and a pause keeps a ping from holding a processor for its 800 ms.
void peerBasePingPause(PhotonConnect& connection) {
    connection.service();
    std::this_thread::sleep_for(std::chrono::microseconds(200));
}

void peerBaseAppendBytes(JVector<nByte>& v, const nByte* bytes, int n) {
    v.ensureCapacity(v.getSize() + unsigned(n));
    for (int i = 0; i < n; ++i) v.addElement(bytes[i]);
}

}  // namespace

// A new peer has no connection: setConnection must supply one before connect can succeed. The ping
// results are a shared object so that a ping thread can still write to them after the peer is
// gone.
PeerBase::PeerBase(PeerData* peerData, const Logger* logger, nByte connectionProtocol, int packetHeaderSize)
    : mpPeerData(peerData),
      mpLogger(logger),
      mPeerId(-1),
      mChallenge(0),
      mTimeBase(0),
      mTimeOfLastReceive(0),
      mServerTimeOffset(0),
      mServerTimeAvailable(false),
      mRoundTripTime(0),
      mRoundTripTimeVariance(0),
      mStatsReceiveTime(0),
      mDispatchedSize(0),
      mWaitingForSendCompletion(false),
      mInitDone(false),
      mState(PS_DISCONNECTED),
      mpConnection(nullptr),
      mIncomingStats(packetHeaderSize),
      mOutgoingStats(packetHeaderSize),
      mPingResults(std::allocate_shared<PingResults>(PeerBasePoolAllocator<PingResults>())),
      mInitData(40, 10),
      mConnectionProtocol(connectionProtocol),
      mConnectData(std::allocate_shared<ConnectData>(PeerBasePoolAllocator<ConnectData>())) {}

PeerBase::~PeerBase() {
    mState = PS_DISCONNECTED;
    // Only keys negotiated with a server are released here; keys installed under the other modes
    // stay in PeerData.
    if (mpPeerData->encryptionMode == PeerData::ENCRYPTION_DIFFIE_HELLMAN) mpPeerData->releaseKeys();
    if (mpConnection) {
        // A look-up still running drops its result; the connection goes with
        // its last reference.
        mpConnection->stopConnection();
        mpConnection->release();
    }
}

// Takes over the caller's reference: none is added here, and the destructor or the next
// setConnection releases it.
void PeerBase::setConnection(PhotonConnect* connection) {
    if (mpConnection) mpConnection->release();
    mpConnection = connection;
}

// Without a listener the status is dropped.
void PeerBase::reportStatus(int statusCode) {
    if (mpPeerData->listener) mpPeerData->listener->onStatusChanged(statusCode);
}

// Starts a connection. True means only that the start was accepted; success or failure comes later
// through onConnect. The order matters: both checks come before reset, so a refused call leaves
// the running connection's values alone.
bool PeerBase::connect(const JString& address, const JString& applicationId, const Object& customInitData) {
    PEERBASE_LOG(DebugLevel::INFO, "connect()", u"address: %ls", address.cstr());
    if (mState != PS_DISCONNECTED) {
        PEERBASE_LOG(DebugLevel::ERRORS, "connect()", u"failed: Peer is already connected!");
        return false;
    }
    if (!mpConnection || mpConnection->getState() != PhotonConnect::STATE_IDLE) {
        PEERBASE_LOG(DebugLevel::ERRORS, "connect()", u"failed: the connection is still busy with an earlier start");
        return false;
    }
    reset();
    mServerAddress = address;

    // The fallback name goes into the fixed init block only; data->applicationId keeps the text as
    // it was passed, even when empty.
    const JString id = applicationId.length() ? applicationId : JString(u"Lite");
    const ANSIString ansi = id.toANSI();
    nByte* field = mpPeerData->initBlock + PeerData::kInitHeaderSize;
    const int n = int(ansi.size()) < PeerData::kApplicationIdSize ? int(ansi.size()) : PeerData::kApplicationIdSize;
    // The whole field is written: a longer id is cut at kApplicationIdSize, and a shorter one is
    // filled up with zeros so that nothing of an earlier connect's id remains.
    for (int i = 0; i < PeerData::kApplicationIdSize; ++i) field[i] = i < n ? nByte(ansi.cstr()[i]) : 0;

    // A fresh object for each connect instead of a change to the old one: whoever still holds the
    // earlier data keeps reading its own values.
    std::shared_ptr<ConnectData> data = std::allocate_shared<ConnectData>(PeerBasePoolAllocator<ConnectData>());
    data->address = address;
    data->applicationId = applicationId;
    data->customInitData = customInitData;
    mConnectData = data;

    // Must come after the init block and mConnectData are filled, because onConnect builds the
    // init data from both.
    if (!mpConnection->createConnection(mServerAddress)) {
        PEERBASE_LOG(DebugLevel::ERRORS, "connect()", u"failed: PhotonConnect_createConnection() failed.");
        return false;
    }
    return true;
}

// The connection is serviced first so that what it brings in can be dispatched in the same call.
// Sending comes last, so operations a listener issues from its callbacks can still go out in this
// call. With dispatch false, incoming commands are left waiting.
void PeerBase::service(bool dispatch) {
    serviceBasic();
    PEERBASE_LOG(DebugLevel::ALL, "service()", dispatch ? u"dispatch == true" : u"dispatch == false");
    if (dispatch)
        while (dispatchIncomingCommands()) {
        }
    while (sendOutgoingCommands()) {
    }
}

void PeerBase::serviceBasic() {
    if (mpConnection) mpConnection->service();
    // Taken out under the lock and delivered after it, so that a listener
    // may start new pings from its callback.
    PingResults ready;
    {
        std::lock_guard<std::mutex> lock(gPeerBasePingMutex);
        if (!mPingResults->addresses.getSize()) return;
        ready = *mPingResults;
        mPingResults->addresses.removeAllElements();
        mPingResults->times.removeAllElements();
    }
    // A negative time, possible when the clock steps back, is reported as 0; cast directly, -5
    // would become 4294967291.
    for (unsigned int i = 0; i < ready.addresses.getSize() && i < ready.times.getSize(); ++i)
        if (mpPeerData->listener)
            mpPeerData->listener->onPingResponse(ready.addresses[i], unsigned(ready.times[i] < 0 ? 0 : ready.times[i]));
}

// The bytes are static and constant: callers must not free them, and ping threads can read them
// without a lock.
const nByte* PeerBase::getPingRequestBytes(int& size) {
    static const nByte kBytes[13] = {0x7D, 0x7D, 0x7D, 0x7D, 0x7D, 0x7D, 0x7D, 0x7D, 0x7D, 0x7D, 0x7D, 0x7D, 0};
    size = 13;
    return kBytes;
}

void PeerBase::addPingResult(const JString& address, int milliseconds) {
    peerBaseAddPingResult(*mPingResults, address, milliseconds);
}

// Measures the round trip to an address on a thread of its own, so the caller does not block. The
// results reach the listener through a later serviceBasic, one for each attempt.
void PeerBase::pingServer(const JString& address, unsigned attempts) {
    PingJob* job = allocateObject<PingJob>();
    // The connection is given the address of the listener inside the job, so the job must live
    // until the connection has been released.
    job->connection = newConnection(&job->listener);
    if (!job->connection) {
        PEERBASE_LOG(DebugLevel::ERRORS, "pingServer()", u"failed: this transport makes no ping connections");
        deallocateObject(job);
        return;
    }
    // Sharing the results, not a pointer to the peer, lets the thread finish after the peer has
    // been destroyed.
    job->results = mPingResults;
    job->address = address;
    job->attempts = attempts;
    // From here the thread owns the job and frees it, so it must not be touched again in this
    // function.
    photonStartThread(&PeerBase::pingServerThread, job);
}

void PeerBase::pingServerThread(void* argument) {
    PingJob* job = static_cast<PingJob*>(argument);
    PhotonConnect& connection = *job->connection;
    PingListener& counts = job->listener;
    int size = 0;
    const nByte* payload = getPingRequestBytes(size);
    connection.createConnection(job->address);
    // A failed look-up or connect is reported through onConnect as well; a
    // look-up that never ends leaves the sends below failing.
    const int start = peerBaseNow();
    while (counts.connects < 1 && peerBaseNow() - start < kPingConnectTimeout) peerBasePingPause(connection);
    // The listener's counts are totals for the whole job, so attempt i waits until they reach i.
    // Both waits measure from the same t0 and together take about kPingTimeout at most. With t0 =
    // 1000, a completed send at 1010 and an answer at 1045, the result is 45.
    for (unsigned i = 1; i <= job->attempts; ++i) {
        const int t0 = peerBaseNow();
        // Stays the result when the send is refused, so a failed attempt is reported as a timeout
        // without waiting for one.
        int time = kPingTimeout;
        if (connection.sendData(payload, size) == 0) {
            while (counts.completedSends < int(i) && peerBaseNow() - t0 < kPingTimeout) peerBasePingPause(connection);
            while (counts.receives < int(i) && peerBaseNow() - t0 < kPingTimeout) peerBasePingPause(connection);
            time = peerBaseNow() - t0;
        }
        peerBaseAddPingResult(*job->results, job->address, time);
    }
    // Stop, release, then free: the connection refers to the listener inside the job.
    connection.stopConnection();
    connection.release();
    deallocateObject(job);
}

// Sorts a finished send into three failures. While connecting, any error is fatal and reported as
// EXCEPTION_ON_CONNECT; later, a lost or closed network is fatal and reported as EXCEPTION;
// anything else is a SEND_ERROR and the peer stays connected.
void PeerBase::onSendCompleted(int error) {
    // Read before the state is changed below, as the choice of status depends on it.
    const bool connecting = mState == PS_CONNECTING;
    mWaitingForSendCompletion = false;
    if (error == 0) return;
    const bool lost = error == SocketConnect::RESULT_NETWORK || error == SocketConnect::RESULT_CLOSED;
    const bool fatal = connecting || lost;
    // Set before the status goes out, so an opCustom from inside that callback is refused.
    // onDisconnected then moves the state on to PS_DISCONNECTED.
    if (fatal) mState = PS_ZOMBIE;
    reportStatus(connecting ? StatusCode::EXCEPTION_ON_CONNECT : lost ? StatusCode::EXCEPTION : StatusCode::SEND_ERROR);
    if (fatal) onDisconnected();
}

void PeerBase::onDisconnected() {
    PEERBASE_LOG(DebugLevel::ALL, "onDisconnected()", u"");
    stopConnection();
    // Reported last, when the state is already PS_DISCONNECTED and negotiated keys are released.
    // After a fatal send error the listener thus gets two statuses: the cause, then DISCONNECT.
    reportStatus(StatusCode::DISCONNECT);
}

void PeerBase::stopConnection() {
    if (mpConnection) mpConnection->stopConnection();
    cleanupConnection();
    mTimeBase = peerBaseNow();
    mChallenge = uint32_t(mTimeBase);
}

// Keys from a Diffie-Hellman exchange hold for one connection and go with it. Keys set by
// initPayloadEncryption or initDatagramEncryption stay, so they can be installed before connect,
// which passes through here by way of reset.
void PeerBase::cleanupConnection() {
    mState = PS_DISCONNECTED;
    if (mpPeerData->encryptionMode == PeerData::ENCRYPTION_DIFFIE_HELLMAN) mpPeerData->releaseKeys();
}

// Puts back the per-connection values before a new start. The server time offset belongs to the
// previous server, so it is marked unavailable until it is fetched again.
void PeerBase::reset() {
    PEERBASE_LOG(DebugLevel::ALL, "reset()", u"");
    cleanupConnection();
    mPeerId = -1;
    mTimeBase = peerBaseNow();
    mChallenge = uint32_t(mTimeBase);
    mRoundTripTime = kInitialRoundTripTime;
    mWaitingForSendCompletion = false;
    mServerTimeAvailable = false;
    mServerTimeOffset = 0;
}

// The number for callers outside: a connected peer counts as 2 until initCallback has set
// mInitDone, a zombie counts as 4, and other states keep their enum value.
int PeerBase::getPeerState() const {
    if (mState == PS_CONNECTED && !mInitDone) return 2;
    if (mState == PS_ZOMBIE) return 4;
    return mState;
}

// The counters are replaced by new ones, and the package header size is carried over because it is
// set at construction and not measured.
void PeerBase::resetTrafficStats() {
    mIncomingStats = TrafficStatsCounter(mIncomingStats.getPackageHeaderSize());
    mOutgoingStats = TrafficStatsCounter(mOutgoingStats.getPackageHeaderSize());
    mGameLevelStats = TrafficStatsGameLevelCounter();
    mpPeerData->restartStats();
}

// Smooths the round trip time by an eighth of each difference, and the variance by a quarter of
// the distance to the new average. With time 200, variance 40 and sample 280: the time becomes 200
// + 80 / 8 = 210, the variance 30 + 70 / 4 = 47. Negative samples are ignored.
void PeerBase::updateRoundTripTimeAndVariance(int sample) {
    PEERBASE_LOG(DebugLevel::ALL, "updateRoundTripTimeAndVariance()", u"");
    if (sample < 0) return;
    // 64-bit steps: a variance near the 32-bit range must not overflow in
    // its 3/4; every result fits again.
    int64_t variance = int64_t(mRoundTripTimeVariance) * 3 / 4;
    const int64_t rtt = int64_t(mRoundTripTime) + (int64_t(sample) - mRoundTripTime) / 8;
    variance += std::llabs(int64_t(sample) - rtt) / 4;
    mRoundTripTime = int(rtt);
    mRoundTripTimeVariance = int(variance);
}

// Init data --------------------------------------------------------------------

void PeerBase::onConnect(int error) {
    PEERBASE_LOG(DebugLevel::ALL, "onConnect()", u"");
    if (error != 0) return;
    const bool ipv6 = mpConnection && mpConnection->isIPv6();
    // The address family is known only once the connection stands, so the init data is built here
    // and not in connect.
    mConnectData->ipv6 = ipv6;
    // The init block is reused by later connects, so the bit must also be cleared; otherwise an
    // IPv4 connect after an IPv6 one would keep it.
    if (ipv6) mpPeerData->initBlock[5] |= 0x80;
    else mpPeerData->initBlock[5] &= nByte(~0x80);
    buildInitData();
}

void PeerBase::buildInitData() {
    mInitData.removeAllElements();
    const ConnectData& data = *mConnectData;
    // Without custom data the init is the binary block alone; with it, the init is an HTTP POST
    // head followed by the serialized value.
    if (data.customInitData.isNull()) {
        peerBaseAppendBytes(mInitData, mpPeerData->initBlock, PeerData::kInitBlockSize);
        return;
    }
    Serializer value;
    if (!value.push(data.customInitData, true)) {
        PEERBASE_LOG(DebugLevel::ERRORS, "onConnect()", u"failed: the custom init data cannot be written; it is left out");
        // A failed push may leave part of the value behind. Emptying the serializer keeps the
        // request well formed, with Content-Length 0 and no body.
        value.reset();
    }
    JString head(u"POST /?init=&app=");
    head += data.applicationId;
    head += JString(u"&clientversion=4.1.4.0&protocol=GpBinaryV16&sid=17");
    if (data.ipv6) head += JString(u"&IPv6");
    head += JString(u" HTTP/1.1\r\nHost: ");
    head += data.address;
    head += JString(u"\r\nContent-Length: ");
    // Must equal the number of body bytes appended at the end, so it is taken after a possible
    // reset of value.
    head.append(value.getSize());
    head += JString(u"\r\n\r\n");
    const UTF8String utf8 = head.toUTF8();
    peerBaseAppendBytes(mInitData, reinterpret_cast<const nByte*>(utf8.cstr()), int(utf8.size()));
    peerBaseAppendBytes(mInitData, value.getData(), value.getSize());
}

void PeerBase::initCallback() {
    PEERBASE_LOG(DebugLevel::ALL, "initCallback()", u"< read init");
    // Set before the CONNECT status is reported, so a listener asking for the peer state in that
    // callback no longer gets 2.
    mInitDone = true;
    fetchServerTimestamp();
    reportStatus(StatusCode::CONNECT);
}

// Operation messages -------------------------------------------------------------

bool PeerBase::opCustom(const OperationRequest& request, bool reliable, nByte channelId, bool encrypt, nByte messageType) {
    // Checked before anything is serialized, so a request meant to be encrypted fails here and is
    // not sent in the clear.
    if (encrypt && !mpPeerData->encryptionAvailable) {
        PEERBASE_LOG(DebugLevel::ERRORS, "opCustom()", u"failed - exchange keys first to enable encryption!");
        return false;
    }
    if (mState != PS_CONNECTED) {
        PEERBASE_LOG(DebugLevel::ERRORS, "opCustom()", u"failed - call Connect() first!");
        return false;
    }
    // Channels count from 0: with channelCount 2, channels 0 and 1 pass and 2 is refused.
    if (channelId >= mpPeerData->channelCount) {
        PEERBASE_LOG(DebugLevel::ERRORS, "opCustom()", u"failed - channelId %d is out of channel-count bounds %d-%d)",
                     int(channelId), 0, int(mpPeerData->channelCount) - 1);
        return false;
    }
    nByte* bytes = nullptr;
    int size = 0;
    if (!serializeOperation(request, bytes, size, encrypt, messageType) || !bytes || size <= 0) {
        deallocateArray(bytes);
        return false;
    }
    // The array is freed right after this call, so send must be done with the bytes, or have
    // copied them, when it returns. No outcome of send is looked at: true means handed over, not
    // delivered.
    send(reliable ? SEND_RELIABLE : SEND_UNRELIABLE, bytes, size, channelId);
    deallocateArray(bytes);
    return true;
}

// Builds header and body in a new array. On success the caller owns it and frees it with
// deallocateArray; on failure bytes is null and size is 0.
bool PeerBase::serializeOperation(const OperationRequest& request, nByte*& bytes, int& size, bool encrypt,
                                  nByte messageType) {
    PEERBASE_LOG(DebugLevel::ALL, "serializeOperation()", u"");
    bytes = nullptr;
    size = 0;
    Serializer body;
    if (!OperationMessage::writeRequestBody(request, body)) {
        PEERBASE_LOG(DebugLevel::ERRORS, "serializeOperation()", u"failed due to a data type, not supported by protocol");
        return false;
    }
    if (encrypt) {
        const nByte* key = mpPeerData->encryptionAvailable ? mpPeerData->getSharedKey() : nullptr;
        if (!key) {
            // Never send in the clear what was meant to go encrypted.
            PEERBASE_LOG(DebugLevel::ERRORS, "serializeOperation()", u"failed - exchange keys first to enable encryption!");
            return false;
        }
        int n = 0;
        nByte* cipher = PayloadCipher::encrypt(body.getData(), body.getSize(), key, n);
        bytes = allocateArray<nByte>(size_t(n) + OperationMessage::kHeaderSize);
        bytes[0] = OperationMessage::kMagic;
        // The two header bytes stay unencrypted, since the receiver needs the flag to know that
        // the body must be decrypted. A body of 20 bytes becomes 32 when encrypted, so the message
        // has 34 bytes instead of 22.
        bytes[1] = nByte(messageType | OperationMessage::kEncryptedFlag);
        for (int i = 0; i < n; ++i) bytes[OperationMessage::kHeaderSize + i] = cipher[i];
        deallocateArray(cipher);
        size = n + OperationMessage::kHeaderSize;
        return true;
    }
    size = body.getSize() + OperationMessage::kHeaderSize;
    bytes = allocateArray<nByte>(size_t(size));
    bytes[0] = OperationMessage::kMagic;
    bytes[1] = messageType;
    for (int i = 0; i < body.getSize(); ++i) bytes[OperationMessage::kHeaderSize + i] = body.getData()[i];
    return true;
}

bool PeerBase::deserializeOperation(const nByte* bytes, int size) {
    PEERBASE_LOG(DebugLevel::ALL, "deserializeOperation()", u"");
    if (!bytes || size < OperationMessage::kHeaderSize) {
        PEERBASE_LOG(DebugLevel::ERRORS, "deserializeOperation()", u"failed: UDP/TCP data too short! %d", size);
        return false;
    }
    if (bytes[0] != OperationMessage::kMagic) {
        PEERBASE_LOG(DebugLevel::ERRORS, "deserializeOperation()", u"failed: MagicNumber should be 0xF3, but it is %X ",
                     unsigned(bytes[0]));
        return false;
    }
    // Splits the flag from the type: 0x84 is an encrypted event, 0x04 a plain one.
    const nByte type = bytes[1] & 0x7F;
    const bool encrypted = (bytes[1] & OperationMessage::kEncryptedFlag) != 0;
    PEERBASE_LOG(DebugLevel::ALL, "deserializeOperation()", u"bodyBuff: %d, msgType: %d (event = %d)", size, int(type),
                 int(OperationMessage::TYPE_EVENT));
    switch (type) {
    // Only the type counts here; the body of an init response is not read.
    case OperationMessage::TYPE_INIT_RESPONSE: initCallback(); return true;
    case OperationMessage::TYPE_RESPONSE:
    case OperationMessage::TYPE_INTERNAL_RESPONSE:
        return deserializeOperationResponse(bytes, encrypted, size - OperationMessage::kHeaderSize, type);
    case OperationMessage::TYPE_EVENT: return deserializeEvent(bytes, encrypted, size - OperationMessage::kHeaderSize);
    // Other types are ignored and count as handled; false is kept for messages that are malformed
    // or cannot be read.
    default: return true;
    }
}

// Gives the readers a plain view of a body. Unencrypted, plain points into the message and owned
// is null; encrypted, both point to a new array, and plainSize is the length without padding. The
// caller passes owned to deallocateArray once it has read the body.
bool PeerBase::plainBody(const nByte* body, int size, bool encrypted, const nByte*& plain, int& plainSize,
                         nByte*& owned) const {
    owned = nullptr;
    plain = body;
    plainSize = size;
    if (!encrypted) return true;
    // A body that does not decrypt is dropped: read as it is, it would be
    // ciphertext parsed as values.
    const nByte* key = mpPeerData->getSharedKey();
    if (!key) return false;
    owned = PayloadCipher::decrypt(body, size, key, plainSize);
    plain = owned;
    return owned != nullptr;
}

bool PeerBase::deserializeOperationResponse(const nByte* bytes, bool encrypted, int bodySize, nByte messageType) {
    if (messageType != OperationMessage::TYPE_RESPONSE && messageType != OperationMessage::TYPE_INTERNAL_RESPONSE) {
        PEERBASE_LOG(DebugLevel::ERRORS, "deserializeOperationResponse()", u"msgType not expected here: %d", int(messageType));
        return false;
    }
    const nByte* plain = nullptr;
    int plainSize = 0;
    nByte* owned = nullptr;
    if (!plainBody(bytes + OperationMessage::kHeaderSize, bodySize, encrypted, plain, plainSize, owned)) {
        PEERBASE_LOG(DebugLevel::ERRORS, "deserializeOperationResponse()",
                     u"failed: an encrypted response (%d bytes) could not be decrypted; dropped", bodySize);
        return false;
    }
    nByte operationCode = 0;
    short returnCode = 0;
    JString debugMessage;
    Hashtable parameters;
    const bool ok = OperationMessage::readResponseBody(plain, plainSize, operationCode, returnCode, debugMessage, parameters);
    // The decrypted body is freed before the parameters are used, so they must not point into it.
    deallocateArray(owned);
    if (!ok) {
        PEERBASE_LOG(DebugLevel::ERRORS, "deserializeOperationResponse()",
                     u"failed: a response body (%d bytes) does not read; dropped", plainSize);
        return false;
    }
    OperationResponse response(operationCode, returnCode);
    response.setDebugMessage(debugMessage.cstr());
    // The cast relies on readResponseBody storing each key as a byte Object; a key of another type
    // would be misread.
    for (unsigned int i = 0; i < parameters.getSize(); ++i)
        response.addParameter(*static_cast<const nByte*>(parameters.getKeyAt(i).getData()), parameters.getValueAt(i));

    // Asked once, so that the count and the time stay paired even if the callback switches the
    // statistics on or off.
    const bool timed = statsRunning();
    if (timed) mGameLevelStats.countResult(mDispatchedSize);
    const int start = peerBaseNow();
    // Ordinary and internal responses have separate code ranges: code 0 in an ordinary response
    // goes to the listener, while in an internal one it is the server's answer to sendPublicKey.
    if (messageType == OperationMessage::TYPE_RESPONSE) {
        if (mpPeerData->listener) mpPeerData->listener->onOperationResponse(response);
    } else if (operationCode == 0) {
        deriveSharedKey(response);
    } else if (operationCode == 1) {
        readPingResponse(response);
    }
    if (timed) mGameLevelStats.timeForResponseCallback(operationCode, peerBaseNow() - start);
    return true;
}

bool PeerBase::deserializeEvent(const nByte* bytes, bool encrypted, int bodySize) {
    const nByte* plain = nullptr;
    int plainSize = 0;
    nByte* owned = nullptr;
    if (!plainBody(bytes + OperationMessage::kHeaderSize, bodySize, encrypted, plain, plainSize, owned)) {
        PEERBASE_LOG(DebugLevel::ERRORS, "deserializeEvent()",
                     u"failed: an encrypted event (%d bytes) could not be decrypted; dropped", bodySize);
        return false;
    }
    nByte code = 0;
    Hashtable parameters;
    const bool ok = OperationMessage::readEventBody(plain, plainSize, code, parameters);
    deallocateArray(owned);
    if (!ok) {
        PEERBASE_LOG(DebugLevel::ERRORS, "deserializeEvent()", u"failed: an event body (%d bytes) does not read; dropped",
                     plainSize);
        return false;
    }
    // Lives on the stack, so the listener may use the reference only during its callback. The time
    // measured below includes whatever the listener does there.
    const EventData event(code, parameters);
    const bool timed = statsRunning();
    if (timed) mGameLevelStats.countEvent(mDispatchedSize);
    const int start = peerBaseNow();
    if (mpPeerData->listener) mpPeerData->listener->onEvent(event);
    if (timed) mGameLevelStats.timeForEventCallback(code, peerBaseNow() - start);
    return true;
}

// Encryption ---------------------------------------------------------------------

bool PeerBase::establishEncryption() { return sendPublicKey(); }

// First half of the key exchange: makes a key pair, keeps the secret in PeerData and sends the
// public key as parameter 1 of internal operation 0. The second half is deriveSharedKey, run when
// the response is dispatched; true here does not yet mean that encryption works.
bool PeerBase::sendPublicKey() {
    PEERBASE_LOG(DebugLevel::ALL, "sendPublicKey()", u"");
    if (mState != PS_CONNECTED) {
        PEERBASE_LOG(DebugLevel::ERRORS, "opCustom()", u"failed - call Connect() first!");
        return false;
    }
    nByte publicKey[DiffieHellman::kPrimeSize];
    int publicKeySize = 0;
    // makeKeyPair replaces the secret, so encrypted operations are refused from here until the
    // flag is set again, also when the exchange fails.
    mpPeerData->encryptionAvailable = false;
    if (!DiffieHellman::makeKeyPair(mpPeerData->secret, mpPeerData->secretLength, publicKey, publicKeySize)) {
        PEERBASE_LOG(DebugLevel::ERRORS, "sendPublicKey()", u"failed: no key pair could be made");
        return false;
    }
    mpPeerData->publicKeyLength = publicKeySize;
    Dictionary<nByte, Object> parameters;
    parameters.put(1, makeByteArrayObject(publicKey, publicKeySize));
    // Goes unencrypted because no key is shared yet, and reliably because the exchange cannot
    // finish if the message is lost.
    return opCustom(OperationRequest(0, parameters), true, 0, false, OperationMessage::TYPE_INTERNAL_OPERATION);
}

// Second half of the exchange: combines the server's public key with the stored secret. Each
// failure leaves before the stored keys are touched and reports ENCRYPTION_FAILED_TO_ESTABLISH, so
// the listener hears of either outcome.
void PeerBase::deriveSharedKey(const OperationResponse& response) {
    if (response.getReturnCode() != 0) {
        reportStatus(StatusCode::ENCRYPTION_FAILED_TO_ESTABLISH);
        return;
    }
    const Object serverKey = response.getParameterForCode(1);
    const nByte* bytes = serverKey.byteArrayData();
    const int size = serverKey.byteArraySize();
    if (!bytes || size <= 0) {
        PEERBASE_LOG(DebugLevel::ERRORS, "deriveSharedKey()",
                     u"establishing encryption keys failed. Server's public key is NULL or has an unexpected size. "
                     u"Keysize is %d",
                     0);
        reportStatus(StatusCode::ENCRYPTION_FAILED_TO_ESTABLISH);
        return;
    }
    nByte key[DiffieHellman::kKeySize];
    if (!DiffieHellman::deriveKey(bytes, size, mpPeerData->secret, mpPeerData->secretLength, key)) {
        PEERBASE_LOG(DebugLevel::ERRORS, "deriveSharedKey()",
                     u"establishing encryption keys failed. The server's public key (%d bytes) is not usable", size);
        reportStatus(StatusCode::ENCRYPTION_FAILED_TO_ESTABLISH);
        return;
    }
    // Comes after deriveKey, which still reads the secret from PeerData.
    mpPeerData->releaseKeys();
    mpPeerData->setSharedKey(key, DiffieHellman::kKeySize);
    // Clears the stack copy through volatile, so the compiler cannot drop the writes; setSharedKey
    // must have copied the key by then.
    volatile nByte* wipe = key;
    for (int i = 0; i < DiffieHellman::kKeySize; ++i) wipe[i] = 0;
    // This mode is what makes cleanupConnection release the key when the connection ends.
    mpPeerData->encryptionMode = PeerData::ENCRYPTION_DIFFIE_HELLMAN;
    reportStatus(StatusCode::ENCRYPTION_ESTABLISHED);
}

// Installs a key both sides already have, with no exchange. A key of the wrong size is refused
// before anything changes, so the earlier keys and mode remain.
bool PeerBase::initPayloadEncryption(const nByte* key, int size) {
    if (!key || size != PeerData::kSharedKeySize) {
        PEERBASE_LOG(DebugLevel::ERRORS, "initPayloadEncryption()", u"failed: the key has %d bytes, not %d", size,
                     PeerData::kSharedKeySize);
        return false;
    }
    mpPeerData->releaseKeys();
    mpPeerData->setSharedKey(key, size);
    mpPeerData->encryptionMode = PeerData::ENCRYPTION_PAYLOAD_KEY;
    return true;
}

bool PeerBase::initDatagramEncryption(const nByte* encryptionKey, int encryptionKeySize, const nByte* hmacKey,
                                      int hmacKeySize) {
    DatagramCipher* cipher = allocateObject<DatagramCipher>(encryptionKey, encryptionKeySize, hmacKey, hmacKeySize);
    // The cipher judges its keys itself when constructed. An invalid one is freed here and leaves
    // the encryption mode as it was; a valid one is handed over to PeerData and is not freed here.
    if (!cipher->isValid()) {
        PEERBASE_LOG(DebugLevel::ERRORS, "initDatagramEncryption()",
                     u"failed: keys of %d and %d bytes make no datagram cipher", encryptionKeySize, hmacKeySize);
        deallocateObject(cipher);
        return false;
    }
    mpPeerData->setDatagramCipher(cipher);
    mpPeerData->encryptionMode = PeerData::ENCRYPTION_DATAGRAM;
    return true;
}

#undef PEERBASE_LOG

}  // namespace Internal
}  // namespace Photon
}  // namespace ExitGames
