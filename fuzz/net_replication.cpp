// libs: ky_net
// The game's message bodies and the replication routing, handed what a peer
// may send: records of a code, a length and that many bytes. Each body is
// read by every message class (a read that succeeds must have had the bytes
// its layout needs); then the record goes to the replication manager as a
// message from a peer with a synchronised clock, its first four bytes
// optionally replaced by the id of a recording listener, of a remote
// boat's driver or of a track-vote widget. The recorder must hear only
// codes 16 to 23 whose body holds the code's size, the remote boat is
// ticked between records, and the widget keeps exactly the last vote it
// was sent and counts it in no more than one slot.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "KyBoatEntity.h"
#include "KyConfigurationResponseMsg.h"
#include "KyDriverFinishedReplicationMsg.h"
#include "KyDriverLocationReplicationMsg.h"
#include "KyDriverRecoverReplicationMsg.h"
#include "KyDriverStuntReplicationMsg.h"
#include "KyDynamics.h"
#include "KyNetGameVoteEntity.h"
#include "KyHumanDriverReplicator.h"
#include "KyRemoteDriver.h"
#include "KyReplicationManager.h"
#include "KyStartMatchMsg.h"
#include "KyStateResponseMsg.h"
#include "KySynchronizeResponseMsg.h"
#include "KyTimeSyncRequestMsg.h"
#include "KyTimeSyncResponseMsg.h"
#include "KyTrackVoteReplicationMsg.h"
#include "KyWaitingRoomResponseMsg.h"

