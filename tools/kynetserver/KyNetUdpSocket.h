#pragma once
// A non-blocking UDP socket of the loopback server and proxy, and the
// numeric addresses they use ("127.0.0.1:5055", "[::1]:5055"). Host names
// are not looked up: these tools serve tests on loopback.
#include <sys/socket.h>

#include <cstddef>
#include <cstdint>
#include <string>

struct KyNetAddress {
    sockaddr_storage storage{};
    socklen_t length = 0;

    // "host:port" or "[host]:port" with a numeric host and a port up to
    // 65535 (0: any free port when binding). False when it does not parse.
    static bool parse(const std::string& text, KyNetAddress& out);
    // The numeric form, "[host]:port" for IPv6; the key of a session.
    std::string text() const;
    uint16_t port() const;
    int family() const { return storage.ss_family; }
};

class KyNetUdpSocket {
public:
    KyNetUdpSocket() = default;
    ~KyNetUdpSocket();
    KyNetUdpSocket(const KyNetUdpSocket&) = delete;
    KyNetUdpSocket& operator=(const KyNetUdpSocket&) = delete;

    // Opens a socket of the address's family bound to it; false with a reason.
    bool bind(const KyNetAddress& address, std::string& error);
    void close();
    // One datagram into buffer: its length (0 for an empty one), or -1 when
    // nothing waits or the read failed. Longer datagrams are cut to capacity.
    int receiveFrom(uint8_t* buffer, size_t capacity, KyNetAddress& from);
    // False when the datagram could not be handed to the system.
    bool sendTo(const KyNetAddress& to, const uint8_t* bytes, size_t size);
    int descriptor() const { return mFd; }
    // The bound address with the port the system chose.
    const KyNetAddress& local() const { return mLocal; }

private:
    int mFd = -1;
    KyNetAddress mLocal;
};
