#pragma once
// The loopback server's TCP listener: non-blocking sockets, one
// KyNetTcpStream per accepted client. The caller polls the descriptors it
// appends and hands the results back in the same order.
#include <poll.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "KyNetTcpStream.h"
#include "KyNetUdpSocket.h"

class KyNetTcpServer {
public:
    explicit KyNetTcpServer(KyNetServerOperations::LogFunction log = KyNetServerOperations::LogFunction());
    ~KyNetTcpServer();
    KyNetTcpServer(const KyNetTcpServer&) = delete;
    KyNetTcpServer& operator=(const KyNetTcpServer&) = delete;

    // Listens on the address; false with a reason.
    bool listen(const KyNetAddress& address, std::string& error);
    // The bound address with the port the system chose.
    const KyNetAddress& local() const { return mLocal; }
    // The listener, then every client.
    void appendPoll(std::vector<pollfd>& fds) const;
    // fds: what appendPoll appended, after the poll.
    void handle(const pollfd* fds, size_t count, uint32_t now);
    size_t clientCount() const { return mClients.size(); }

private:
    struct Client {
        int fd = -1;
        std::unique_ptr<KyNetTcpStream> stream;
        std::vector<uint8_t> out;
        std::string address;
    };
    // Reads, answers and writes; false when the client is done with.
    bool serve(Client& client, short revents, uint32_t now);

    KyNetServerOperations::LogFunction mLog;
    int mListener = -1;
    KyNetAddress mLocal;
    std::vector<Client> mClients;  // in the order they connected
};
