#pragma once
// Base of every connection: one socket to one server, resolved on a
// short-lived thread and otherwise driven only by its owner's service calls.
//
// Ownership: a counted object. Its maker holds the first reference; the host
// look-up thread holds one while it runs. The release that drops the count to
// zero deletes the object. Objects come from the client's allocator.
#include <atomic>
#include <cstddef>

#include "Common.h"
#include "PhotonConnectListener.h"

namespace ExitGames {
namespace Photon {
namespace Internal {

// The client's counted network start-up. Linux sockets need none, so this only
// counts users: 0 on success, -2 when the count cannot grow (65,535 users).
int photonNetAcquire();
void photonNetRelease();
int photonNetUseCount();

class PhotonConnect {
public:
    enum State {
        STATE_IDLE = 0,
        STATE_RESOLVING = 1,   // the look-up thread runs
        STATE_RESOLVED = 2,    // address ready
        STATE_CONNECTING = 3,  // non-blocking connect started
        STATE_FAILED = 4,      // to be reported by the next service call
        STATE_CONNECTED = 5,
    };

    explicit PhotonConnect(PhotonConnectListener* listener);
    virtual ~PhotonConnect() = default;
    PhotonConnect(const PhotonConnect&) = delete;
    PhotonConnect& operator=(const PhotonConnect&) = delete;

    // Owner's thread: finishes a pending connect and reports to the listener
    // (connect outcome, send completion, received data).
    virtual void service() = 0;
    // Starts resolving the address ("host[:port]" or "[host]:port"). False when
    // the address is unusable or the connection is not idle; an unusable
    // address is reported again by the next service through onConnect(-1).
    virtual bool createConnection(const Common::JString& address) = 0;
    virtual void stopConnection() = 0;
    // 0 sent, 1 partly sent (the rest goes out in later service calls), 32
    // still busy with an earlier send, 10 no socket, -1 failed. The outcome is
    // reported through onSendCompleted by the next service call.
    virtual int sendData(const Common::nByte* bytes, int count) = 0;
    virtual int getBytesSent() const = 0;
    virtual unsigned int getBytesReceived() const = 0;
    virtual bool isIPv6() const = 0;
    // How long (ms) the datagram handed to the listener last waited in the
    // socket before it was read: time the owner spent away from its service
    // calls, not time on the way. 0 when the transport cannot tell.
    int getReceivedAge() const { return mReceivedAge; }

    void addRef();
    void release();
    int getRefCount() const { return mRefCount.load(std::memory_order_acquire); }
    int getState() const { return mState.load(std::memory_order_acquire); }

    static void* operator new(size_t size);
    static void operator delete(void* p);

protected:
    // The transport's parts. receive hands out one unit of received data in a
    // count-prefixed array of the client's allocator (or null), which the
    // caller frees; sendRaw makes one send of count bytes and leaves in count
    // what was not sent.
    virtual int receive(Common::nByte*& bytes, int& count) = 0;
    virtual int sendRaw(const Common::nByte* bytes, int& count) = 0;
    // A new socket descriptor for the resolved family, or -1.
    virtual int createSocket() = 0;
    virtual unsigned short getDefaultPort() const = 0;
    // 0 connected, 32 not yet, anything else failed.
    virtual int checkConnected() = 0;

    void setState(int state) { mState.store(state, std::memory_order_release); }
    void setReceivedAge(int ms) { mReceivedAge = ms; }

    PhotonConnectListener* mpListener;

private:
    int mReceivedAge = 0;
    std::atomic<int> mState;
    std::atomic<int> mRefCount;
};

}  // namespace Internal
}  // namespace Photon
}  // namespace ExitGames
