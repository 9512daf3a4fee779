// kynetserver: the loopback server with its test operations, over UDP and
// optionally TCP.
//   kynetserver [--listen 127.0.0.1:5055] [--tcp-listen 127.0.0.1:4530]
//               [--datagram-keys FILE] [--min-wait MS] [--max-wait MS]
//               [--give-up MS] [--idle-timeout MS] [--steady-resends N] [--window N] [--verbose]
//               [--name-listen ADDR] [--master-listen ADDR]... [--game-listen ADDR]...
//               [--region CODE=ADDR]... [--game-address ADDR] [--max-players N]
//               [--empty-regions] [--regions-error N] [--auth-error N]
// The name, master and game roles listen on addresses of their own (UDP); the
// regions the name role lists default to "eu" at the first master's address,
// and the masters send clients to the first game server (or to
// --game-address, a proxy in front of it).
// Without --listen but with --tcp-listen it serves TCP only. Prints
// "kynetserver listening on <address>" for UDP, then
// "kynetserver listening on <address> for TCP", once bound (port 0 takes a
// free one), and serves until SIGINT or SIGTERM. The datagram keys file holds
// the encryption key and the HMAC key in hex, one a line.
#include <poll.h>

#include <chrono>
#include <csignal>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include "KyNetServer.h"
#include "KyNetTcpServer.h"
#include "KyNetUdpSocket.h"

namespace {

volatile std::sig_atomic_t gKyNetServerStop = 0;

void kyNetServerOnSignal(int) { gKyNetServerStop = 1; }

uint32_t kyNetServerNowMs() {
    return uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now().time_since_epoch())
                        .count());
}

bool kyNetServerNumber(const char* text, uint32_t& out) {
    char* end = nullptr;
    const unsigned long v = std::strtoul(text, &end, 10);
    if (!*text || *end || v > 0xFFFFFFFFul) return false;
    out = uint32_t(v);
    return true;
}

bool kyNetServerHex(const std::string& text, std::vector<uint8_t>& out) {
    out.clear();
    if (text.size() % 2) return false;
    for (size_t i = 0; i < text.size(); i += 2) {
        const std::string pair = text.substr(i, 2);
        char* end = nullptr;
        const unsigned long v = std::strtoul(pair.c_str(), &end, 16);
        if (*end || !std::isxdigit(static_cast<unsigned char>(pair[0]))) return false;
        out.push_back(uint8_t(v));
    }
    return true;
}

// Two lines of hex: the encryption key, the HMAC key.
bool kyNetServerReadKeys(const char* path, KyNetServerDatagram::Keys& keys) {
    std::ifstream in(path);
    std::string encryption, hmac;
    return std::getline(in, encryption) && std::getline(in, hmac) && kyNetServerHex(encryption, keys.encryption) &&
           kyNetServerHex(hmac, keys.hmac) && keys.valid();
}

bool kyNetServerSigned16(const char* text, int16_t& out) {
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (!*text || *end || v < -32768 || v > 32767) return false;
    out = int16_t(v);
    return true;
}

// One UDP address served by a server of its own.
struct KyNetServerEndpoint {
    std::string text;
    const char* role = "";  // how its line names it
    std::shared_ptr<KyNetLbRoles> roles;
    KyNetAddress address;
    KyNetUdpSocket socket;
    std::unique_ptr<KyNetServer> server;
};

int kyNetServerUsage() {
    std::fprintf(stderr,
                 "usage: kynetserver [--listen HOST:PORT] [--tcp-listen HOST:PORT] [--datagram-keys FILE] [--min-wait MS] [--max-wait MS] [--give-up MS] [--idle-timeout MS] "
                 "[--steady-resends N] [--window N] [--verbose] [--name-listen HOST:PORT] [--master-listen HOST:PORT]... "
                 "[--game-listen HOST:PORT]... "
                 "[--region CODE=HOST:PORT]... [--game-address HOST:PORT] [--max-players N] [--empty-regions] [--regions-error N] [--auth-error N]\n");
    return 2;
}

// What the command line asks for.
struct KyNetServerSetup {
    std::string listen;
    std::string tcpListen;
    KyNetServer::Options options;
    bool verbose = false;
    std::shared_ptr<KyNetLbRoles::Shared> shared = std::make_shared<KyNetLbRoles::Shared>();
    bool emptyRegions = false;
    std::string gameAddress;
    std::vector<std::unique_ptr<KyNetServerEndpoint>> endpoints;

    void addEndpoint(const std::string& text, const char* role, KyNetLbRoles::Role r) {
        auto e = std::make_unique<KyNetServerEndpoint>();
        e->text = text;
        e->role = role;
        e->roles = std::make_shared<KyNetLbRoles>(r, shared);
        endpoints.push_back(std::move(e));
    }
};

