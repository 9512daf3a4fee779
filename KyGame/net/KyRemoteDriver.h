#pragma once
// The driver of another player's boat in an online match ("DriverType"
// "Remote"). It hears the replication messages that player's human driver
// sends, under "Driver" followed by the boat's "NetGameId": it applies the
// received steering, throttle and boost to its boat, pulls the body towards
// the received position and orientation with correction forces at each
// physics sub-step, moves it there directly while it is more than 25 m off
// (until it is within 5 m again), and replays the ragdolls, stunts, aborts,
// boost starts, recoveries and the finish. The driver's name is drawn above
// the boat.
//
// The received state is carried forward to the local network time when it
// arrives, at most kMaxExtrapolation ahead, and by each tick's time after
// that. Without a message for kStaleAge only the turning and the dead
// reckoning go on.
//
// Threads: messages arrive in "Network" and tick runs in "Decision", both
// on the main thread; tickBounce runs on the physics thread during the step
// and only reads the corrections that tick wrote.
#include "KyDriverEntity.h"
#include "KyDriverStunts.h"
#include "KyHook.h"
#include "KyReplicationManager.h"
#include "KyVector3.h"

#include <cstdint>
#include <memory>

class KyTrackSector;

class KyRemoteDriver final : public KyDriverEntity, public KyReplicationManager::KyListener {
public:
    static const KyTypeRecord kTypeRecord;
    static constexpr float kSnapDistance = 25.0f;     // m: beyond it the boat is moved directly
    static constexpr float kTrackDistance = 5.0f;     // m: within it forces take over again
    static constexpr int32_t kStaleAge = 500;         // ms
    static constexpr float kMaxExtrapolation = 0.5f;  // s
    static constexpr float kCorrectionGain = 25.0f;

    enum Mode : int32_t { kTrack = 0, kSnap = 1 };

    struct Hooks {
        // The display name above the boat at its world matrix.
        KyHook<void(const KyGfxDrawParams& params, const KyMatrix& world, float alpha, const char* name)>
            drawDriverName{"KyRemoteDriver.drawDriverName"};
    };
    static Hooks& hooks();
    // "Remote" in the boats' driver types; unregisterDriverType removes it.
    static void registerDriverType();
    static void unregisterDriverType();

    explicit KyRemoteDriver(KyBoatEntity& boat);
    ~KyRemoteDriver() override;

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    // Registers under the boat's replication id (receive only) / removes it.
    void onPostLoad() override;
    void onPreRelease() override;

    void tick(float dt) override;
    // Physics thread: the corrections of the last tick.
    void tickBounce(float fixedStep) override;
    // A remote boat falls and aborts only when its owner says so.
    void startRagdoll() override {}
    bool isHuman() const override { return true; }
    bool isLocal() const override { return false; }
    bool isAi() const override { return false; }
    bool isRemote() const override { return true; }
    bool isMuted() const override { return false; }
    bool isStuntRunning() const override { return m_stunts.isActive(); }
    void draw(const KyGfxDrawParams& params) override;

    // KyReplicationManager::KyListener
    void onReplicationMessage(KyNetGameManager::Peer* peer, uint8_t code, const uint8_t* body) override;

    uint32_t getReplicationId() const { return m_replicationId; }
    KyTrackSector* getCurrentSector() const { return m_sector; }
    int32_t getMode() const { return m_mode; }
    int32_t getLastTime() const { return m_lastTime; }
    bool hasFinishedReceived() const { return m_finishedReceived; }
    const KyVector3& getReceivedPosition() const { return m_position; }
    const KyVector3& getReceivedRotation() const { return m_rotation; }
    const KyVector3& getLinearCorrection() const { return m_linearCorrection; }
    const KyVector3& getAngularCorrection() const { return m_angularCorrection; }
    KyDriverStunts& getStunts() { return m_stunts; }

private:
    void onLocation(const KyNetGameManager::Peer& peer, const uint8_t* body);
    void onRecover(const KyNetGameManager::Peer& peer, const uint8_t* body);
    void onStunt(uint32_t hash);
    // Carries the received state `seconds` forward.
    void advanceReceived(float seconds);
    void computeAngularCorrection();
    void moveTowardsReceived(float dt);
    static int32_t localNetworkTime();

    KyDriverStunts m_stunts;
    KyReplicationManager* m_manager = nullptr;  // the one registered with
    uint32_t m_replicationId = 0;
    KyTrackSector* m_sector = nullptr;
    int32_t m_lastTime = 0;  // ms, local network time of the newest applied state; 0 none
    bool m_fresh = false;
    int32_t m_mode = kTrack;
    KyVector3 m_position, m_rotation, m_velocity, m_angularVelocity;
    bool m_hasBoost = false;
    bool m_boosting = false;
    bool m_finishedReceived = false;
    KyVector3 m_linearCorrection;   // N
    KyVector3 m_angularCorrection;  // rad/s²
};
