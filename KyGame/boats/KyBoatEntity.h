#pragma once
// The racing boat: an entity of a level with a dynamic rigid body moved by
// its hull's water forces and its engine's thrust in every physics sub-step,
// driven by exactly one driver chosen by "DriverType". It owns its hull and
// engine, its chase camera, its visible side (KyBoatVisual), its effects
// and the transform animation.
//
// Frame: "Decision" scores the wakes ahead for drafting, runs the driver,
// the hull and engine ticks, the recover, kill-plane and crash rules and
// the transform animation; the physics step (worker thread)
// calls onDynamicsStep and onContact; "DynamicsSync" hands the new pose to
// setWorldTransform on the main thread, where a local human boat's move is
// checked against walls. The physics callbacks touch only the boat's own
// step state and its body.
//
// A boat whose "DriverType" names no driver class this program has is
// refused: it logs why and never enters play. "Human" and "Cinematic" are
// built in; the other driver classes are registered by the layers above.
#include "KyAabb.h"
#include "KyAudioEvent.h"
#include "KyBoatCamera.h"
#include "KyBoatEngine.h"
#include "KyBoatHull.h"
#include "KyColor.h"
#include "KyBoatPfxController.h"
#include "KyBoatTransformAnim.h"
#include "KyDynamicsStepCallback.h"
#include "KyHook.h"
#include "KyMatrix.h"
#include "KyRigidBodyContactCallback.h"
#include "KyTransformEntity.h"
#include "KyVector3.h"

#include <LinearMath/btMotionState.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

class KyBoatDriver;
class KyBoatRecorderLink;
class KyBoatVisual;
class KyDriverEntity;
class KyEntity;
class KyInstigatorComponent;
class KyJsonContainer;
class KyParams;
class KyRigidBody;
class btBoxShape;
class btCompoundShape;
class btSphereShape;

// The controls every driver writes each decision tick.
struct KyBoatControls {
    float throttle = 0.0f;  // [-1, 1], negative reverses
    float steering = 0.0f;  // [-1, 1], positive turns right
    bool boost = false;
    bool recover = false;
};

// What the race rules tell the boat; written by their owner before the
// boat's decision tick.
struct KyBoatRaceState {
    int32_t disableCount = 0;  // > 0: controls read 0, no boost, no recovery, anchor holds
    bool racer = false;
    bool solo = false;
    bool finished = false;
    int32_t lap = 0;
    int32_t place = 0;       // 1 = leading
    int32_t rank = 0;        // standing in a split-screen series (1 = leading)
    bool dnf = false;        // did not finish
    int32_t points = 0;      // points after the race (split-screen and online series)
    // Best place of earlier runs of this event (0 when none is recorded).
    int32_t previousPlace = 0;
    int32_t racerCount = 1;  // racing boats in the event
    double raceTime = 0.0;   // s, stops at the finish
    float bestLapTime = 0.0f;  // s
    double lapTime = 0.0;      // s of the lap in progress
    int32_t gameTimer = -1;    // whole s of a timed game's countdown; -1: none
    int32_t eliminationCount = 0;  // boats still racing in an elimination
    int32_t gateCount = 0;     // slalom gates not yet passed or missed
    int32_t gatesMissed = 0;
};

// Section "Boat" of the constants database, speeds already in m/s.
struct KyBoatConstants {
    float killPlane = -100.0f;
    float beachedSpeedThreshold = 10.0f;    // mph
    float beachedTimeInAirThreshold = 10.0f;
    float crashSpeed = 50.0f * 0.44704f;    // m/s
    float boostStartSpeedFactor = 1.0f;
    float humanAiCollisionAdvantage = 1.0f;
    float anchorSpringCoefficient = 1.0f;
    float finishedDampingCoefficient = 1.0f;
    int32_t numBoatStatLevels = 2;          // section "Game"
    // Event names ("" plays nothing).
    std::string boostPadSfx, transformOpenSfx, transformCloseSfx;

    // Absent keys keep their values. `constantDB` is the whole database.
    void read(const KyJsonContainer& constantDB);
};