// Reads the arguments into setup; -1 when they all read, else the exit code.
int kyNetServerParse(int argc, char** argv, KyNetServerSetup& setup) {
    KyNetServer::Options& options = setup.options;
    KyNetLbRoles::Shared& shared = *setup.shared;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        uint32_t v = 0;
        if (a == "--verbose") setup.verbose = true;
        else if (a == "--listen" && hasValue) setup.listen = argv[++i];
        else if (a == "--tcp-listen" && hasValue) setup.tcpListen = argv[++i];
        else if (a == "--name-listen" && hasValue) setup.addEndpoint(argv[++i], " as name server", KyNetLbRoles::ROLE_NAME);
        else if (a == "--master-listen" && hasValue) setup.addEndpoint(argv[++i], " as master server", KyNetLbRoles::ROLE_MASTER);
        else if (a == "--game-listen" && hasValue) setup.addEndpoint(argv[++i], " as game server", KyNetLbRoles::ROLE_GAME);
        else if (a == "--region" && hasValue) {
            const std::string r = argv[++i];
            const size_t at = r.find('=');
            if (at == std::string::npos || at == 0) return kyNetServerUsage();
            shared.options.regions.push_back({r.substr(0, at), r.substr(at + 1)});
        }
        else if (a == "--game-address" && hasValue) setup.gameAddress = argv[++i];
        else if (a == "--max-players" && hasValue && kyNetServerNumber(argv[++i], v)) shared.rooms.setPlayerCap(v);
        else if (a == "--empty-regions") setup.emptyRegions = true;
        else if (a == "--regions-error" && hasValue && kyNetServerSigned16(argv[++i], shared.options.regionsError)) {}
        else if (a == "--auth-error" && hasValue && kyNetServerSigned16(argv[++i], shared.options.authenticationError)) {}
        else if (a == "--datagram-keys" && hasValue) {
            if (!kyNetServerReadKeys(argv[++i], options.datagramKeys)) {
                std::fprintf(stderr, "kynetserver: no usable datagram keys in %s\n", argv[i]);
                return 2;
            }
        }
        else if (a == "--min-wait" && hasValue && kyNetServerNumber(argv[++i], v)) options.session.minWaitMs = v;
        else if (a == "--max-wait" && hasValue && kyNetServerNumber(argv[++i], v)) options.session.maxWaitMs = v;
        else if (a == "--give-up" && hasValue && kyNetServerNumber(argv[++i], v)) options.session.giveUpMs = v;
        else if (a == "--idle-timeout" && hasValue && kyNetServerNumber(argv[++i], v)) options.session.idleMs = v;
        else if (a == "--steady-resends" && hasValue && kyNetServerNumber(argv[++i], v)) options.session.steadyResends = v;
        else if (a == "--window" && hasValue && kyNetServerNumber(argv[++i], v) && v > 0) options.session.window = v;
        else return kyNetServerUsage();
    }
    if (setup.listen.empty() && setup.tcpListen.empty() && setup.endpoints.empty()) setup.listen = "127.0.0.1:5055";
    return -1;
}

// The first server of the role among the endpoints, or null.
const KyNetServerEndpoint* kyNetServerFirst(const KyNetServerSetup& setup, KyNetLbRoles::Role role) {
    for (const auto& e : setup.endpoints)
        if (e->roles->role() == role) return e.get();
    return nullptr;
}

// The regions the name role lists and the game address the masters hand
// out, from the bound endpoints; -1 when set, else the exit code.
int kyNetServerRoute(KyNetServerSetup& setup) {
    KyNetLbRoles::Shared& shared = *setup.shared;
    if (shared.options.regions.empty() && !setup.emptyRegions)
        if (const KyNetServerEndpoint* master = kyNetServerFirst(setup, KyNetLbRoles::ROLE_MASTER))
            shared.options.regions.push_back({"eu", master->socket.local().text()});
    if (const KyNetServerEndpoint* game = kyNetServerFirst(setup, KyNetLbRoles::ROLE_GAME))
        shared.options.gameAddress = game->socket.local().text();
    if (!setup.gameAddress.empty()) {
        KyNetAddress given;
        if (!KyNetAddress::parse(setup.gameAddress, given)) {
            std::fprintf(stderr, "kynetserver: not a numeric address: %s\n", setup.gameAddress.c_str());
            return 2;
        }
        shared.options.gameAddress = given.text();
    }
    return -1;
}

// Hands every datagram waiting on the socket to its server.
void kyNetServerDrain(KyNetUdpSocket& socket, KyNetServer& server, uint8_t* buffer, size_t size) {
    KyNetAddress from;
    for (int i = 0; i < 512; ++i) {
        const int n = socket.receiveFrom(buffer, size, from);
        if (n < 0) break;
        server.receive(from, buffer, size_t(n), kyNetServerNowMs());
    }
}

