#pragma once
// Several players of one match in one process: each has a net-game back end
// (KyNetRelayEndpoint) whose peers are the other players, and the relay
// carries what they send after a delay, losing or duplicating some of it as
// its knobs say (a fixed-seed generator of its own, so every run is the
// same). The relay owns the fake clock: step(dt) moves it, then for each
// player in turn makes that player's back end the manager instance, ticks
// it, delivers what is due to it and ticks its online mode. A player's
// network clock starts when it enters the match, so players that enter at
// different times have clocks that differ by that much.
#include "../support/KyFakeSys.h"
#include "KyConfigurationResponseMsg.h"
#include "KyHash.h"
#include "KyNetGameManager.h"
#include "KyNetGameMode.h"
#include "KyNetGameMsg.h"
#include "KyStateResponseMsg.h"
#include "KySynchronizeResponseMsg.h"
#include "KyWaitingRoomResponseMsg.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class KyNetModeRelay;

class KyNetRelayEndpoint final : public KyNetGameManager {
public:
    KyNetRelayEndpoint(KyNetModeRelay& relay, std::string id) : m_relay(relay), m_id(std::move(id)) {}
    const char* getComponentName() const override { return "KyNetRelayEndpoint"; }
    void resetInstance() override {
        if (s_instance == this) s_instance = nullptr;
    }
    void makeCurrent() { s_instance = this; }

    void enterPlay() {
        createMatch();
        for (int i = 0; i < 3; ++i) KyNetGameManager::tick(0.0f);
    }
    void addPeer(const std::string& id) {
        Peer p;
        p.id = id;
        p.actorNumber = std::stoi(id);
        m_peers.push_back(std::make_unique<Peer>(p));
        notifyPeerJoined(m_peers.back().get());
    }
    void removePeer(const std::string& id) {
        for (size_t i = 0; i < m_peers.size(); ++i)
            if (m_peers[i]->id == id) {
                notifyPeerLeft(m_peers[i].get());
                m_peers.erase(m_peers.begin() + long(i));
                return;
            }
    }

    bool isAvailable() override { return true; }
    bool isJoinInProgressSupported() override { return joinInProgress; }
    bool areInvitationsSupported() override { return false; }
    int32_t getPeerCount() override { return int32_t(m_peers.size()); }
    Peer* getPeer(int32_t index) override { return m_peers[size_t(index)].get(); }
    void sendMessage(Peer** peers, int32_t peerCount, uint8_t code, const void* data, int32_t size,
                     bool reliable) override;
    void suspend() override {}
    void showInvitationUi() override {}

    const std::string& id() const { return m_id; }
    void showError(const char* stringId) override {
        errors.push_back(stringId);
        KyNetGameManager::showError(stringId);
    }
    bool joinInProgress = true;
    std::vector<std::string> errors;  // the error boxes shown
    // Every message this player sent: (code, target count).
    std::vector<std::pair<uint8_t, int32_t>> sent;
    std::vector<std::vector<uint8_t>> sentBodies;

protected:
    void beginCreateMatch() override { reportMatchConnected(m_id); }
    void beginAcceptInvitation() override {}
    void beginLeave() override;
    bool hasLaunchInvitation() override { return false; }
    void beginAcceptLaunchInvitation() override {}
    void beginRoomSearch() override {}
    void beginJoinMatch(const std::string&) override {}
    void beginJoinFriend(const std::string&) override {}

private:
    KyNetModeRelay& m_relay;
    std::string m_id;
    std::vector<std::unique_ptr<Peer>> m_peers;
};

class KyNetModeRelay {
public:
    struct Player {
        std::unique_ptr<KyNetRelayEndpoint> net;
        std::unique_ptr<KyNetGameMode> mode;
        std::vector<std::string> states;  // every state entered, in order
        double runAt = -1.0;              // the fake clock when Run was first entered
    };
    struct Parcel {
        double due = 0.0;
        std::string from, to;
        uint8_t code = 0;
        bool withData = false;
        std::vector<uint8_t> bytes;
    };

    bool cooperate = true;   // test-played players answer as agreeing peers
    uint32_t robotMatchSeed = 0;  // their match seed when not 0, else the asker's
    float loss = 0.0f;       // share of parcels lost
    float duplicate = 0.0f;  // share of parcels sent twice
    double minDelay = 0.0, maxDelay = 0.0;  // s

    KyFakeSys sys;

    // Players "1".."n", each entering the match `stagger` s after the last;
    // the first `modes` of them (all for -1) run an online mode, the others
    // are played by the test.
    void addPlayers(int n, double stagger, int modes = -1) {
        for (int i = 0; i < n; ++i) {
            auto p = std::make_unique<Player>();
            p->net = std::make_unique<KyNetRelayEndpoint>(*this, std::to_string(i + 1));
            p->net->makeCurrent();
            p->net->init();
            p->net->enterPlay();
            players.push_back(std::move(p));
            sys.advance(stagger);
        }
        for (auto& p : players)
            for (auto& q : players)
                if (p != q) p->net->addPeer(q->net->id());
        for (auto& p : players) {
            if (modes >= 0 && &p - &players[0] >= modes) break;
            p->net->makeCurrent();
            p->mode = std::make_unique<KyNetGameMode>();
            p->mode->enter();
        }
    }
    ~KyNetModeRelay() {
        for (auto& p : players) {
            p->net->makeCurrent();
            if (p->mode) p->mode->exit();
            p->mode.reset();
            p->net->release();
            p->net->resetInstance();
        }
    }

