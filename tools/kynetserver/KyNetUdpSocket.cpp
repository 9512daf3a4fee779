/*
 * Converts numeric IPv4 and IPv6 addresses to and from text and passes datagrams through one
 * non-blocking socket. KyNetAddress keeps a system address in storage with its used length, so
 * both go straight into the socket calls, and the family stored there decides which layout text
 * and port read. bind must succeed before receiveFrom or sendTo can work; binding again replaces
 * the earlier socket.
 */
#include "KyNetUdpSocket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

bool KyNetAddress::parse(const std::string& text, KyNetAddress& out) {
    std::string host, port;
    if (!text.empty() && text[0] == '[') {
        const size_t close = text.find(']');
        // For "[::1]:5055" close is 4, so the host is the 3 characters from index 1 and the port
        // starts at index 6.
        if (close == std::string::npos || close + 1 >= text.size() || text[close + 1] != ':') return false;
        host = text.substr(1, close - 1);
        port = text.substr(close + 2);
    } else {
        const size_t colon = text.rfind(':');
        // Without brackets a second colon is refused: in "::1:5055" the end of the host would be
        // ambiguous.
        if (colon == std::string::npos || text.find(':') != colon) return false;
        host = text.substr(0, colon);
        port = text.substr(colon + 1);
    }
    // Five digits reach 99999 at most, so value cannot overflow before the range check below.
    if (port.empty() || port.size() > 5) return false;
    unsigned long value = 0;
    for (const char c : port) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + unsigned(c - '0');
    }
    if (value > 65535) return false;
    // Failures above leave out as it was; a host that fails below leaves it reset, with length 0.
    out = KyNetAddress();
    sockaddr_in* v4 = reinterpret_cast<sockaddr_in*>(&out.storage);
    sockaddr_in6* v6 = reinterpret_cast<sockaddr_in6*>(&out.storage);
    if (inet_pton(AF_INET, host.c_str(), &v4->sin_addr) == 1) {
        v4->sin_family = AF_INET;
        v4->sin_port = htons(uint16_t(value));
        out.length = sizeof(sockaddr_in);
        return true;
    }
    if (inet_pton(AF_INET6, host.c_str(), &v6->sin6_addr) == 1) {
        v6->sin6_family = AF_INET6;
        v6->sin6_port = htons(uint16_t(value));
        out.length = sizeof(sockaddr_in6);
        return true;
    }
    return false;
}

std::string KyNetAddress::text() const {
    char host[INET6_ADDRSTRLEN] = {0};
    if (family() == AF_INET) {
        const sockaddr_in* v4 = reinterpret_cast<const sockaddr_in*>(&storage);
        inet_ntop(AF_INET, &v4->sin_addr, host, sizeof host);
        return std::string(host) + ":" + std::to_string(ntohs(v4->sin_port));
    }
    if (family() == AF_INET6) {
        const sockaddr_in6* v6 = reinterpret_cast<const sockaddr_in6*>(&storage);
        inet_ntop(AF_INET6, &v6->sin6_addr, host, sizeof host);
        // The brackets keep the port apart from the host's own colons, so parse can read the text
        // back.
        return "[" + std::string(host) + "]:" + std::to_string(ntohs(v6->sin6_port));
    }
    // Neither family, as in an address that was never filled in.
    return "?";
}

uint16_t KyNetAddress::port() const {
    if (family() == AF_INET) return ntohs(reinterpret_cast<const sockaddr_in*>(&storage)->sin_port);
    if (family() == AF_INET6) return ntohs(reinterpret_cast<const sockaddr_in6*>(&storage)->sin6_port);
    return 0;
}

KyNetUdpSocket::~KyNetUdpSocket() { close(); }

void KyNetUdpSocket::close() {
    if (mFd >= 0) ::close(mFd);
    // Marks the socket as closed, so another close, or the destructor, does not close a descriptor
    // number the system may have given out again.
    mFd = -1;
}

bool KyNetUdpSocket::bind(const KyNetAddress& address, std::string& error) {
    close();
    mFd = ::socket(address.family(), SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (mFd < 0) {
        error = std::string("socket: ") + std::strerror(errno);
        return false;
    }
    // Bursts of a 64 KB message must not overflow the queue while the loop
    // is busy elsewhere.
    const int buffer = 1 << 20;
    // Only a request: the system may grant a smaller buffer, and the socket works with what it
    // gets.
    setsockopt(mFd, SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer);
    setsockopt(mFd, SOL_SOCKET, SO_SNDBUF, &buffer, sizeof buffer);
    if (::bind(mFd, reinterpret_cast<const sockaddr*>(&address.storage), address.length) != 0) {
        error = "bind " + address.text() + ": " + std::strerror(errno);
        // Closed only after the message is built, because closing may change errno.
        close();
        return false;
    }
    mLocal = KyNetAddress();
    mLocal.length = sizeof mLocal.storage;
    getsockname(mFd, reinterpret_cast<sockaddr*>(&mLocal.storage), &mLocal.length);
    return true;
}

int KyNetUdpSocket::receiveFrom(uint8_t* buffer, size_t capacity, KyNetAddress& from) {
    if (mFd < 0) return -1;
    from = KyNetAddress();
    // Set anew on each call, since recvfrom takes it as the room available and overwrites it with
    // the sender's address size.
    from.length = sizeof from.storage;
    const ssize_t n = ::recvfrom(mFd, buffer, capacity, 0, reinterpret_cast<sockaddr*>(&from.storage), &from.length);
    return n < 0 ? -1 : int(n);
}

bool KyNetUdpSocket::sendTo(const KyNetAddress& to, const uint8_t* bytes, size_t size) {
    if (mFd < 0) return false;
    // An empty datagram counts as sent too, as 0 equals its size.
    return ::sendto(mFd, bytes, size, MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&to.storage), to.length) ==
           ssize_t(size);
}