// Serves the sockets until SIGINT or SIGTERM.
void kyNetServerServe(KyNetServerSetup& setup, KyNetUdpSocket& socket, KyNetServer& server, KyNetTcpServer& tcp) {
    auto& endpoints = setup.endpoints;
    const bool udp = !setup.listen.empty(), tcpOn = !setup.tcpListen.empty();
    uint8_t buffer[65536];
    std::vector<pollfd> fds;
    while (!gKyNetServerStop) {
        int due = server.nextWaitMs(kyNetServerNowMs());
        for (auto& e : endpoints) {
            const int w = e->server->nextWaitMs(kyNetServerNowMs());
            if (w >= 0 && (due < 0 || w < due)) due = w;
        }
        fds.clear();
        if (udp) fds.push_back({socket.descriptor(), POLLIN, 0});
        const size_t endpointsAt = fds.size();
        for (auto& e : endpoints) fds.push_back({e->socket.descriptor(), POLLIN, 0});
        const size_t tcpAt = fds.size();
        if (tcpOn) tcp.appendPoll(fds);
        ::poll(fds.data(), nfds_t(fds.size()), due < 0 || due > 100 ? 100 : due);
        if (udp && (fds[0].revents & POLLIN)) kyNetServerDrain(socket, server, buffer, sizeof buffer);
        for (size_t k = 0; k < endpoints.size(); ++k)
            if (fds[endpointsAt + k].revents & POLLIN)
                kyNetServerDrain(endpoints[k]->socket, *endpoints[k]->server, buffer, sizeof buffer);
        if (tcpOn) tcp.handle(fds.data() + tcpAt, fds.size() - tcpAt, kyNetServerNowMs());
        server.service(kyNetServerNowMs());
        for (auto& e : endpoints) e->server->service(kyNetServerNowMs());
    }
}

}  // namespace

int main(int argc, char** argv) {
    KyNetServerSetup setup;
    if (const int code = kyNetServerParse(argc, argv, setup); code >= 0) return code;
    const std::string& listen = setup.listen;
    const std::string& tcpListen = setup.tcpListen;
    auto& endpoints = setup.endpoints;
    for (auto& e : endpoints)
        if (!KyNetAddress::parse(e->text, e->address)) {
            std::fprintf(stderr, "kynetserver: not a numeric address: %s\n", e->text.c_str());
            return 2;
        }
    KyNetAddress address, tcpAddress;
    for (const std::string* text : {&listen, &tcpListen})
        if (!text->empty() && !KyNetAddress::parse(*text, text == &listen ? address : tcpAddress)) {
            std::fprintf(stderr, "kynetserver: not a numeric address: %s\n", text->c_str());
            return 2;
        }
    const KyNetServer::LogFunction logLine =
        setup.verbose ? KyNetServer::LogFunction([](const std::string& line) { std::fprintf(stderr, "kynetserver: %s\n", line.c_str()); })
                      : KyNetServer::LogFunction();
    KyNetUdpSocket socket;
    KyNetTcpServer tcp(logLine);
    std::string error;
    if ((!listen.empty() && !socket.bind(address, error)) || (!tcpListen.empty() && !tcp.listen(tcpAddress, error))) {
        std::fprintf(stderr, "kynetserver: %s\n", error.c_str());
        return 1;
    }
    for (auto& e : endpoints)
        if (!e->socket.bind(e->address, error)) {
            std::fprintf(stderr, "kynetserver: %s\n", error.c_str());
            return 1;
        }
    if (const int code = kyNetServerRoute(setup); code >= 0) return code;
    std::signal(SIGINT, kyNetServerOnSignal);
    std::signal(SIGTERM, kyNetServerOnSignal);
    std::signal(SIGPIPE, SIG_IGN);

    KyNetServer server(
        [&socket](const KyNetAddress& to, const std::vector<uint8_t>& d) { socket.sendTo(to, d.data(), d.size()); },
        setup.options, logLine);
    if (!listen.empty()) std::printf("kynetserver listening on %s\n", socket.local().text().c_str());
    if (!tcpListen.empty()) std::printf("kynetserver listening on %s for TCP\n", tcp.local().text().c_str());
    for (auto& e : endpoints) {
        KyNetServer::Options o = setup.options;
        o.roles = e->roles;
        KyNetUdpSocket* s = &e->socket;
        e->server = std::make_unique<KyNetServer>(
            [s](const KyNetAddress& to, const std::vector<uint8_t>& d) { s->sendTo(to, d.data(), d.size()); }, o, logLine);
        std::printf("kynetserver listening on %s%s\n", e->socket.local().text().c_str(), e->role);
    }
    std::fflush(stdout);

    kyNetServerServe(setup, socket, server, tcp);
    if (setup.verbose) {
        const KyNetServer::Counters& c = server.counters();
        std::fprintf(stderr, "kynetserver: %llu datagrams, %llu refused, %llu sessions, %llu messages\n",
                     (unsigned long long)c.datagrams, (unsigned long long)c.refused, (unsigned long long)c.sessions,
                     (unsigned long long)c.messages);
    }
    return 0;
}
