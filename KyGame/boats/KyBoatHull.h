#pragma once
// The boat's contact with the water: every physics sub-step it floats the
// hull mesh through a fluids object and adds skin friction, water damping,
// the keel, stability, the banking orientation spring, airborne control and
// the steering yaw (or the capsize and launch cases), and limits the water's
// push on hard landings. Every decision tick it times capsizes, plays the
// splashes and leaves the boat's wakes in the water.
//
// step runs on the physics thread and writes the water results that the
// next decision tick reads; everything else runs on the main thread.
#include "KyAudioEvent.h"
#include "KyDynamicsFluidsGravity.h"
#include "KyFluidsObject.h"
#include "KyVector3.h"

#include <atomic>
#include <string>

class KyBoatEntity;
class KyFluidsMeshAsset;
class KyJsonContainer;
class KyWater;
class KyWaterFlatWakeWave;
class KyWaterWakeWave;

class KyBoatHull {
public:
    static constexpr float kRightingDelay = 0.0f;  // s
    static constexpr float kRightingRate = 360.0f; // degrees / s²
    // Droplets a big splash puts on the lens of the camera following the boat.
    static constexpr float kBigSplashLensDroplets = 256.0f;

    struct Settings {
        std::string fluidsMeshAsset;
        KyVector3 fluidsMeshOffset;
        KyVector3 hydrodynamicCenter;
        KyVector3 stability;
        float waterDragDensity = 1000.0f;
        float waterBuoyancyDensity = 1000.0f;
        float airDensity = 1.23f;
        float linVelSpeed0 = 1.0f, linVelFactor0 = 1.0f;  // speeds in mph
        float linVelSpeed1 = 1.0f, linVelFactor1 = 1.0f;
        float latSkinFriction = 0.0f;
        float longSkinFriction = 0.0f;
        float waterDamping = 0.0f;
        float orientationSpring = 0.0f;
        float orientationDamping = 0.0f;
        float airborneControl = 0.0f;
        float steeringSpeed = 0.0f;  // degrees / s at full steering
        float wakeMagnitude = 1.0f;
        float wakeRangeStartRatio = 0.2f;
        float wakeRangeDecayRatio = 0.8f;
        float bounceThreshold = 0.0f;  // m³
        std::string bigSplashPfx;
        float powerSlide = 0.0f;
    };

    explicit KyBoatHull(KyBoatEntity& boat);
    ~KyBoatHull();
    KyBoatHull(const KyBoatHull&) = delete;
    KyBoatHull& operator=(const KyBoatHull&) = delete;

    // The object "Hull" of a BoatDB entry; absent keys keep their values.
    void load(const KyJsonContainer& data);
    // After the boat's data is applied: the fluids mesh by name.
    void init();
    // A mesh the caller keeps alive (tools and tests).
    void useFluidsMesh(const KyFluidsMeshAsset& mesh);
    void step(float h);
    void tick(float dt);
    // Lets go of the wakes (teleports); the water keeps them until they die.
    void dropWakes();
    // Seconds a wake segment runs before the next one starts: 0.25 at the
    // water's detail 1, longer at lower detail (as KyWater::heldDetail takes it).
    static float wakeRenewAge(const KyWater& water);

    const Settings& getSettings() const { return m_settings; }
    Settings& getSettings() { return m_settings; }
    const KyFluidsObject& getFluids() const { return m_fluids; }
    // The wake segment running now (full or, with the water's wakes off, flat).
    const KyWaterWakeWave* getWake() const { return m_wake; }
    const KyWaterFlatWakeWave* getFlatWake() const { return m_flatWake; }

    // Raised by a ramp's top-surface contact (physics thread) and by
    // scripts; an AI driver in the air then tries a stunt off the ramp.
    // The step clears it once the hull is back on the water.
    std::atomic<bool> rampJump{false};

    // --- Results of the last sub-step
    bool touchingWater = false;
    float submergedVolume = 0.0f;
    float submergedFraction = 0.0f;
    float lowestClearance = 3.4028235e38f;
    KyVector3 waterNormal{0.0f, 0.0f, 1.0f};
    float capsizeTime = 0.0f;
    float bigSplashRequest = 0.0f;

private:
    // The steps of step: the water's forces, the handling (launched,
    // righting or seated) and the landing, which applies what they gathered.
    struct StepState;
    void applyWater(StepState& st);
    void applyLaunchedAttitude(StepState& st) const;
    void applyRighting(StepState& st) const;
    void applyHandling(StepState& st) const;
    void applyLanding(StepState& st, float h);
    void renewWakes();
    // "Big Splash Pfx" through the particle manager at the boat, facing and
    // carried by its horizontal velocity; nothing when it cannot be made.
    void startBigSplashEffect(const KyVector3& position, const KyVector3& velocity) const;

    KyBoatEntity& m_boat;
    Settings m_settings;
    KyFluidsObject m_fluids;
    KyDynamicsFluidsGravity m_gravity;
    float m_previousSubmergedVolume = 3.4028235e38f;
    KyWaterWakeWave* m_wake = nullptr;          // one reference each
    KyWaterWakeWave* m_previousWake = nullptr;
    KyWaterFlatWakeWave* m_flatWake = nullptr;
    KyAudioEvent m_splashSound;
    KyAudioEvent m_bigSplashSound;
};
