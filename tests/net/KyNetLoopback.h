#pragma once
// A net-game back end for the replication tests: one remote peer, "A",
// whose clock is synchronised, and a sendMessage that records every message
// and hands it back to this manager's own listeners at the next tick, as if
// peer A had sent it. enterPlay() walks the match state machine into Play
// with the local peer id given. It is the manager's instance while it lives.
#include "KyNetGameManager.h"

#include <cstdint>
#include <string>
#include <vector>

class KyNetLoopback final : public KyNetGameManager {
public:
    struct Sent {
        uint8_t code = 0;
        std::vector<uint8_t> bytes;
        bool withData = false;
        bool reliable = false;
        int32_t peerCount = 0;
    };

    KyNetLoopback() {
        s_instance = this;
        Peer a;
        a.id = "A";
        a.clockSynchronised = 1;
        peers.push_back(a);
    }
    const char* getComponentName() const override { return "KyNetLoopback"; }
    void resetInstance() override {
        if (s_instance == this) s_instance = nullptr;
    }

    // Goes to Play as `localPeerId`.
    void enterPlay(const std::string& localPeerId) {
        m_localId = localPeerId;
        createMatch();
        KyNetGameManager::tick(0.0f);
        KyNetGameManager::tick(0.0f);
        KyNetGameManager::tick(0.0f);
    }
    void tick(float dt) override {
        KyNetGameManager::tick(dt);
        if (!loopBack) return;
        const std::vector<Sent> queued = std::move(m_queue);
        m_queue.clear();
        for (const Sent& s : queued)
            notifyMessage(&peers[0], s.code, s.withData ? s.bytes.data() : nullptr, int32_t(s.bytes.size()));
    }

    bool isAvailable() override { return true; }
    bool isJoinInProgressSupported() override { return true; }
    bool areInvitationsSupported() override { return false; }
    int32_t getPeerCount() override { return int32_t(peers.size()); }
    Peer* getPeer(int32_t index) override { return &peers[size_t(index)]; }
    void sendMessage(Peer**, int32_t peerCount, uint8_t code, const void* data, int32_t size, bool reliable) override {
        Sent s;
        s.code = code;
        s.withData = data != nullptr;
        if (data) s.bytes.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
        s.reliable = reliable;
        s.peerCount = peerCount;
        sent.push_back(s);
        m_queue.push_back(s);
    }
    void suspend() override {}
    void showInvitationUi() override {}

    std::vector<Peer> peers;
    std::vector<Sent> sent;
    bool loopBack = true;

protected:
    void beginCreateMatch() override { reportMatchConnected(m_localId); }
    void beginAcceptInvitation() override {}
    void beginLeave() override { reportMatchEnded(); }
    bool hasLaunchInvitation() override { return false; }
    void beginAcceptLaunchInvitation() override {}
    void beginRoomSearch() override {}
    void beginJoinMatch(const std::string&) override {}
    void beginJoinFriend(const std::string&) override {}

private:
    std::string m_localId;
    std::vector<Sent> m_queue;
};
