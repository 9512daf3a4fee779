/*
 * Accepts TCP clients on a non-blocking listener and moves bytes between each socket and its
 * KyNetTcpStream, which parses them and writes the answers. A round is appendPoll, the caller's
 * poll, then handle; results are matched to clients by position, so mClients must not change in
 * between. Answers wait in Client::out, and while it is not empty the next appendPoll also asks
 * for POLLOUT.
 */
#include "KyNetTcpServer.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

KyNetTcpServer::KyNetTcpServer(KyNetServerOperations::LogFunction log) : mLog(std::move(log)) {}

KyNetTcpServer::~KyNetTcpServer() {
    // Client has no destructor that closes fd, so the descriptors still open are closed here.
    for (Client& c : mClients) ::close(c.fd);
    if (mListener >= 0) ::close(mListener);
}

bool KyNetTcpServer::listen(const KyNetAddress& address, std::string& error) {
    mListener = ::socket(address.family(), SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP);
    if (mListener < 0) {
        error = std::string("socket: ") + std::strerror(errno);
        return false;
    }
    const int on = 1;
    ::setsockopt(mListener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (::bind(mListener, reinterpret_cast<const sockaddr*>(&address.storage), address.length) != 0 ||
        ::listen(mListener, 64) != 0) {
        error = std::string("bind: ") + std::strerror(errno);
        ::close(mListener);
        mListener = -1;
        return false;
    }
    mLocal = KyNetAddress();
    // getsockname reads length as the room available and writes back the size used. After a bind
    // to port 0 this is where the chosen port becomes known.
    mLocal.length = sizeof mLocal.storage;
    ::getsockname(mListener, reinterpret_cast<sockaddr*>(&mLocal.storage), &mLocal.length);
    return true;
}

void KyNetTcpServer::appendPoll(std::vector<pollfd>& fds) const {
    fds.push_back({mListener, POLLIN, 0});
    for (const Client& c : mClients) fds.push_back({c.fd, short(POLLIN | (c.out.empty() ? 0 : POLLOUT)), 0});
}

// Client i belongs to fds[i + 1], because fds[0] is the listener: two clients make a count of 3.
// New clients are accepted after the serving, since they have no entry in this round's fds.
void KyNetTcpServer::handle(const pollfd* fds, size_t count, uint32_t now) {
    if (count == 0 || mListener < 0) return;
    std::vector<Client> kept;
    kept.reserve(mClients.size());
    for (size_t i = 0; i < mClients.size(); ++i) {
        // A client beyond count gets 0: nothing is read from it, but serve still tries to send
        // what waits in out.
        const short revents = i + 1 < count ? fds[i + 1].revents : 0;
        if (serve(mClients[i], revents, now)) {
            kept.push_back(std::move(mClients[i]));
        } else {
            if (mLog) mLog("TCP client " + mClients[i].address + " closed");
            ::close(mClients[i].fd);
        }
    }
    mClients.swap(kept);
    if (!(fds[0].revents & POLLIN)) return;
    // At most 64 accepts a call, so a rush of connections cannot hold up the clients; those left
    // in the queue make the next poll report the listener again.
    for (int i = 0; i < 64; ++i) {
        KyNetAddress from;
        from.length = sizeof from.storage;
        const int fd = ::accept4(mListener, reinterpret_cast<sockaddr*>(&from.storage), &from.length,
                                 SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) break;
        const int on = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        Client c;
        c.fd = fd;
        c.address = from.text();
        c.stream = std::make_unique<KyNetTcpStream>(mLog);
        if (mLog) mLog("TCP client " + c.address);
        mClients.push_back(std::move(c));
    }
}

bool KyNetTcpServer::serve(Client& client, short revents, uint32_t now) {
    if (revents & (POLLIN | POLLHUP | POLLERR)) {
        uint8_t buffer[65536];
        for (;;) {
            const ssize_t n = ::recv(client.fd, buffer, sizeof buffer, 0);
            if (n == 0) return false;  // the client closed its side
            if (n < 0) {
                // Nothing more to read now, or a signal came first; either way the client stays
                // and a later poll reports what is left.
                if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) break;
                return false;
            }
            client.stream->receive(buffer, size_t(n), now, client.out);
            if (client.stream->ended()) break;
        }
    }
    while (!client.out.empty()) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error return instead of a
        // SIGPIPE that would end the process.
        const ssize_t n = ::send(client.fd, client.out.data(), client.out.size(), MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) break;
            return false;
        }
        // send may take only part: of 1000 bytes with 600 sent, the last 400 stay at the front for
        // the next try.
        client.out.erase(client.out.begin(), client.out.begin() + n);
    }
    // An ended stream is kept until out is empty, so its last answers leave before handle closes
    // the socket.
    return !(client.stream->ended() && client.out.empty());
}
