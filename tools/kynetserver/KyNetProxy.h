#pragma once
// A UDP proxy between clients and one server that spoils the traffic on
// purpose: each way on its own it drops, duplicates, delays and reorders
// datagrams, all drawn from one seeded generator per way, so that a seed
// gives the same choices for the same sequence of datagrams.
//
// Every client address gets its own socket towards the server, so the server
// sees one address per client; answers go back from the listening socket.
// A datagram is delayed by a uniform draw from [delayMinMs, delayMaxMs]; a
// reordered one waits reorderMs more, so that later ones overtake it; a
// duplicate is a second copy with its own delay.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "KyNetUdpSocket.h"
#include "KyRand.h"

class KyNetProxy {
public:
    struct Impairment {
        float drop = 0.0f;       // chance that a datagram is lost
        float duplicate = 0.0f;  // chance that it is sent twice
        float reorder = 0.0f;    // chance that it is held back by reorderMs
        int delayMinMs = 0;
        int delayMaxMs = 0;
        int reorderMs = 10;
    };
    struct Options {
        Impairment up;    // client to server
        Impairment down;  // server to client
        int32_t seed = 1;
    };
    struct Counters {
        uint64_t received[2] = {0, 0};  // [0] up, [1] down
        uint64_t dropped[2] = {0, 0};
        uint64_t duplicated[2] = {0, 0};
        uint64_t reordered[2] = {0, 0};
    };
    static constexpr size_t kMaxClients = 64;

    explicit KyNetProxy(const Options& options);

    // Binds the listening address (port 0: a free one) and names the server.
    bool open(const KyNetAddress& listen, const KyNetAddress& server, std::string& error);
    uint16_t port() const { return mListen.local().port(); }
    const KyNetAddress& listenAddress() const { return mListen.local(); }
    // Waits at most maxWaitMs for traffic, forwards what came and sends what
    // is due.
    void serviceOnce(int maxWaitMs);
    const Counters& counters() const { return mCounters; }

private:
    struct Pending {
        int way = 0;  // 0 up, 1 down
        std::string client;
        std::vector<uint8_t> bytes;
    };
    struct Upstream {
        KyNetAddress client;
        std::unique_ptr<KyNetUdpSocket> socket;
    };

    void take(int way, const std::string& client, const uint8_t* bytes, size_t size);
    void schedule(uint32_t delayMs, Pending pending);
    void deliverDue();
    Upstream* upstreamFor(const KyNetAddress& client);

    Options mOptions;
    KyRand mRand[2];
    KyNetUdpSocket mListen;
    KyNetAddress mServer;
    std::map<std::string, Upstream> mUpstreams;  // by client address
    // Due time (ms since the proxy started) and arrival order, then the datagram.
    std::map<std::pair<uint64_t, uint64_t>, Pending> mPending;
    uint64_t mArrivals = 0;
    Counters mCounters;
};
