#pragma once
// A connection over one non-blocking POSIX socket: the address split, the
// host look-up thread, the polled connect, sends that wait in a buffer when
// the socket takes only part of them, and the socket result codes.
//
// Threads: everything runs on the owner's service thread except the host
// look-up, which writes only the address, the IPv6 flag, the last error and
// the state, under mLookupMutex and only for the look-up it was started for.
#include <sys/socket.h>

#include <atomic>
#include <mutex>

#include "PhotonConnect.h"

namespace ExitGames {
namespace Photon {
namespace Internal {

class SocketConnect : public PhotonConnect {
public:
    // Result codes of the socket steps (last error, sendData, sendRaw, receive).
    enum Result {
        RESULT_OK = 0,
        RESULT_FAILED = 1,           // look-up, socket creation or non-blocking mode failed
        RESULT_NO_SOCKET = 10,       // sendData without an open socket
        RESULT_BAD_ADDRESS = 14,     // empty address, port 0 or above 65535
        RESULT_WOULD_BLOCK = 32,     // nothing, or not everything, was done
        RESULT_NETWORK = 534,        // network down or unreachable, connection refused
        RESULT_TOO_LONG = 539,       // message too long for the socket
        RESULT_CLOSED = 540,         // closed by the other side, reset, not connected
        RESULT_ERROR = -1,
    };

    // Resolves host into out (length in *length); 0 on success. The default
    // is getaddrinfo's first result.
    typedef int (*Resolver)(const char* host, sockaddr_storage* out, socklen_t* length);
    // Replaces the resolver of every later look-up (null: getaddrinfo). For tests.
    static void setResolver(Resolver resolver);

    explicit SocketConnect(PhotonConnectListener* listener);
    ~SocketConnect() override;

    void service() override;
    bool createConnection(const Common::JString& address) override;
    void stopConnection() override;
    int sendData(const Common::nByte* bytes, int count) override;
    int getBytesSent() const override { return mBytesSent; }
    unsigned int getBytesReceived() const override { return mBytesReceived; }
    bool isIPv6() const override { return mIPv6; }

    int getLastError() const { return mLastError.load(std::memory_order_acquire); }
    // The host and port the last createConnection took from its address.
    const Common::UTF8String& getHost() const { return mHost; }
    unsigned short getPort() const { return mPort; }
    // 16 (IPv4) or 28 (IPv6) once resolved, else 0.
    int getAddressLength() const { return int(mAddressLength); }

    static constexpr int kReceiveBufferSize = 65536;

protected:
    int sendRaw(const Common::nByte* bytes, int& count) override;
    // One recv into buffer: 0 with count > 0 for data (count 0 for an empty
    // datagram), 540 when a stream was closed, 32 nothing to read, -1 failed.
    int receiveBytes(Common::nByte* buffer, int size, int& count);
    // A socket of the resolved family, or -1.
    int openSocket(int type, int protocol) const;
    // checkConnected of stream sockets: the connect's outcome once the socket
    // is writable (SO_ERROR), 32 while it is not.
    int checkStreamConnected();
    int socketDescriptor() const { return mSocket; }

private:
    struct LookupJob;
    static void hostLookupThread(void* job);

    bool startConnect();
    void serviceConnected();
    void setLastError(int code) { mLastError.store(code, std::memory_order_release); }
    // Splits address into mHost and mPort; false (with last error 14) when it
    // is not usable.
    bool splitAddress(const Common::JString& address);

    int mSocket;
    int mSendState;  // 0 idle, 1 remainder pending, 2 completed, 3 failed (2 and 3 to be reported)
    Common::nByte* mpPending;
    int mPendingCapacity;
    int mPendingCount;
    int mBytesSent;
    unsigned int mBytesReceived;
    std::atomic<int> mLastError;
    sockaddr_storage mAddress;
    socklen_t mAddressLength;
    bool mIPv6;
    bool mStream;
    bool mNetAcquired;
    Common::UTF8String mHost;
    unsigned short mPort;
    std::mutex mLookupMutex;
    unsigned int mLookupGeneration;  // the look-up that may still report, under mLookupMutex
};

}  // namespace Internal
}  // namespace Photon
}  // namespace ExitGames