namespace {

constexpr uint32_t kRecorderId = 0x5EC0DE00;

struct FuzzRecorder : KyReplicationManager::KyListener {
    int32_t expectedBody = -1;  // the bytes after the id of the message being routed
    int heard = 0;
    void onReplicationMessage(KyNetGameManager::Peer* peer, uint8_t code, const uint8_t* body) override {
        const int32_t need = KyNetGameMsg::replicationBodySize(code);
        if (!peer || need < 0 || expectedBody < need || (need > 0 && !body)) std::abort();
        if (need > 0) {
            volatile uint8_t last = body[need - 1];
            (void)last;
        }
        ++heard;
    }
};

// A back end that sends nothing; the messages come from the input.
class FuzzNet final : public KyNetGameManager {
public:
    FuzzNet() {
        s_instance = this;
        peer.id = "F";
        peer.clockSynchronised = 1;
    }
    const char* getComponentName() const override { return "FuzzNet"; }
    void resetInstance() override { s_instance = nullptr; }
    bool isAvailable() override { return true; }
    bool isJoinInProgressSupported() override { return true; }
    bool areInvitationsSupported() override { return false; }
    int32_t getPeerCount() override { return 1; }
    Peer* getPeer(int32_t) override { return &peer; }
    void sendMessage(Peer**, int32_t, uint8_t, const void*, int32_t, bool) override {}
    void suspend() override {}
    void showInvitationUi() override {}
    Peer peer;

protected:
    void beginCreateMatch() override {}
    void beginAcceptInvitation() override {}
    void beginLeave() override {}
    bool hasLaunchInvitation() override { return false; }
    void beginAcceptLaunchInvitation() override {}
    void beginRoomSearch() override {}
    void beginJoinMatch(const std::string&) override {}
    void beginJoinFriend(const std::string&) override {}
};

template <typename Msg>
void readAs(uint8_t code, const uint8_t* bytes, int32_t size) {
    Msg msg;
    if (!readNetGameMsg(code, bytes, size, msg)) return;
    if (code != msg.type || size < msg.getRequiredSize(bytes, size)) std::abort();
    // What was read writes back within its own size.
    std::vector<uint8_t> out(size_t(msg.getSize()));
    msg.write(out.data());
}

struct FuzzWorld {
    FuzzNet net;
    KyReplicationManager* manager = nullptr;
    std::unique_ptr<KyBoatEntity> boat;
    FuzzRecorder recorder;
    std::unique_ptr<KyNetGameVoteEntity> vote;
    FuzzWorld() {
        if (!KyDynamics::instance()) {
            KyDynamics::create();
            KyDynamics::instance()->init(false, 6, 1.0f / 90.0f);
        }
        net.init();
        manager = KyReplicationManager::create();
        manager->init();
        manager->addReplicator(kRecorderId, &recorder, 0.0f);
        boat = std::make_unique<KyBoatEntity>();
        boat->driverType = "Remote";
        boat->netGameId = "F";
        boat->setDriver(std::make_unique<KyRemoteDriver>(*boat));
        boat->enterPlay();
        vote = std::make_unique<KyNetGameVoteEntity>();
        vote->onPostLoad();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FuzzWorld* world = new FuzzWorld();
    // A fresh remote driver for every input.
    world->boat->setDriver(std::make_unique<KyRemoteDriver>(*world->boat));
    const uint32_t remoteId = KyHumanDriverReplicator::driverReplicationId("F");
    size_t at = 0;
    int records = 0;
    while (at + 3 <= size && records++ < 256) {
        const uint8_t code = data[at];
        const uint8_t target = data[at + 1];
        const size_t length = std::min<size_t>(data[at + 2], size - at - 3);
        at += 3;
        std::vector<uint8_t> bytes(data + at, data + at + length);
        at += length;
        const int32_t n = int32_t(bytes.size());
        const uint8_t* p = bytes.empty() ? nullptr : bytes.data();

        readAs<KyStateResponseMsg>(code, p, n);
        readAs<KyWaitingRoomResponseMsg>(code, p, n);
        readAs<KySynchronizeResponseMsg>(code, p, n);
        readAs<KyConfigurationResponseMsg>(code, p, n);
        readAs<KyTimeSyncRequestMsg>(code, p, n);
        readAs<KyTimeSyncResponseMsg>(code, p, n);
        readAs<KyStartMatchMsg>(code, p, n);
        readAs<KyDriverLocationReplicationMsg>(code, p, n);
        readAs<KyDriverRecoverReplicationMsg>(code, p, n);
        readAs<KyDriverStuntReplicationMsg>(code, p, n);
        readAs<KyDriverFinishedReplicationMsg>(code, p, n);
        readAs<KyTrackVoteReplicationMsg>(code, p, n);

        if (n >= 4 && (target & 3) == 1) KyNetGameMsg::putU32(bytes.data(), kRecorderId);
        if (n >= 4 && (target & 3) == 2) KyNetGameMsg::putU32(bytes.data(), remoteId);
        if (n >= 4 && (target & 3) == 3) KyNetGameMsg::putU32(bytes.data(), world->vote->getReplicationId());
        world->net.peer.clockOffset = int32_t(int8_t(target)) * 97;
        world->recorder.expectedBody = n - 4;
        const int before = world->recorder.heard;
        world->net.notifyMessage(&world->net.peer, code, p, n);
        const bool routable = code >= 16 && code <= 23 && n - 4 >= KyNetGameMsg::replicationBodySize(code);
        if (world->recorder.heard != before && !routable) std::abort();
        if ((target & 3) == 1 && routable && world->recorder.heard == before) std::abort();
        if ((target & 3) == 3 && code == KyNetGameMsg::kTrackVote && routable) {
            const auto it = world->vote->getVotes().find("F");
            if (it == world->vote->getVotes().end() || it->second != int16_t(KyNetGameMsg::getU16(p + 4))) std::abort();
            int counted = 0;
            for (int32_t slot = -2; slot < 4; ++slot) counted += world->vote->countVotes(slot) - (slot == -1 ? 1 : 0);
            if (counted > 1) std::abort();
        }
        if (target & 4) {
            world->net.tick(0.05f);
            world->boat->tickDecision(1.0f / 30.0f);
            KyDynamics::instance()->onKick(1.0f / 30.0f);
            KyDynamics::instance()->onSync(1.0f / 30.0f);
        }
    }
    return 0;
}