class KyBoatEntity : public KyTransformEntity,
                     public btMotionState,
                     public KyDynamicsStepCallback,
                     public KyRigidBodyContactCallback {
public:
    static const KyTypeRecord kTypeRecord;
    static constexpr uint16_t kAllGroups = 0xFFFF;
    static constexpr uint16_t kGhostMask = 0xFFEF;  // passes through other boats
    static constexpr uint32_t kBodyFlags = 24;      // explosions send "OnExplosion" and push
    static constexpr float kContinuousMotion = 0.1f;  // m of closing motion in a sub-step
    static constexpr float kMaxBoostEnergy = 8.0f;
    static constexpr float kGhostTime = 3.0f;
    static constexpr float kMphToMs = 0.44704f;
    static constexpr float kMsToMph = 2.2369363f;
    static constexpr float kHpToW = 745.6999f;

    // Where a lost boat goes back on the course: a point on the centre line
    // nearest `position` and the course direction there, for the boat's lap
    // and checkpoint index; false when the course has no sector for it.
    // Installed by the layer that owns the track.
    struct Hooks {
        KyHook<bool(const KyVector3& position, int32_t lap, int32_t checkpointIndex, KyVector3& point,
                    KyVector3& direction)>
            findRecoveryPose{"KyBoatEntity.findRecoveryPose"};
        // Whether the position lies in an out-of-bounds volume, and then
        // the seconds a boat may stay there (written only when true).
        KyHook<bool(const KyVector3& position, float& recoverTime)> isOutOfBounds{"KyBoatEntity.isOutOfBounds"};
        // Told when the boat enters and leaves play (the boats' registry).
        KyHook<void(KyBoatEntity& boat)> enteredPlay{"KyBoatEntity.enteredPlay"};
        KyHook<void(KyBoatEntity& boat)> leftPlay{"KyBoatEntity.leftPlay"};
        // The starting-grid slot nearest the position (the time-trial slot
        // first, then the standard ones); null without slots.
        KyHook<KyEntity*(const KyVector3& position)> findNearestGridPosition{"KyBoatEntity.findNearestGridPosition"};
        // The decal name and three colours of a skin; false for an unknown
        // skin (the boat's own paint then holds).
        KyHook<bool(const std::string& skin, std::string& decalName, KyColor (&colors)[3])> getSkinColors{
            "KyBoatEntity.getSkinColors"};
        // Droplets for the lens of the camera following the boat (a blast
        // nearby); nothing when no viewport follows it.
        KyHook<void(const KyBoatEntity& boat, float amount)> addLensDroplets{"KyBoatEntity.addLensDroplets"};
    };
    static Hooks& hooks();

    // Reads the constants database when the asset factory has it.
    KyBoatEntity();
    ~KyBoatEntity() override;

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    // Entity lifecycle: the driver, the data and the body pose after load;
    // entering and leaving play with post-load and pre-release.
    void onLoad(const KyFastContainer& data) override;
    void onPostLoad() override;
    void onPreRelease() override;
    // Loads the properties from creation data ({"DriverType": ...}) and then
    // does what onLoad does (boats made by code rather than by a level).
    void loadProperties(const KyJsonContainer& properties);

    // Creates the driver named by "DriverType"; false (logged, no driver)
    // when it names no driver class.
    bool createDriver();
    KyBoatDriver* getDriver() const { return m_driver.get(); }
    // The driver as a character (model, ragdoll); null for drivers that
    // are none.
    KyDriverEntity* getDriverEntity() const { return m_driverEntity; }
    // Driver classes of the layers above, by "DriverType" name; a null
    // factory removes the name. "Human" stays the built-in stand-in unless
    // a factory is registered for it.
    using DriverFactory = std::unique_ptr<KyBoatDriver> (*)(KyBoatEntity& boat);
    static void registerDriverType(const std::string& type, DriverFactory factory);
    void setDriver(std::unique_ptr<KyBoatDriver> driver);
    // From the asset factory's "BoatDB"; nothing without one.
    void reloadData();
    // The same from a BoatDB already read ("Default" first, then "Boat").
    void reloadData(const KyJsonContainer& boatDB);

    // Enter and leave play; nothing when refused or already there.
    void enterPlay();
    void leavePlay();
    bool isInPlay() const { return m_inPlay; }
    void addToWorld();
    void removeFromWorld();
    bool isInWorld() const { return m_inWorld; }

    virtual void tickDecision(float dt);
    virtual void recover();
    // Teleport: onto the water at (x, y) when there is water there.
    void placeAt(const KyVector3& position, const KyVector3& eulerAngles, bool ghost, bool resetInstigator);
    // Out of play for good (eliminations, scripts): no sound, out of the
    // world; it still ticks until released.
    void hide();
    bool isHidden() const { return m_hidden; }
    // The reward of a perfect start: a kick along the bow.
    void applyBoostStart();
    // Tells the nearest starting-grid slot "OnBoostStart" (entity parameter:
    // this boat); nothing without slots.
    void notifyBoostStart();
    // The "BoostPadSfx" for a local human's boat (drivers over a boost pad).
    void playBoostPadSound();
    bool hasBoostPadSound() const { return m_boostPadSound.getInstance() != nullptr; }
    // The paint: a skin's decal and colours over the boat's own, on the
    // hull's and the driver's models.
    void applyPaint();
    // The effective decal name and colours (the skin's when it has one).
    const std::string& getPaintDecalName() const { return m_paintDecal; }
    const KyColor& getPaintColor(int i) const { return m_paint[i]; }
    // The entity's transform set from outside (editor, games): body follows,
    // velocities 0, the anchor moves with it while anchored.
    void onTransformChanged();
    void setModelTransform(const KyMatrix& transform);

    // Effective controls.
    float getThrottle() const;
    float getSteering() const;
    // m/s and W.
    float getMaxSpeed(bool withExtras) const;
    float getMaxPower(bool withExtras) const;
    virtual bool isBoosting() const { return m_boosting; }
    virtual float getBoostEnergy() const { return m_boostEnergy; }
    void setBoostEnergy(float value) { m_boostEnergy = value; }
    void addBoostEnergy(float amount);

    // btMotionState (the body's pose is the model pose moved by the body
    // centre). setWorldTransform runs in "DynamicsSync" on the main thread.
    void getWorldTransform(btTransform& worldTransform) const override;
    void setWorldTransform(const btTransform& worldTransform) override;
    // KyDynamicsStepCallback (physics thread).
    void onDynamicsStep(float fixedStep) override;
    // KyRigidBodyContactCallback (physics thread); always true.
    bool onContact(KyContactInfo& contact) override;

    // --- Read by the parts, drivers and games
    KyRigidBody& getBody() const { return *m_body; }
    const KyMatrix& getModelTransform() const;
    KyVector3 getBodyCentre() const { return m_bodyCentre; }
    const KyAabb& getCollisionBox() const { return m_collisionBox; }
    float getMass() const { return m_mass; }
    KyBoatHull& getHull() { return m_hull; }
    const KyBoatHull& getHull() const { return m_hull; }
    KyBoatEngine& getEngine() { return m_engine; }
    const KyBoatEngine& getEngine() const { return m_engine; }
    // Particle effects: started with play; ticked and drawn by the build tick.
    KyBoatPfxController& getPfx() { return m_pfx; }
    bool isRefused() const { return m_refused; }
    bool isLocalHuman() const { return localHuman; }
    bool isCrashPending() const { return m_crashPending; }
    // The next decision tick crashes the boat (its driver's ragdoll).
    void requestCrash() { m_crashPending = true; }
    bool isCrashed() const { return m_crashed; }
    bool isBeached() const { return m_beached; }
    bool isOutOfBounds() const { return m_outOfBounds; }
    float getOutOfBoundsTime() const { return m_outOfBoundsTime; }
    bool isGhosted() const { return m_ghosted; }
    // Ghosted and in the invisible tenth of its blink.
    bool isBlinkHidden() const { return m_ghosted && m_blink; }
    KyBoatCamera& getCamera() { return m_camera; }
    const KyBoatCamera& getCamera() const { return m_camera; }
    KyBoatVisual& getVisual() const { return *m_visual; }
    // The boat's presence for trigger volumes, enabled while it plays.
    KyInstigatorComponent& getInstigator() const { return *m_instigator; }
    // The instigator kinds of this boat: "Any Boat"; "Nuisance Boat" for a
    // police driver, else "Any Competitor" (and "Local Competitor" for a
    // local driver); "Any Racer" (and "Local Racer") for a racer.
    uint32_t computeInstigatorMask() const;
    float getGhostTime() const { return m_ghostTime; }
    bool isAnchored() const { return m_anchored; }
    float getSpeed() const { return m_speed; }
    // Metres travelled since play began and the longest jump (m) so far.
    double getDistanceTravelled() const { return m_distance; }
    float getLongestJump() const { return m_longestJump; }
    float getAirTime() const { return m_airTime; }
    float getWaterTime() const { return m_waterTime; }
    // Seconds at full boost: 0 below it, growing by the step while full.
    virtual float getFullEnergyTime() const { return m_fullEnergyTime; }
    bool isLaunched() const { return m_launch; }
    // Whether the boat has touched anything since it last left the water.
    bool hasAirborneContact() const { return m_airborneContact; }
    KyBoatTransformAnim& getTransformAnim() { return m_transform; }
    float getTransformTime() const { return m_transformTime; }
    // The draft score of the wakes ahead, before "DraftingAbility"; 0 unless
    // a racer on the water moving (public for the benchmarks and tests).
    float findBestWake() const;
    // The same from the body's velocity and its horizontal length, as the
    // decision tick has them.
    float findBestWake(const btVector3& velocity, float horizontalSpeed) const;
    KyVector3 getLaunchUp() const { return m_launchUp; }

    // --- Written directly by their owners
    KyBoatControls controls;
    KyBoatRaceState race;
    KyBoatConstants constants;
    bool localHuman = false;
    float accelerationModifier = 0.0f, topSpeedModifier = 0.0f;
    float tractionModifier = 0.0f, powerSlideModifier = 0.0f;
    float draftValue = 0.0f;
    // Set during the physics step by contacts with launch and crash
    // surfaces, read by the next decision tick.
    std::atomic<bool> contactFlag{false};
    // Set by a grind rail during the physics step while it holds the boat:
    // the rail frame (Y along the boat's motion) and the rail's half
    // extents. The decision tick clears the flag; drivers read the frame
    // while it is set.
    std::atomic<bool> onRail{false};
    KyMatrix railFrame;
    KyVector3 railScale{1.0f, 1.0f, 1.0f};
    // Written by the driver: the stunt score earned, the camera's tilt (rad)
    // and reverse view, and the HUD's wrong-way, out-of-bounds and
    // recover-prompt fade levels in [0, 1].
    int32_t stuntScore = 0;
    float cameraTilt = 0.0f;
    bool reverseCamera = false;
    float hudWrongWayLevel = 0.0f, hudOutOfBoundsLevel = 0.0f, hudRecoverLevel = 0.0f;

    // --- Properties
    std::string driverType = "AI";
    std::string boatName = "Default";
    std::string driverName = "Default";
    std::string opponentName;  // the "Opponents" row an AI boat was made from
    int32_t statLevel = 0;
    float statAccel = 0.0f, statSpeed = 0.0f, statHandling = 0.0f, statBoost = 0.0f;
    float boostStartAbility = 1.0f, draftingAbility = 1.0f;
    // Paint as recorded into ghosts ("DecalName", "DecalNumber", "Color1".."Color3");
    // "Skin", when not empty, overrides the decal name and colours.
    std::string decalName = "Chicken";
    int32_t decalNumber = 99;
    KyColor paintColors[3] = {{0, 0, 0, 255}, {0, 0, 0, 255}, {0, 0, 0, 255}};
    std::string skin;
    std::string displayName;  // shown for the boat
    std::string netGameId;    // the player's identity in an online race
    // The running recording of this boat, if any; set and cleared by it.
    KyBoatRecorderLink* recorder = nullptr;
    float stuntBoostAbility = 0.0f;
    bool ownAllStunts = false;

private:
    void applyBoatData(const KyJsonContainer& entry);
    void tickView(float dt);
    void rebuildShape();
    void applyAnchorSpring();
    void applyFinishedDamping();
    void releaseShapes();
    void onExplosion(const KyParams& params);
    void tickTransform(float dt);

    std::unique_ptr<KyRigidBody> m_body;
    btCompoundShape* m_compound = nullptr;
    btBoxShape* m_box = nullptr;
    btSphereShape* m_sphere = nullptr;
    std::unique_ptr<KyBoatDriver> m_driver;
    KyDriverEntity* m_driverEntity = nullptr;  // m_driver when it is one
    KyBoatCamera m_camera;
    std::unique_ptr<KyBoatVisual> m_visual;
    KyBoatHull m_hull;
    KyBoatEngine m_engine;
    KyBoatPfxController m_pfx{*this};
    KyInstigatorComponent* m_instigator = nullptr;  // owned by the entity

    KyAabb m_collisionBox;
    KyVector3 m_sphereOffset;
    float m_sphereRadius = 0.0f;
    std::string m_surfaceType;
    float m_mass = 500.0f;
    float m_inertiaFactor = 1.0f;
    KyVector3 m_bodyCentre;

    bool m_refused = false;
    bool m_inPlay = false;
    bool m_inWorld = false;
    float m_speed = 0.0f;
    double m_distance = 0.0;
    float m_airTime = 0.0f, m_waterTime = 0.0f, m_maxAirTime = 0.0f;
    float m_jump = 0.0f, m_longestJump = 0.0f;
    bool m_airborneContact = false;
    bool m_beached = false;
    bool m_outOfBounds = false;
    float m_outOfBoundsDelay = 0.0f, m_outOfBoundsTime = 0.0f;
    bool m_hidden = false;
    float m_boostEnergy = 0.0f;
    bool m_boosting = false;
    float m_fullEnergyTime = 0.0f;
    std::atomic<bool> m_crashPending{false};
    bool m_crashed = false;
    bool m_anchored = true;
    KyVector3 m_anchorPosition, m_anchorRotation;
    bool m_ghosted = false;
    float m_ghostTime = 0.0f;
    bool m_blink = false;
    bool m_launch = false;  // physics thread during the step
    KyVector3 m_launchUp{0.0f, 0.0f, 1.0f};
    float m_steeringBias = 0.0f;
    float m_transformTime = 1.0f;
    std::string m_transformAnimation;
    KyBoatTransformAnim m_transform;
    KyAudioEvent m_boostPadSound;
    std::string m_paintDecal = "Chicken";
    KyColor m_paint[3] = {{0, 0, 0, 255}, {0, 0, 0, 255}, {0, 0, 0, 255}};
};
