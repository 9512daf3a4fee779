#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// An HTTP/1.1 server on 127.0.0.1 for one test: answers every request with the
// configured status and body (or never answers when `silent`), or a target
// given its own answer or handler with that one; one request per connection;
// keeps what it received. Handlers run on the server's thread, one request at
// a time. `port` 0 takes a free port.
class KyLoopbackHttpServer {
public:
    struct Received {
        std::string method, target, headers, body;
    };
    struct Answer {
        int status = 200;
        std::string body;
    };
    using Handler = std::function<Answer(const Received&)>;

    explicit KyLoopbackHttpServer(int status = 200, std::string body = "", bool silent = false, uint16_t port = 0)
        : m_status(status), m_body(std::move(body)), m_silent(silent) {
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        const int reuse = 1;
        ::setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(port);
        m_bound = ::bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
        ::listen(m_listen, 8);
        socklen_t len = sizeof addr;
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len);
        m_port = ntohs(addr.sin_port);
        if (::pipe(m_stopPipe) != 0) m_stopPipe[0] = m_stopPipe[1] = -1;
        m_thread = std::thread([this] { serve(); });
    }
    ~KyLoopbackHttpServer() {
        [[maybe_unused]] ssize_t n = ::write(m_stopPipe[1], "x", 1);
        m_thread.join();
        ::close(m_listen);
        ::close(m_stopPipe[0]);
        ::close(m_stopPipe[1]);
    }

    std::string url(const std::string& target) const {
        return "http://127.0.0.1:" + std::to_string(m_port) + target;
    }
    uint16_t port() const { return m_port; }
    // False when the port was taken.
    bool isBound() const { return m_bound; }
    // Answers requests for exactly `target` (the path with its query).
    void setRoute(const std::string& target, int status, std::string body) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_routes[target] = {status, std::move(body)};
    }
    // Answers requests for exactly `target` with what the handler returns.
    void setHandler(const std::string& target, Handler handler) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_handlers[target] = std::move(handler);
    }
    std::vector<Received> received() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_received;
    }
    int connections() const { return m_connections.load(); }
    // A long-running server keeps nothing of what it received.
    void setKeepReceived(bool keep) { m_keepReceived = keep; }

private:
    // Waits for `fd` or the stop pipe; false once the test is over.
    bool waitFor(int fd) {
        pollfd fds[2] = {{fd, POLLIN, 0}, {m_stopPipe[0], POLLIN, 0}};
        return ::poll(fds, 2, 5000) > 0 && !(fds[1].revents & POLLIN) && (fds[0].revents & POLLIN);
    }
    // Until the test is over: quiet spells (a program starting up) do not
    // end it.
    bool waitForClient() {
        for (;;) {
            pollfd fds[2] = {{m_listen, POLLIN, 0}, {m_stopPipe[0], POLLIN, 0}};
            const int n = ::poll(fds, 2, 5000);
            if (n < 0 || (fds[1].revents & POLLIN)) return false;
            if (n > 0 && (fds[0].revents & POLLIN)) return true;
        }
    }
    void serve() {
        while (waitForClient()) {
            const int fd = ::accept(m_listen, nullptr, nullptr);
            if (fd < 0) continue;
            ++m_connections;
            handle(fd);
            ::close(fd);
        }
    }
public:
    // Largest request body read; a longer Content-Length is refused.
    static constexpr size_t kMaxBody = 16u << 20;

    // Reads the request line and headers of `data`, whose head ends at
    // `headerEnd` (the "\r\n\r\n"): "METHOD SP target SP version", then
    // the headers and the body's length (0 without Content-Length). False,
    // with nothing thrown, for a request line without both spaces, an empty
    // method or target, or a Content-Length that is not a decimal number of
    // at most kMaxBody.
    static bool parseHead(const std::string& data, size_t headerEnd, Received& r, size_t& length) {
        if (headerEnd > data.size()) return false;
        const size_t lineEnd = data.find("\r\n");
        if (lineEnd == std::string::npos || lineEnd > headerEnd) return false;
        const std::string line = data.substr(0, lineEnd);
        const size_t first = line.find(' '), last = line.rfind(' ');
        if (first == std::string::npos || first == 0 || last <= first + 1) return false;
        r.method = line.substr(0, first);
        r.target = line.substr(first + 1, last - first - 1);
        r.headers = data.substr(lineEnd + 2, headerEnd - lineEnd);
        length = 0;
        const size_t cl = r.headers.find("Content-Length: ");
        if (cl == std::string::npos) return true;
        size_t at = cl + 16, digits = 0;
        for (; at < r.headers.size() && r.headers[at] >= '0' && r.headers[at] <= '9'; ++at, ++digits) {
            length = length * 10 + size_t(r.headers[at] - '0');
            if (length > kMaxBody) return false;
        }
        return digits > 0;
    }

private:
    void handle(int fd) {
        std::string data;
        char buf[4096];
        size_t headerEnd;
        while ((headerEnd = data.find("\r\n\r\n")) == std::string::npos) {
            if (!waitFor(fd)) return;
            const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0) return;
            data.append(buf, size_t(n));
            if (!data.empty() && !std::isupper(static_cast<unsigned char>(data[0]))) return;  // not HTTP text
        }
        Received r;
        size_t length = 0;
        if (!parseHead(data, headerEnd, r, length)) return;  // the connection closes unanswered
        r.body = data.substr(headerEnd + 4);
        if (r.body.size() > length) r.body.resize(length);
        while (r.body.size() < length) {
            if (!waitFor(fd)) return;
            const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0) return;
            r.body.append(buf, size_t(n));
        }
        if (m_keepReceived) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_received.push_back(r);
        }
        if (m_silent) {
            waitFor(fd);  // holds the connection until the client gives up
            return;
        }
        int status = m_status;
        std::string body = m_body;
        Handler handler;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            auto route = m_routes.find(r.target);
            if (route != m_routes.end()) status = route->second.first, body = route->second.second;
            auto found = m_handlers.find(r.target);
            if (found != m_handlers.end()) handler = found->second;
        }
        if (handler) {
            const Answer answer = handler(r);
            status = answer.status;
            body = answer.body;
        }
        const std::string reply = "HTTP/1.1 " + std::to_string(status) + " Status\r\nContent-Length: " +
                                  std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
        [[maybe_unused]] ssize_t n = ::send(fd, reply.data(), reply.size(), MSG_NOSIGNAL);
    }

    int m_status;
    std::string m_body;
    bool m_silent;
    int m_listen = -1;
    int m_stopPipe[2] = {-1, -1};
    uint16_t m_port = 0;
    bool m_bound = false;
    std::thread m_thread;
    std::mutex m_mutex;
    std::vector<Received> m_received;
    std::map<std::string, std::pair<int, std::string>> m_routes;
    std::map<std::string, Handler> m_handlers;
    std::atomic<int> m_connections{0};
    std::atomic<bool> m_keepReceived{true};
};

