// libs: ky_net
// The online mode handed what peers may send, in each state of its match:
// two modes play a match over the in-process relay; the first byte picks
// the state the first player is walked to (the rest of the match runs as
// usual), then records of a sender, a code, a length, that many bytes and a
// number of frames are delivered: from the other player of the match, from a
// peer the match does not know, or to the other player. The mode must never
// keep a record of a peer that is not in the match, and the holds it put on
// game time must never go below zero.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "../tests/net/KyNetModeRelay.h"
#include "../tests/support/KyFrameManagers.h"
#include "KyParams.h"
#include "KyTickManager.h"

namespace {

const char* const kTargets[] = {
    "FirstWaitingRoom", "Synchronize", "Configure", "ConfigureFade", "LoadLevel", "Begin",
    "WaitForOthers",    "TimeSync",    "StartMatch", "Run",         "Rematch",   "Reset",
    "WaitingRoom",      "End",         "Exit",       "Alone",
};
constexpr int kTargetCount = int(sizeof kTargets / sizeof kTargets[0]);
constexpr float kFrame = 1.0f / 60.0f;

void checkRecords(KyNetModeRelay::Player& p) {
    if (!p.mode) return;
    for (const auto& [id, info] : p.mode->getPeerInfos())
        if (!p.net->findPeer(id)) std::abort();
    if (KyTickManager::instance()->getHoldCount() < 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    KyFrameManagers frames;
    KyNetModeRelay relay;
    relay.addPlayers(2, 0.3);
    KyNetModeRelay::Player& one = *relay.players[0];
    KyNetModeRelay::Player& two = *relay.players[1];
    const std::string target = kTargets[data[0] % kTargetCount];
    const bool afterRace = target == "Rematch" || target == "Reset" || target == "WaitingRoom";
    if (target == "Alone") one.net->joinInProgress = two.net->joinInProgress = false;
    if (target == "End" || target == "Exit") {
        one.net->makeCurrent();
        one.net->leaveMatch();
    }
    bool left = false;
    relay.runUntil(
        [&] {
            const std::string state = one.mode->getStateName();
            if (afterRace && state == "Run") one.mode->getEventMap().dispatch("OnNetGameRematch", KyParams());
            if (target == "Alone" && state == "StartMatch" && !left) {
                left = true;
                relay.leave("2");
            }
            return state == target;
        },
        30.0);

    KyNetGameManager::Peer stranger;
    stranger.id = "9";
    stranger.actorNumber = 9;
    size_t at = 1;
    int records = 0;
    while (at + 4 <= size && records++ < 64) {
        const uint8_t sender = data[at];
        const uint8_t code = data[at + 1];
        const size_t length = std::min<size_t>(data[at + 2], size - at - 4);
        const uint8_t frames = data[at + 3];
        at += 4;
        std::vector<uint8_t> bytes(data + at, data + at + length);
        at += length;
        const uint8_t* p = bytes.empty() ? nullptr : bytes.data();
        const int32_t n = int32_t(bytes.size());
        switch (sender % 3) {
            case 0:
                one.net->makeCurrent();
                if (KyNetGameManager::Peer* peer = one.net->findPeer("2")) one.net->notifyMessage(peer, code, p, n);
                break;
            case 1:
                one.net->makeCurrent();
                one.net->notifyMessage(&stranger, code, p, n);
                if (one.mode->findPeerInfo("9")) std::abort();
                break;
            default:
                two.net->makeCurrent();
                if (KyNetGameManager::Peer* peer = two.net->findPeer("1")) two.net->notifyMessage(peer, code, p, n);
                break;
        }
        checkRecords(one);
        checkRecords(two);
        for (int i = 0; i < (frames & 7); ++i) relay.step((frames & 8) ? 0.5f : kFrame);
        checkRecords(one);
        checkRecords(two);
    }
    return 0;
}
