/*
 * Holds the common part of sending and receiving the match's messages: body sizes for the
 * replication codes, float-to-integer conversions that stay defined for any input, four send
 * helpers and one checked read. The senders lay a message out in a stack buffer and pass it to the
 * net-game manager. A message that does not fit is dropped without a return value, so callers
 * cannot tell.
 */
#include "KyNetGameMsg.h"

#include "KyLog.h"

#include <cmath>
#include <vector>

// A signal answers 0 and an unknown code -1, so callers must test for a negative size and not for
// zero.
int32_t KyNetGameMsg::replicationBodySize(uint8_t code) {
    switch (code) {
        case kDriverLocation: return 31;
        case kDriverRecover: return 16;
        case kDriverRagdoll:
        case kDriverBoostStart:
        case kDriverStuntAborted: return 0;
        case kDriverStunt: return 4;
        case kDriverFinished: return 9;
        case kTrackVote: return 2;
        default: return -1;
    }
}

int32_t KyNetGameMsg::truncInt32(double v) {
    if (std::isnan(v)) return 0;
    // The bounds are tested inclusively, so the cast below sees only values whose truncation fits.
    if (v <= -2147483648.0) return INT32_MIN;
    if (v >= 2147483647.0) return INT32_MAX;
    return int32_t(v);
}

int64_t KyNetGameMsg::truncInt64(double v) {
    // 2^62 is far outside every field and exactly representable.
    constexpr double kLimit = 4611686018427387904.0;
    if (std::isnan(v)) return 0;
    if (v <= -kLimit) return -int64_t(1) << 62;
    if (v >= kLimit) return int64_t(1) << 62;
    return int64_t(v);
}

// 2.5 becomes 3.0 and gives 3, -2.5 becomes -3.0 and gives -3; 0.0 takes the subtracting branch
// and -0.5 truncates to 0.
int32_t KyNetGameMsg::roundInt32(double v) {
    if (std::isnan(v)) return 0;
    return truncInt32(v > 0.0 ? v + 0.5 : v - 0.5);
}

namespace {
KyNetGameManager* netMessageManager() {
    KyNetGameManager* net = KyNetGameManager::instance();
    if (!net) kyLog("KyNetGameMsg: no net-game manager; the message is not sent\n");
    return net;
}
}  // namespace

void sendNetGameModeMsg(KyNetGameManager::Peer** peers, int32_t peerCount, const KyNetGameMsg& msg, bool reliable) {
    KyNetGameManager* net = netMessageManager();
    const int32_t size = msg.getSize();
    if (!net || size < 0 || size > KyNetGameMsg::kBufferSize) return;
    uint8_t buffer[KyNetGameMsg::kBufferSize];
    msg.write(buffer);
    net->sendMessage(peers, peerCount, msg.type, buffer, size, reliable);
}

void sendNetGameModeSignal(KyNetGameManager::Peer** peers, int32_t peerCount, uint8_t code, bool reliable) {
    if (KyNetGameManager* net = netMessageManager()) net->sendMessage(peers, peerCount, code, nullptr, 0, reliable);
}

void sendNetGameMsg(KyNetGameManager::Peer** peers, int32_t peerCount, uint32_t replicationId, const KyNetGameMsg& msg) {
    KyNetGameManager* net = netMessageManager();
    const int32_t size = msg.getSize();
    // The id shares the buffer, which leaves 8188 bytes for the body.
    if (!net || size < 0 || size > KyNetGameMsg::kBufferSize - KyNetGameMsg::kReplicationIdSize) return;
    uint8_t buffer[KyNetGameMsg::kBufferSize];
    KyNetGameMsg::putU32(buffer, replicationId);
    msg.write(buffer + KyNetGameMsg::kReplicationIdSize);
    net->sendMessage(peers, peerCount, msg.type, buffer, KyNetGameMsg::kReplicationIdSize + size, false);
}

void sendNetGameSignal(KyNetGameManager::Peer** peers, int32_t peerCount, uint32_t replicationId, uint8_t code) {
    KyNetGameManager* net = netMessageManager();
    if (!net) return;
    uint8_t buffer[KyNetGameMsg::kReplicationIdSize];
    KyNetGameMsg::putU32(buffer, replicationId);
    net->sendMessage(peers, peerCount, code, buffer, KyNetGameMsg::kReplicationIdSize, false);
}

bool readNetGameMsg(uint8_t code, const void* data, int32_t size, KyNetGameMsg& msg) {
    // Null data is accepted with size 0, so a message without a body can still be read.
    if (code != msg.type || size < 0 || (size > 0 && !data)) return false;
    const auto* bytes = static_cast<const uint8_t*>(data);
    // read is not told the length, so this test has to come before it; longer bodies pass.
    if (size < msg.getRequiredSize(bytes, size)) return false;
    msg.read(bytes);
    return true;
}
