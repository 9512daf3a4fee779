// kynetproxy: a seeded UDP proxy that spoils traffic each way.
//   kynetproxy --server HOST:PORT [--listen 127.0.0.1:0] [--seed N]
//              [--drop P] [--duplicate P] [--reorder P] [--delay MIN-MAX]
//              [--reorder-delay MS]
// Each of --drop, --duplicate, --reorder, --delay and --reorder-delay sets
// both ways; prefix it with "up-" (client to server) or "down-" for one way
// only. P is a chance from 0 to 1; MIN-MAX milliseconds (one number: fixed).
// Prints "kynetproxy listening on <address>" once bound and runs until
// SIGINT or SIGTERM.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "KyNetProxy.h"

namespace {

volatile std::sig_atomic_t gKyNetProxyStop = 0;

void kyNetProxyOnSignal(int) { gKyNetProxyStop = 1; }

bool kyNetProxyChance(const char* text, float& out) {
    char* end = nullptr;
    const double v = std::strtod(text, &end);
    if (!*text || *end || !(v >= 0.0 && v <= 1.0)) return false;
    out = float(v);
    return true;
}

bool kyNetProxyMs(const char* text, int& out) {
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (!*text || *end || v < 0 || v > 60000) return false;
    out = int(v);
    return true;
}

bool kyNetProxyRange(const std::string& text, int& min, int& max) {
    const size_t dash = text.find('-');
    if (dash == std::string::npos) {
        if (!kyNetProxyMs(text.c_str(), min)) return false;
        max = min;
        return true;
    }
    return kyNetProxyMs(text.substr(0, dash).c_str(), min) && kyNetProxyMs(text.substr(dash + 1).c_str(), max) && min <= max;
}

// One impairment option for the ways it names; false when it is not one.
bool kyNetProxyOption(const std::string& name, const char* value, KyNetProxy::Options& o) {
    std::string option = name;
    KyNetProxy::Impairment* ways[2] = {&o.up, &o.down};
    int first = 0, last = 1;
    if (option.rfind("--up-", 0) == 0) {
        option = "--" + option.substr(5);
        last = 0;
    } else if (option.rfind("--down-", 0) == 0) {
        option = "--" + option.substr(7);
        first = 1;
    }
    for (int w = first; w <= last; ++w) {
        KyNetProxy::Impairment& im = *ways[w];
        bool ok = false;
        if (option == "--drop") ok = kyNetProxyChance(value, im.drop);
        else if (option == "--duplicate") ok = kyNetProxyChance(value, im.duplicate);
        else if (option == "--reorder") ok = kyNetProxyChance(value, im.reorder);
        else if (option == "--delay") ok = kyNetProxyRange(value, im.delayMinMs, im.delayMaxMs);
        else if (option == "--reorder-delay") ok = kyNetProxyMs(value, im.reorderMs);
        if (!ok) return false;
    }
    return true;
}

int kyNetProxyUsage() {
    std::fprintf(stderr,
                 "usage: kynetproxy --server HOST:PORT [--listen HOST:PORT] [--seed N] [--[up-|down-]drop P] "
                 "[--[up-|down-]duplicate P] [--[up-|down-]reorder P] [--[up-|down-]delay MIN-MAX] "
                 "[--[up-|down-]reorder-delay MS]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string listen = "127.0.0.1:0", server;
    KyNetProxy::Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (i + 1 >= argc) return kyNetProxyUsage();
        const char* value = argv[++i];
        if (a == "--listen") listen = value;
        else if (a == "--server") server = value;
        else if (a == "--seed") options.seed = int32_t(std::strtol(value, nullptr, 10));
        else if (!kyNetProxyOption(a, value, options)) return kyNetProxyUsage();
    }
    KyNetAddress listenAddress, serverAddress;
    if (server.empty() || !KyNetAddress::parse(listen, listenAddress) || !KyNetAddress::parse(server, serverAddress)) {
        std::fprintf(stderr, "kynetproxy: --server and --listen take numeric HOST:PORT addresses\n");
        return 2;
    }
    KyNetProxy proxy(options);
    std::string error;
    if (!proxy.open(listenAddress, serverAddress, error)) {
        std::fprintf(stderr, "kynetproxy: %s\n", error.c_str());
        return 1;
    }
    std::signal(SIGINT, kyNetProxyOnSignal);
    std::signal(SIGTERM, kyNetProxyOnSignal);
    std::printf("kynetproxy listening on %s\n", proxy.listenAddress().text().c_str());
    std::fflush(stdout);
    while (!gKyNetProxyStop) proxy.serviceOnce(100);
    return 0;
}
