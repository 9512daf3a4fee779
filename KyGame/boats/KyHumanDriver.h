#pragma once
// The driver of a boat steered by a local player. Each decision tick it
// reads the player's pad or keyboard through the input manager's named
// channels and writes the boat's controls; it also gives the boat camera its
// tilt and reverse view, recognises stunt gestures and combos, runs the
// boost start at the start lights, detects driving the wrong way, moves the
// boat's three HUD fade levels and vibrates the pad. In an online match it
// holds a replication link from entering play to leaving it, through which
// the other machines hear of its recoveries, ragdolls, boost start, stunts
// and finish; outside one (replication id 0) nothing is sent. The character
// (model, pose, ragdoll) is the driver entity's.
//
// What lies above the boats (the track's sectors, the viewports, the stunt
// groups the player owns, achievements) comes through the hooks below,
// which the application installs. Main thread, except the rumble calls,
// which may come from the physics step.
#include "KyBoatReplicationLink.h"
#include "KyDriverEntity.h"
#include "KyDriverRewardEffects.h"
#include "KyDriverStunts.h"
#include "KyEventMap.h"
#include "KyHook.h"
#include "KyVector3.h"

#include <cstdint>

class KyJsonContainer;
class KyTrackSector;
struct KyStunt;
struct KyStuntGroup;

class KyHumanDriver : public KyDriverEntity {
public:
    enum BoostStart : int32_t { kBoostIdle = 0, kBoostActive = 1, kBoostAllowed = 2, kBoostSucceeded = 3, kBoostFailed = 4 };
    enum StuntInput : int32_t { kStuntButton = 0, kStuntSticks = 1, kStuntOnScreen = 2 };
    static constexpr int32_t kBoostHoldAchievement = 16;
    static constexpr float kBoostHoldTime = 30.0f;

    struct Hooks {
        // The sector holding the position: `current` when it still holds it,
        // else a fresh look-up for the lap and checkpoint (-1 any); null when
        // none. direction: the sector's unit direction along the track.
        KyHook<KyTrackSector*(KyTrackSector* current, const KyVector3& position, int32_t lap, int32_t checkpoint,
                              KyVector3& direction)>
            updateSector{"KyHumanDriver.updateSector"};
        // The viewport whose camera follows the boat; false when none does.
        KyHook<bool(const KyBoatEntity& boat, int32_t& viewport)> getCameraViewport{"KyHumanDriver.getCameraViewport"};
        // Whether the player owns the stunt group.
        KyHook<bool(const KyStuntGroup& group)> isStuntGroupOwned{"KyHumanDriver.isStuntGroupOwned"};
        KyHook<void(int32_t achievement)> unlockAchievement{"KyHumanDriver.unlockAchievement"};
        // The driver's link to the other machines of the match being
        // played; null outside one.
        KyHook<std::unique_ptr<KyBoatReplicationLink>(KyHumanDriver& driver)> startReplication{
            "KyHumanDriver.startReplication"};
    };
    static Hooks& hooks();

    // This tick's channel values.
    struct Inputs {
        float throttle = 0.0f, brake = 0.0f, steering = 0.0f, directSteering = 0.0f;
        bool boostPressed = false, recoverPressed = false, pausePressed = false, reverseCamHeld = false;
        bool stuntPressed = false;
        float leftStuntX = 0.0f, leftStuntY = 0.0f, rightStuntX = 0.0f, rightStuntY = 0.0f;
    };

    // Reads the ConstantDB of the asset factory when there is one.
    explicit KyHumanDriver(KyBoatEntity& boat);
    ~KyHumanDriver() override;

    // ConstantDB "HUD" (wrong-way thresholds, inertia) and "Game" (stunt
    // minimum speed, stunt repetitions); absent keys keep their values.
    void readConstants(const KyJsonContainer& constantDB);

    // Entering play takes the match's replication link (when there is a
    // match); leaving play drops it.
    void onPostLoad() override;
    void onPreRelease() override;
    void onRecovered() override;
    void onFinished() override;

    void tick(float dt) override;
    bool isHuman() const override { return true; }
    bool isLocal() const override { return true; }
    const KyStunt* getCurrentStunt() const override { return m_stunts.getStunt(); }
    bool hasStuntContact() const override { return m_stunts.hasStuntContact(); }
    bool isStuntRunning() const override { return m_stunts.isActive(); }
    float getStuntBoost() const override;
    void startStuntEffects(const char* name, int32_t number) override;
    void startRagdoll() override {
        m_stunts.onRagdoll();
        KyDriverEntity::startRagdoll();
        replicate(KyBoatReplicationLink::kRagdollStart);
    }
    void rumbleCollision(float impact) override { rumble(0, rumbleIntensity(impact, 0.1f)); }
    void rumbleProp(float impact) { rumble(1, rumbleIntensity(impact, 0.1f)); }
    void vibrate(float amount) override { rumbleProp(amount); }
    void rumbleSplash(float amount) override { rumble(2, rumbleIntensity(amount, 0.2f)); }
    void rumbleExplosion(float amount) override { rumble(2, rumbleIntensity(amount, 0.2f)); }
    void abortStunt() { m_stunts.abortStunt(); }

