#pragma once
// The chase camera every boat owns: once per decision tick it places eye,
// target and up in one of three views (chase behind the boat, reverse from
// the boat's stern looking back, crash following the driver's ragdoll),
// shakes, keeps clear of the static world with three short rays, and
// updates its view, blended settings and projection. The viewport of the
// boat's player shows it.
//
// The camera reads its boat through Subject, filled by the boat from the
// copies it takes in its decision tick, so nothing here reads the body while
// a physics step runs. The rays run in "Decision", while the world is idle.
// Main thread only.
#include "KyCamera.h"
#include "KyHook.h"
#include "KyMatrix.h"
#include "KyVector3.h"

class KyJsonContainer;

class KyBoatCamera : public KyCamera {
public:
    struct Settings {
        float targetWorldZOffset = 1.5f;  // m above the body centre
        float idealDistance = 4.5f;       // m from the look-at point
        float idealPitch = -10.0f;        // degrees; negative looks down
        float lagDistance = 4.0f;         // m at maximum speed
        float maxRollAngle = 3.0f;        // degrees
        float rollPeriod = 10.0f;         // s per half sway; > 0
        KyVector3 reverseCamOffset{0.0f, 2.0f, 2.0f};  // model space
    };

    // What the camera follows this tick.
    struct Subject {
        KyMatrix model;           // rows right, forward, up, position
        KyVector3 bodyCentre;     // world
        KyVector3 velocity;       // the body's linear velocity
        float maxSpeed = 0.0f;    // m/s, without extras
        bool localHuman = false;  // measures the eye's submersion
        bool ragdollActive = false;
        KyVector3 ragdollTarget;  // the ragdoll's camera-target body
        KyVector3 ragdollVelocity;
    };

    // The game's vertical field of view (radians) and this boat's viewport
    // aspect; installed by the wiring. Without it: 60 degrees, 16:9.
    struct Hooks {
        KyHook<void(const void* boat, float& fovV, float& aspect)> projection{"KyBoatCamera.projection"};
    };
    static Hooks& hooks();

    KyBoatCamera() = default;

    // The "Camera" object of a BoatDB entry; absent keys keep their values.
    // A "Roll Period" not above 0 (or not finite) is refused with a log line
    // and the previous period kept.
    void load(const KyJsonContainer& camera);
    const Settings& getSettings() const { return m_settings; }

    // `boat` identifies the boat to the projection hook.
    void tick(float dt, const Subject& subject, const void* boat = nullptr);
    // The next chase tick places the camera straight behind without lag.
    void snap() { m_snap = true; }
    bool isSnapping() const { return m_snap; }
    // tilt: extra roll in quarter turns; reverse: the reverse view.
    void setControl(float tilt, bool reverse) {
        m_tilt = tilt;
        m_reverse = reverse;
    }
    // Accepted when no shake runs or the magnitude exceeds the running one.
    void shake(float magnitude, float duration, float falloffTime, float frequency);

    float getSubmersion() const { return m_submersion; }
    float getShakeRemaining() const { return m_shakeRemaining; }
    float getShakeMagnitude() const { return m_shakeMagnitude; }
    const KyVector3& getAnchor() const { return m_anchor; }
    const KyVector3& getLastEye() const { return m_lastEye; }
    float getRollPhase() const { return m_rollPhase; }

    // Keeps the eye out of the static world: one ray behind the eye, one to
    // each side (right first). Public for the tests.
    static KyVector3 avoidCollision(const KyVector3& eye, const KyVector3& target);

private:
    struct View {
        KyVector3 eye, target, up;
    };
    View chaseView(float dt, const Subject& s);
    View reverseView(const Subject& s) const;
    View crashView(float dt, const Subject& s);
    KyVector3 anchorAround(const KyVector3& target, float bearing) const;
    KyVector3 trailingEye(float dt, const KyVector3& velocity, float maxSpeed);
    static KyVector3 upFor(const KyVector3& eye, const KyVector3& target, float roll);
    static float waterHeightAt(const KyVector3& point);

    Settings m_settings;
    KyVector3 m_anchor;
    KyVector3 m_lastEye;
    bool m_snap = true;
    float m_tilt = 0.0f;
    bool m_reverse = false;
    float m_rollPhase = 0.0f;
    KyVector3 m_laggedVelocity;
    float m_shakeMagnitude = 0.0f;
    float m_shakeRemaining = 0.0f;
    float m_shakeFalloff = 0.0f;
    float m_shakeFrequency = 1.0f;
    KyVector3 m_shakeDirection{0.0f, 0.0f, 1.0f};
    float m_submersion = 0.0f;
};
