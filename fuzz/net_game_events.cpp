// libs: ky_net
// The net-game back end handed what the network may bring it: the web
// service's region answer (any status and body) and then, in a match in
// Play with three peers, custom events from any sender with any code and
// content: typed values read off the input (of any type and size) and byte
// arrays of up to 70,000 bytes. Every message reaching a listener must come
// from a peer of the match, carry its whole byte count, and data exactly
// when the count is above 0.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "../tests/net/KyNetGameTestSupport.h"
#include "DeSerializer.h"

using namespace ExitGames::Common;
using ExitGames::Photon::OperationResponse;

namespace {

struct FuzzNetListener : KyNetGameManager::KyListener {
    KyNetGameManager* net = nullptr;
    int32_t expectedSize = -1;
    void onMessage(KyNetGameManager::Peer* peer, uint8_t, const void* data, int32_t size) override {
        bool known = false;
        for (int32_t i = 0; i < net->getPeerCount(); ++i) known |= net->getPeer(i) == peer;
        if (!known || size < 0 || (size > 0) != (data != nullptr) || (expectedSize >= 0 && size != expectedSize))
            std::abort();
        if (size > 0) {
            volatile uint8_t last = static_cast<const uint8_t*>(data)[size - 1];
            (void)last;
        }
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    KyNetGameTest::NetRun run;
    FuzzNetListener listener;
    listener.net = run.net.get();
    run.net->addListener(&listener);

    // The region answer: a status byte, a body length, the body.
    const KyHttpRequest::Status status = data[0] & 1 ? KyHttpRequest::kDone : KyHttpRequest::kFailed;
    size_t at = 3;
    const size_t length = std::min<size_t>(size_t(data[1] << 8 | data[2]), size - at);
    run.net->createMatch();
    run.tick();
    run.http.answer(status, std::string(reinterpret_cast<const char*>(data + at), length));
    at += length;
    run.tick();
    run.tick();
    if (run.net->getRegion().empty() && run.net->getClient()) std::abort();

    // Whatever the region did, a match in Play with peers 3 and 4 (and 12).
    run.net->onWaitBoxResult("OnB");
    run.tick();
    if (run.net->getClient()) run.client().onStatusChanged(1025);
    run.tick();
    if (run.state() != "Idle") std::abort();
    if (!run.net->getRegion().empty()) {
        run.net->createMatch();
        if (!run.connected() || !run.toGameServer(227)) std::abort();
        OperationResponse joined(227, 0);
        joined.addParameter(254, makeIntObject(1));
        joined.addParameter(248, ValueObject<Hashtable>(Hashtable()));
        joined.addParameter(249, ValueObject<Hashtable>(Hashtable()));
        run.client().onOperationResponse(joined);
        run.tick();
    } else if (!run.playing()) {
        std::abort();
    }
    for (int actor : {3, 4}) {
        const std::vector<int> actors = {1, 3, 4, 12};
        run.client().onEvent(KyNetGameTest::netEvent(
            255, {{254, makeIntObject(actor)},
                  {252, Object(actors.data(), TypeCode::INTEGER, 0, int(actors.size()), true)},
                  {249, KyNetGameTest::netPlayer("p", "g")}}));
    }
    run.tick();

    // Events: sender, code, a kind byte, then a typed value or an array length.
    static std::vector<uint8_t> big(70000, 0xa5);
    for (int events = 0; at + 3 <= size && events < 64; ++events) {
        const int sender = data[at] % 16;
        const uint8_t code = data[at + 1];
        const uint8_t kind = data[at + 2];
        at += 3;
        if (kind & 1) {
            if (at + 2 > size) break;
            const int count = int((size_t(data[at]) << 8 | data[at + 1]) * 2) % 70001;
            at += 2;
            listener.expectedSize = count;
            run.net->onCustomEvent(sender, code, Object(big.data(), TypeCode::BYTE, 0, count, true));
        } else {
            if (at + 2 > size) break;
            const size_t take = std::min<size_t>(size_t(data[at] << 8 | data[at + 1]), size - at - 2);
            at += 2;
            DeSerializer reader(data + at, int(take));
            Object content;
            at += take;
            if (!take || !reader.popValue(content)) continue;
            listener.expectedSize = content.getDimensions() == 0 ? 0 : content.byteArraySize();
            run.net->onCustomEvent(sender, code, content);
        }
        if (kind & 2) run.tick();
    }
    run.net->removeListener(&listener);
    return 0;
}
