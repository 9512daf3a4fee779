#pragma once
// The local human driver's side of an online match: registered with the
// replication manager under "Driver" followed by the local peer id at 10
// calls a second, it sends the boat's location (and, once the boat has
// finished, its finish) every call, and the driver's moments (recovery,
// ragdoll, boost start, stunts, abort, finish) when they happen. Every
// message goes unreliably to every peer, and nothing is sent unless the
// net-game manager is playing. Made by the driver's start-replication hook
// when it enters play during a match; it removes its registration when the
// driver leaves play. Main thread.
#include "KyBoatReplicationLink.h"
#include "KyReplicationManager.h"

#include <memory>
#include <string>

class KyBoatEntity;
class KyDriverLocationReplicationMsg;
class KyHumanDriver;

class KyHumanDriverReplicator final : public KyBoatReplicationLink, public KyReplicationManager::KyListener {
public:
    static constexpr float kRate = 10.0f;  // location messages a second

    // The replication id of the driver of `peerId`'s boat on every machine.
    static uint32_t driverReplicationId(const std::string& peerId);
    // The link of a driver entering play: null unless the net-game manager
    // is playing and a replication manager runs.
    static std::unique_ptr<KyBoatReplicationLink> create(KyHumanDriver& driver);
    // The boat's state as the location message carries it, stamped with
    // `networkTime` (ms).
    static void fillLocation(const KyBoatEntity& boat, int32_t networkTime, KyDriverLocationReplicationMsg& msg);

    KyHumanDriverReplicator(KyBoatEntity& boat, KyReplicationManager& manager, uint32_t id);
    ~KyHumanDriverReplicator() override;

    // KyBoatReplicationLink
    uint32_t getReplicationId() const override { return m_id; }
    void send(Event event, uint32_t stuntHash) override;

    // KyReplicationManager::KyListener
    void onReplicationTick() override;

private:
    // The playing manager, else null.
    static KyNetGameManager* playingManager();
    void sendFinished();

    KyBoatEntity& m_boat;
    KyReplicationManager& m_manager;
    const uint32_t m_id;
};
