// 1 KB reliable messages echoed in order by the loopback server through the
// lossy proxy, at 20 % loss each way against no loss, with one service call
// of the UDP connection core per millisecond, as the game's network tick
// would make them at most. Both legs run in the same iteration; the counter
// lossy_over_clean is the delivery rate at 20 % loss as a share of the rate
// without loss.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "EnetPeer.h"
#include "PhotonListener.h"
#include "PhotonLoopbackProcess.h"

using namespace ExitGames::Common;
using namespace ExitGames::Photon;
using namespace ExitGames::Photon::Internal;

namespace {

constexpr int kLossyBenchMessages = 400;
constexpr int kLossyBenchSize = 1024;
constexpr nByte kLossyBenchOpEcho = 1;

struct LossyBenchListener : PhotonListener {
    std::vector<int> ids;
    bool connected = false, ended = false, outOfOrder = false;
    void onOperationResponse(const OperationResponse& r) override {
        const int id = r.getParameterForCode(1).intValue();
        if (id != int(ids.size())) outOfOrder = true;
        ids.push_back(id);
    }
    void onStatusChanged(int code) override {
        if (code == StatusCode::CONNECT) connected = true;
        if (code == StatusCode::DISCONNECT || (code >= StatusCode::INTERNAL_RECEIVE_EXCEPTION && code <= 1043)) ended = true;
    }
    void onEvent(const EventData&) override {}
    void onPingResponse(const JString&, unsigned int) override {}
    void onLogLine(int, const JString&) override {}
};

// Seconds to get every message back in order through the proxy at address;
// a negative value when the run failed.
double lossyBenchDeliver(const std::string& address) {
    LossyBenchListener listener;
    Logger logger;
    logger.setLevel(DebugLevel::ERRORS);
    logger.setListener(&listener);
    PeerData data(&listener);
    data.setCrcEnabled(true);
    // At 20 % loss each way a command fails six sends about once in 460.
    data.resendLimit = 60;
    data.resendBackoffCount = 12;
    data.disconnectTimeout = 30000;
    EnetPeer peer(&data, &logger);
    if (!peer.connect(JString(address.c_str()), JString(u"bench"))) return -1.0;
    auto tick = std::chrono::steady_clock::now();
    auto serviceUntil = [&](auto done, int timeoutMs) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!done() && !listener.ended && std::chrono::steady_clock::now() < end) {
            peer.service();
            // One call a millisecond; a late call does not bring a burst.
            tick = std::max(tick + std::chrono::milliseconds(1), std::chrono::steady_clock::now());
            std::this_thread::sleep_until(tick);
        }
        return done();
    };
    if (!serviceUntil([&] { return listener.connected; }, 20000)) return -1.0;
    const std::vector<nByte> bytes(kLossyBenchSize, 0x6B);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kLossyBenchMessages; ++i) {
        Dictionary<nByte, Object> p;
        p.put(1, makeIntObject(i));
        p.put(2, makeByteArrayObject(bytes.data(), int(bytes.size())));
        peer.opCustom(OperationRequest(kLossyBenchOpEcho, p), true, nByte(i % 3), false);
    }
    // The three channels each keep their own order; the listener sees the
    // merged stream, so the order is checked per channel below.
    if (!serviceUntil([&] { return int(listener.ids.size()) >= kLossyBenchMessages; }, 120000)) return -1.0;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    int last[3] = {-1, -1, -1};
    for (const int id : listener.ids) {
        if (id <= last[id % 3]) return -1.0;
        last[id % 3] = id;
    }
    peer.disconnect();
    serviceUntil([&] { return peer.getState() == PeerBase::PS_DISCONNECTED; }, 2000);
    return seconds;
}

void BM_LossyAgainstCleanDelivery(benchmark::State& state) {
    PhotonLoopbackProcess server, clean, lossy;
    if (!server.start(KY_NETSERVER_PATH, {"--listen", "127.0.0.1:0", "--give-up", "30000"}) ||
        !clean.start(KY_NETPROXY_PATH, {"--server", server.address}) ||
        !lossy.start(KY_NETPROXY_PATH, {"--server", server.address, "--seed", "7", "--drop", "0.2"})) {
        state.SkipWithError("the loopback server or the proxy did not start");
        return;
    }
    double cleanSeconds = 0.0, lossySeconds = 0.0;
    for (auto _ : state) {
        const double c = lossyBenchDeliver(clean.address);
        const double l = lossyBenchDeliver(lossy.address);
        if (c <= 0.0 || l <= 0.0) {
            state.SkipWithError("a run did not deliver every message in order");
            return;
        }
        cleanSeconds += c;
        lossySeconds += l;
    }
    const double n = double(kLossyBenchMessages) * double(state.iterations());
    state.counters["clean_msgs_per_s"] = n / cleanSeconds;
    state.counters["lossy_msgs_per_s"] = n / lossySeconds;
    state.counters["lossy_over_clean"] = cleanSeconds / lossySeconds;
}
BENCHMARK(BM_LossyAgainstCleanDelivery)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