    // The start-light step ("BoostStartActive", "BoostStartAllowed", "Start").
    void onStartLightStep(const char* step);

    // --- Pure rules, shared with tests
    // Throttle and steering from the channels.
    static float computeThrottle(const Inputs& in, bool autoThrottle);
    static float computeSteering(const Inputs& in);
    // 'L', 'R', 'U', 'D' or 0 for a stick at (x, y).
    static char gestureOf(float x, float y);
    // Vibration strength for intensity i above threshold a; 0 plays nothing.
    static float rumbleIntensity(float i, float a);
    // First stunt of the list matching both gestures whose group is owned.
    const KyStunt* findStuntByGestures(const std::vector<std::unique_ptr<KyStunt>>& list, char left,
                                       char right) const;

    // The stunt the sticks' gestures of this tick ask for (the on-screen
    // gestures when the sticks ask for none); null when none does.
    const KyStunt* findGestureStunt() const;
    // Makes the stunt the next one unless a stunt is running now.
    void queueStunt(const KyStunt* stunt) {
        if (stunt && !m_stunts.isActive()) m_stunts.setStunt(stunt);
    }

    // --- State
    int32_t forcedPad = -1;          // >= 0: the pad to read (split screen)
    bool tutorialMode = false;
    bool injectedBoost = false;      // a boost press from the tutorial logic
    char onScreenGestures[2] = {0, 0};  // written by the HUD's gesture element
    // Replaces the channel reads for the next tick (tests, tools).
    void injectInputs(const Inputs& in) {
        m_injected = in;
        m_hasInjected = true;
    }

    int32_t getPad() const { return m_pad; }
    bool isWrongWay() const { return m_wrongWay; }
    float getWrongWayTimer() const { return m_wrongWayTimer; }
    int32_t getBoostStartState() const { return m_boostStart; }
    int32_t getStuntInput() const { return m_stuntInput; }
    const char* getStickGestures() const { return m_stickGestures; }
    bool isGestureReady() const { return m_gestureReady; }
    float getCameraTilt() const { return m_cameraTilt; }
    KyTrackSector* getCurrentSector() const { return m_sector; }
    // 0 outside an online match.
    uint32_t getReplicationId() const { return m_replicationId; }
    KyDriverStunts& getStunts() { return m_stunts; }
    const KyDriverStunts& getStunts() const { return m_stunts; }
    const KyDriverRewardEffects& getRewardEffects() const { return m_rewards; }
    float getWrongWayInertiaTime() const { return m_wrongWayInertia; }
    // One tick of the wrong-way rule: whether this tick counts as wrong way.
    void tickWrongWay(bool wrongThisTick, float dt);

private:
    Inputs readInputs();
    bool isAutoThrottle() const;
    void tickControls(const Inputs& in, float dt);
    void tickStuntInput(const Inputs& in);
    void tickBoostStart(const Inputs& in);
    bool wrongWayThisTick() const;
    void reportBoostStart(const char* result);
    void rumble(int32_t effect, float amount);
    bool isOwned(const KyStuntGroup& group) const;
    void replicate(KyBoatReplicationLink::Event event, uint32_t stuntHash = 0) {
        if (m_replication) m_replication->send(event, stuntHash);
    }
    // The boat body's linear velocity.
    KyVector3 hullVelocity() const;

    KyDriverStunts m_stunts;
    KyDriverRewardEffects m_rewards;
    KyEventMap m_events;
    int32_t m_pad = 0;
    uint32_t m_replicationId = 0;
    std::unique_ptr<KyBoatReplicationLink> m_replication;
    KyTrackSector* m_sector = nullptr;
    KyVector3 m_sectorDirection;
    float m_wrongWayTimer = 0.0f;
    bool m_wrongWay = false;
    float m_wrongWaySpeed = 0.0f;      // m/s
    float m_wrongWayAngleCos = 0.0f;
    float m_wrongWayInertia = 0.0f;    // s
    float m_cameraTilt = 0.0f;         // rad
    int32_t m_boostStart = kBoostIdle;
    int32_t m_stuntInput = kStuntOnScreen;
    char m_stickGestures[2] = {0, 0};
    bool m_gestureReady = false;
    float m_stuntMinimumSpeed = 0.0f;  // m/s
    float m_boostHoldTime = 0.0f;
    Inputs m_injected;
    bool m_hasInjected = false;
};
