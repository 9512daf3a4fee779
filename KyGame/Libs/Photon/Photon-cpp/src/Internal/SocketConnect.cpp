/*
 * Drives one non-blocking socket from an address string to exchanged data. createConnection splits
 * the address and starts a look-up thread; service then moves the state from resolved through
 * connecting to connected, and from there on finishes sends and reads what has arrived. Failures
 * before the connection stands are parked in the failed state or reported directly as
 * onConnect(-1). The look-up thread shares the state, the generation number and the resolved
 * address with the owner; mLookupMutex and the generation make it drop a result that a stop has
 * overtaken.
 */
#include "SocketConnect.h"

#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <unistd.h>

#include <cstring>

namespace ExitGames {
namespace Photon {
namespace Internal {

using namespace Common;
using namespace Common::MemoryManagement;

namespace {

// Takes only the first address the system returns; the zeroed hints leave the family open, so that
// may be IPv4 or IPv6. Any other family counts as a failed look-up. No service is passed, so the
// port is filled in later by the look-up thread.
int socketResolveWithGetaddrinfo(const char* host, sockaddr_storage* out, socklen_t* length) {
    addrinfo hints;
    std::memset(&hints, 0, sizeof hints);
    addrinfo* result = nullptr;
    if (getaddrinfo(host, nullptr, &hints, &result) != 0 || !result) return -1;
    int rc = -1;
    if (result->ai_addr && result->ai_addrlen <= sizeof(sockaddr_storage) &&
        (result->ai_family == AF_INET || result->ai_family == AF_INET6)) {
        std::memset(out, 0, sizeof *out);
        std::memcpy(out, result->ai_addr, result->ai_addrlen);
        *length = result->ai_family == AF_INET6 ? socklen_t(sizeof(sockaddr_in6)) : socklen_t(sizeof(sockaddr_in));
        rc = 0;
    }
    freeaddrinfo(result);
    return rc;
}

// Shared by every connection; null selects the getaddrinfo version. Atomic because look-up threads
// read it.
std::atomic<SocketConnect::Resolver> gSocketResolver{nullptr};

// Not failures but "try again": a non-blocking connect normally answers EINPROGRESS, and an
// interrupted call is simply repeated by a later service.
bool socketWouldBlock(int e) { return e == EAGAIN || e == EWOULDBLOCK || e == EINPROGRESS || e == EINTR; }

// The decimal port after the separator the way the servers' addresses write
// it: leading digits, anything after them ignored. 0 when there are none or
// the number is above 65535.
unsigned int socketParsePort(const JString& text) {
    unsigned int i = 0;
    while (i < text.length() && (text.charAt(i) == u' ' || text.charAt(i) == u'\t')) ++i;
    unsigned int value = 0;
    bool any = false;
    for (; i < text.length() && text.charAt(i) >= u'0' && text.charAt(i) <= u'9'; ++i) {
        value = value * 10 + unsigned(text.charAt(i) - u'0');
        any = true;
        // Tested after each digit, so value cannot overflow however long the text is: "70000"
        // reaches 70000 at its fifth digit and gives 0.
        if (value > 65535) return 0;
    }
    return any ? value : 0;
}

}  // namespace

// Everything the look-up needs, allocated by createConnection and freed by the thread. The host is
// a copy, since mHost may be rewritten by a new start while an old look-up still runs.
struct SocketConnect::LookupJob {
    SocketConnect* connection;
    UTF8String host;
    unsigned int generation;
};

void SocketConnect::setResolver(Resolver resolver) { gSocketResolver.store(resolver, std::memory_order_release); }

SocketConnect::SocketConnect(PhotonConnectListener* listener)
    : PhotonConnect(listener),
      mSocket(-1),
      mSendState(0),
      mpPending(nullptr),
      mPendingCapacity(0),
      mPendingCount(0),
      mBytesSent(0),
      mBytesReceived(0),
      mLastError(0),
      mAddressLength(0),
      mIPv6(false),
      mStream(false),
      mNetAcquired(photonNetAcquire() == 0),
      mPort(0),
      mLookupGeneration(0) {
    std::memset(&mAddress, 0, sizeof mAddress);
}

SocketConnect::~SocketConnect() {
    if (mSocket >= 0) ::close(mSocket);
    deallocateArray(mpPending);
    if (mNetAcquired) photonNetRelease();
}

bool SocketConnect::splitAddress(const JString& address) {
    JString host;
    JString portText;
    bool hasPort = false;
    const unsigned int kNone = 0xFFFFFFFFu;
    if (address.indexOf(JString(u".")) != kNone || address.indexOf(JString(u"localhost")) != kNone ||
        address.indexOf('[') == kNone) {
        // host[:port], split at the first ':'. An address without brackets is
        // read this way too, whether or not it has a dot.
        const unsigned int colon = address.indexOf(':');
        hasPort = colon != kNone;
        host = hasPort ? address.substring(0, colon) : address;
        if (hasPort) portText = address.substring(colon + 1);
    } else {
        // [host]:port
        const unsigned int open = address.indexOf('[');
        // For "[::1]:5055" the host is "::1" and the port text "5055". The colon is searched for
        // only after the closing bracket, because the host contains colons of its own.
        const unsigned int close = address.indexOf(']', open);
        if (close == kNone) {
            setLastError(RESULT_BAD_ADDRESS);
            return false;
        }
        host = address.substring(open + 1, close);
        const unsigned int colon = address.indexOf(':', close);
        hasPort = colon != kNone;
        if (hasPort) portText = address.substring(colon + 1);
    }
    const unsigned int port = hasPort ? socketParsePort(portText) : getDefaultPort();
    mHost = host;
    mPort = (unsigned short)port;
    // Zero stands for an unreadable or too large port as well as a literal 0; all are refused
    // here.
    if (port == 0) {
        setLastError(RESULT_BAD_ADDRESS);
        return false;
    }
    return true;
}

bool SocketConnect::createConnection(const JString& address) {
    {
        std::lock_guard<std::mutex> lock(mLookupMutex);
        // A second look-up while one runs (or a connection stands) would race
        // the first for the address and the state.
        if (getState() != STATE_IDLE) return false;
        // The failed state is set before the checks below, so each early return leaves something
        // for the next service to report as onConnect(-1). It also takes the connection out of
        // idle, which makes a second start be refused.
        setState(STATE_FAILED);
        ++mLookupGeneration;
    }
    if (!mNetAcquired) {
        setLastError(RESULT_FAILED);
        return false;
    }
    if (!address.length()) {
        setLastError(RESULT_BAD_ADDRESS);
        return false;
    }
    if (!splitAddress(address)) return false;
    setLastError(RESULT_OK);
    mAddressLength = 0;
    LookupJob* job = allocateObject<LookupJob>();
    job->connection = this;
    job->host = mHost;
    {
        std::lock_guard<std::mutex> lock(mLookupMutex);
        // The job remembers which start it belongs to; a later stop raises the number and so
        // disowns it.
        job->generation = mLookupGeneration;
        setState(STATE_RESOLVING);
    }
    // The thread's own reference, taken before it starts: the thread may finish and release it
    // before this method returns.
    addRef();
    photonStartThread(&SocketConnect::hostLookupThread, job);
    return true;
}

// Runs the resolver without holding the mutex, because it can block for long and stopConnection
// needs the same mutex. The generation and state are therefore checked twice: before, to spare a
// useless look-up, and after, to discard a result nobody waits for.
void SocketConnect::hostLookupThread(void* argument) {
    LookupJob* job = static_cast<LookupJob*>(argument);
    SocketConnect* self = job->connection;
    bool stillWanted;
    {
        std::lock_guard<std::mutex> lock(self->mLookupMutex);
        stillWanted = self->mLookupGeneration == job->generation && self->getState() == STATE_RESOLVING;
    }
    if (stillWanted) {
        sockaddr_storage address;
        socklen_t length = 0;
        std::memset(&address, 0, sizeof address);
        Resolver resolve = gSocketResolver.load(std::memory_order_acquire);
        const int rc = (resolve ? resolve : &socketResolveWithGetaddrinfo)(job->host.cstr(), &address, &length);
        std::lock_guard<std::mutex> lock(self->mLookupMutex);
        // A stop (or a stop and a new start) meanwhile drops this result.
        if (self->mLookupGeneration == job->generation && self->getState() == STATE_RESOLVING) {
            if (rc != 0 || (address.ss_family != AF_INET && address.ss_family != AF_INET6)) {
                self->setLastError(RESULT_FAILED);
                self->setState(STATE_FAILED);
            } else {
                self->mIPv6 = address.ss_family == AF_INET6;
                self->mAddress = address;
                self->mAddressLength = self->mIPv6 ? socklen_t(sizeof(sockaddr_in6)) : socklen_t(sizeof(sockaddr_in));
                if (self->mIPv6) reinterpret_cast<sockaddr_in6*>(&self->mAddress)->sin6_port = htons(self->mPort);
                else reinterpret_cast<sockaddr_in*>(&self->mAddress)->sin_port = htons(self->mPort);
                // Set last, after address and port: service reads the state without the mutex, and
                // the release store guarantees it sees the complete address once it sees this
                // state.
                self->setState(STATE_RESOLVED);
            }
        }
    }
    deallocateObject(job);
    // May delete the connection if its owner has already let go. It has to follow the locked
    // block, since the mutex is a member of the object.
    self->release();
}

int SocketConnect::openSocket(int type, int protocol) const {
    return ::socket(mIPv6 ? AF_INET6 : AF_INET, type | SOCK_CLOEXEC, protocol);
}

// Opens and configures the socket, then starts the connect without waiting for it. True means only
// that the attempt is under way; service finds out the result through checkConnected.
bool SocketConnect::startConnect() {
    if (mPort == 0) {
        setLastError(RESULT_BAD_ADDRESS);
        return false;
    }
    if (mSocket < 0) {
        mSocket = createSocket();
        if (mSocket < 0) {
            setLastError(RESULT_FAILED);
            return false;
        }
        int type = 0;
        socklen_t typeLength = sizeof type;
        // Remembered because an empty read means a closed connection on a stream but an empty
        // datagram otherwise.
        mStream = getsockopt(mSocket, SOL_SOCKET, SO_TYPE, &type, &typeLength) == 0 && type == SOCK_STREAM;
    }
    const int receiveBuffer = kReceiveBufferSize;
    setsockopt(mSocket, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    const int flags = fcntl(mSocket, F_GETFL, 0);
    if (flags < 0 || fcntl(mSocket, F_SETFL, flags | O_NONBLOCK) != 0) {
        stopConnection();
        setLastError(RESULT_FAILED);
        return false;
    }
    if (::connect(mSocket, reinterpret_cast<const sockaddr*>(&mAddress), mAddressLength) == 0 || socketWouldBlock(errno)) {
        setState(STATE_CONNECTING);
        setLastError(RESULT_OK);
        return true;
    }
    // Saved first, since closing the socket in stopConnection can overwrite errno.
    const int e = errno;
    stopConnection();
    setLastError(e == ENETDOWN || e == ENETUNREACH ? RESULT_NETWORK : RESULT_ERROR);
    return false;
}

// Asks with a zero timeout whether the connect has finished, so a service call never waits here.
// Writability alone does not mean success; SO_ERROR carries the actual outcome.
int SocketConnect::checkStreamConnected() {
    pollfd p;
    p.fd = mSocket;
    p.events = POLLOUT;
    p.revents = 0;
    const int n = ::poll(&p, 1, 0);
    if (n == 0 || (n < 0 && errno == EINTR)) return RESULT_WOULD_BLOCK;
    if (n < 0) return setLastError(RESULT_ERROR), RESULT_ERROR;
    int error = 0;
    socklen_t length = sizeof error;
    if (getsockopt(mSocket, SOL_SOCKET, SO_ERROR, &error, &length) != 0) error = errno;
    if (error == 0 && !(p.revents & (POLLERR | POLLHUP))) return RESULT_OK;
    // A hang-up or error event without a code is treated like a refused connection and becomes
    // RESULT_NETWORK.
    if (error == 0) error = ECONNREFUSED;
    const int code = error == ECONNREFUSED || error == ENETDOWN || error == ENETUNREACH ? RESULT_NETWORK : RESULT_ERROR;
    setLastError(code);
    return code;
}

// Advances the connection by at most one state per call, except that a fresh connect goes straight
// on to its first send and receive work. A resolving or idle connection has nothing to do.
void SocketConnect::service() {
    // A listener may stop this connection or drop its owner's reference inside
    // a callback; the object lives until the call ends.
    addRef();
    switch (getState()) {
    case STATE_RESOLVED:
        if (!startConnect()) {
            setState(STATE_IDLE);
            if (getLastError() == RESULT_OK) setLastError(RESULT_ERROR);
            mpListener->onConnect(-1);
        }
        break;
    case STATE_CONNECTING: {
        const int rc = checkConnected();
        if (rc == RESULT_WOULD_BLOCK) break;
        if (rc != RESULT_OK) {
            // Reported by the next call, like every failure before connecting.
            if (mSocket >= 0) ::close(mSocket);
            mSocket = -1;
            setState(STATE_FAILED);
            break;
        }
        setState(STATE_CONNECTED);
        mpListener->onConnect(0);
        // The listener may have stopped the connection inside onConnect.
        if (getState() == STATE_CONNECTED) serviceConnected();
        break;
    }
    case STATE_FAILED:
        setState(STATE_IDLE);
        // The listener gets only -1, so the last error must name a reason by the time it is
        // called.
        if (getLastError() == RESULT_OK) setLastError(RESULT_ERROR);
        mpListener->onConnect(-1);
        break;
    case STATE_CONNECTED: serviceConnected(); break;
    default: break;
    }
    release();
}

void SocketConnect::serviceConnected() {
    // The send state is cleared before the listener hears of it, so that a
    // send made inside the callback keeps its own outcome.
    if (mSendState == 2) {
        mSendState = 0;
        mpListener->onSendCompleted(0);
    } else if (mSendState == 3) {
        mSendState = 0;
        const int error = getLastError();
        mpListener->onSendCompleted(error ? error : -1);
    }
    // The completion callback may have stopped the connection; its socket must then not be used.
    if (getState() != STATE_CONNECTED) return;
    if (mSendState == 1) {
        int left = mPendingCount;
        const int rc = sendRaw(mpPending, left);
        if (rc == RESULT_OK && left == 0) {
            mSendState = 0;
            mPendingCount = 0;
            mpListener->onSendCompleted(getLastError());
        } else if (rc == RESULT_OK) {
            // Moves the unsent rest to the front: with 10 bytes pending and 7 left, the 3 sent
            // ones are skipped and the 7 wait for the next service call.
            std::memmove(mpPending, mpPending + (mPendingCount - left), size_t(left));
            mPendingCount = left;
        } else if (rc != RESULT_WOULD_BLOCK) {
            mSendState = 0;
            mPendingCount = 0;
            mpListener->onSendCompleted(getLastError());
        }
    }
    // Reads until the socket has nothing more, an error occurs or a callback stops the connection.
    // Running dry is not reported to the listener, while an error or a close is, and ends the
    // loop.
    while (getState() == STATE_CONNECTED) {
        nByte* bytes = nullptr;
        int count = 0;
        const int rc = receive(bytes, count);
        if (rc == RESULT_OK || rc == RESULT_ERROR || rc == RESULT_CLOSED) mpListener->onReceiveData(bytes, count, rc);
        // Freed right after the callback, so a listener has to copy whatever it wants to keep.
        deallocateArray(bytes);
        if (rc != RESULT_OK) break;
    }
}

// Returns to idle without waiting for a running look-up: the raised generation makes that thread
// drop its result. An idle connection is left untouched, so repeated stops do no harm.
void SocketConnect::stopConnection() {
    {
        std::lock_guard<std::mutex> lock(mLookupMutex);
        if (getState() == STATE_IDLE) return;
        setState(STATE_IDLE);
        ++mLookupGeneration;
    }
    if (mSocket >= 0) ::close(mSocket);
    mSocket = -1;
    // Bytes of the stopped connection must not go out on the next one.
    mSendState = 0;
    mPendingCount = 0;
}

// Tries to send at once and notes in mSendState what service has to do next: 1 send the pending
// rest, 2 report success, 3 report failure. While a rest is pending, new data is refused so that
// the bytes keep their order.
int SocketConnect::sendData(const nByte* bytes, int count) {
    if (mSocket < 0) return RESULT_NO_SOCKET;
    if (mSendState == 1) return RESULT_WOULD_BLOCK;
    if (count == 0) return RESULT_OK;
    if (count < 0 || !bytes) return RESULT_ERROR;
    int left = count;
    const int rc = sendRaw(bytes, left);
    if (rc == RESULT_WOULD_BLOCK || (rc == RESULT_OK && left > 0)) {
        if (mPendingCapacity < left) {
            deallocateArray(mpPending);
            mpPending = allocateArray<nByte>(size_t(left));
            mPendingCapacity = left;
        }
        // The caller's array need not outlive the call, so the rest is copied: if 60 of 100 bytes
        // went out, the 40 from offset 60 are kept. When the socket took nothing, left still
        // equals count and everything is kept.
        std::memcpy(mpPending, bytes + (count - left), size_t(left));
        mPendingCount = left;
        mSendState = 1;
        return 1;
    }
    if (rc == RESULT_OK) {
        mSendState = 2;
        return RESULT_OK;
    }
    mSendState = 3;
    return RESULT_ERROR;
}

int SocketConnect::sendRaw(const nByte* bytes, int& count) {
    // Without MSG_NOSIGNAL, writing to a stream the other side has closed would raise SIGPIPE,
    // which by default ends the process.
    const ssize_t sent = ::send(mSocket, bytes, size_t(count), MSG_NOSIGNAL);
    if (sent >= 0) {
        mBytesSent += int(sent);
        count -= int(sent);
        setLastError(RESULT_OK);
        return RESULT_OK;
    }
    const int e = errno;
    if (socketWouldBlock(e)) {
        setLastError(RESULT_OK);
        return RESULT_WOULD_BLOCK;
    }
    if (e == EMSGSIZE) setLastError(RESULT_TOO_LONG);
    else if (e == ENETDOWN || e == ENETUNREACH) setLastError(RESULT_NETWORK);
    else if (e == ECONNRESET || e == ENOTCONN || e == EPIPE) setLastError(RESULT_CLOSED);
    else setLastError(RESULT_ERROR);
    return RESULT_ERROR;
}

// Makes one read and sorts its outcome. count is nonzero only when bytes arrived, so a caller can
// rely on it after any result.
int SocketConnect::receiveBytes(nByte* buffer, int size, int& count) {
    count = 0;
    const ssize_t n = ::recv(mSocket, buffer, size_t(size), 0);
    if (n > 0) {
        count = int(n);
        mBytesReceived += unsigned(n);
        setLastError(RESULT_OK);
        return RESULT_OK;
    }
    if (n == 0) {
        // Counts as a success with no bytes, so the receive loop goes on to the datagrams behind
        // it.
        if (!mStream) return RESULT_OK;  // an empty datagram
        setLastError(RESULT_CLOSED);
        return RESULT_CLOSED;
    }
    const int e = errno;
    if (socketWouldBlock(e)) {
        setLastError(RESULT_OK);
        return RESULT_WOULD_BLOCK;
    }
    setLastError(e == ENETDOWN || e == ECONNREFUSED ? RESULT_NETWORK : RESULT_ERROR);
    return RESULT_ERROR;
}

}  // namespace Internal
}  // namespace Photon
}  // namespace ExitGames