    Player* find(const std::string& id) {
        for (auto& p : players)
            if (p->net->id() == id) return p.get();
        return nullptr;
    }

    void post(const std::string& from, const std::string& to, uint8_t code, const void* data, int32_t size) {
        if (chance() < loss) return;
        const int copies = chance() < duplicate ? 2 : 1;
        for (int i = 0; i < copies; ++i) {
            Parcel parcel;
            parcel.due = sys.getTime() + minDelay + (maxDelay - minDelay) * chance();
            parcel.from = from;
            parcel.to = to;
            parcel.code = code;
            parcel.withData = data != nullptr;
            if (data)
                parcel.bytes.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
            m_parcels.push_back(parcel);
        }
    }
    // The player leaves: the others hear it go.
    void leave(const std::string& id) {
        for (auto& p : players)
            if (p->net->id() != id) {
                p->net->makeCurrent();
                p->net->removePeer(id);
            }
    }

    void step(float dt) {
        sys.advance(dt);
        for (auto& p : players) {
            p->net->makeCurrent();
            p->net->tick(dt);
            deliver(*p);
            if (p->mode) p->mode->tick(dt);
            const std::string state = p->mode ? p->mode->getStateName() : "";
            if (p->states.empty() || p->states.back() != state) p->states.push_back(state);
            if (state == "Run" && p->runAt < 0.0) p->runAt = sys.getTime();
        }
    }
    // Steps until `done` or `seconds` of fake time; true when done.
    template <typename Done>
    bool runUntil(Done done, double seconds, float dt = 1.0f / 60.0f) {
        for (double t = 0.0; t < seconds; t += dt) {
            if (done()) return true;
            step(dt);
        }
        return done();
    }

    std::vector<std::unique_ptr<Player>> players;

private:
    void deliver(Player& p) {
        const double now = sys.getTime();
        std::vector<Parcel> due;
        for (size_t i = 0; i < m_parcels.size();)
            if (m_parcels[i].to == p.net->id() && m_parcels[i].due <= now) {
                due.push_back(std::move(m_parcels[i]));
                m_parcels.erase(m_parcels.begin() + long(i));
            } else {
                ++i;
            }
        for (const Parcel& parcel : due) {
            if (KyNetGameManager::Peer* from = p.net->findPeer(parcel.from))
                p.net->notifyMessage(from, parcel.code, parcel.withData ? parcel.bytes.data() : nullptr,
                                     int32_t(parcel.bytes.size()));
            if (!p.mode && cooperate) answerAsPeer(p, parcel);
        }
    }
    void answerAsPeer(Player& robot, const Parcel& parcel) {
        Player* asker = find(parcel.from);
        KyNetGameManager::Peer* to = robot.net->findPeer(parcel.from);
        if (!asker || !asker->mode || !to) return;
        const KyNetGameMode& mode = *asker->mode;
        KyNetGameManager::Peer* peers[1] = {to};
        auto send = [&](const KyNetGameMsg& msg) {
            std::vector<uint8_t> body(size_t(msg.getSize()));
            msg.write(body.data());
            robot.net->sendMessage(peers, 1, msg.type, body.data(), int32_t(body.size()), false);
        };
        switch (parcel.code) {
            case KyNetGameMsg::kStateRequest: {
                KyStateResponseMsg msg;
                msg.inLobby = 1;
                msg.chosenTrack = uint8_t(mode.getChosenTrack());
                send(msg);
                break;
            }
            case KyNetGameMsg::kWaitingRoomRequest: {
                KyWaitingRoomResponseMsg msg;
                msg.difficulty = int8_t(mode.getDifficulty());
                msg.votingClosed = 1;
                for (auto& q : players)
                    if (q.get() != &robot && msg.entryCount < KyWaitingRoomResponseMsg::kMaxEntries)
                        msg.entries[msg.entryCount++] = hashFnv32(q->net->id().c_str());
                send(msg);
                break;
            }
            case KyNetGameMsg::kSynchronizeRequest: {
                KySynchronizeResponseMsg msg;
                msg.raceNumber = uint32_t(mode.getRaceCounter());
                msg.matchSeed = robotMatchSeed != 0 ? robotMatchSeed : mode.getMatchSeed();
                msg.raceSeed = mode.getRaceSeed();
                msg.difficulty = int8_t(mode.getDifficulty());
                send(msg);
                break;
            }
            case KyNetGameMsg::kConfigurationRequest: {
                KyConfigurationResponseMsg msg;
                msg.vote = -1;
                msg.chosenTrack = int16_t(mode.getChosenTrack());
                send(msg);
                break;
            }
            default: break;
        }
    }
    float chance() {
        m_seed = m_seed * 1103515245u + 12345u;
        return float((m_seed >> 8) & 0xFFFFFF) / 16777216.0f;
    }

    std::vector<Parcel> m_parcels;
    uint32_t m_seed = 12345;
};

inline void KyNetRelayEndpoint::sendMessage(Peer** peers, int32_t peerCount, uint8_t code, const void* data,
                                            int32_t size, bool) {
    sent.emplace_back(code, peerCount);
    sentBodies.emplace_back();
    if (data) sentBodies.back().assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
    if (!peers || peerCount == 0) {
        for (const auto& p : m_peers) m_relay.post(m_id, p->id, code, data, size);
        return;
    }
    for (int32_t i = 0; i < peerCount; ++i)
        if (peers[i]) m_relay.post(m_id, peers[i]->id, code, data, size);
}

inline void KyNetRelayEndpoint::beginLeave() {
    m_relay.leave(m_id);
    makeCurrent();
    m_peers.clear();
    reportMatchEnded();
}
