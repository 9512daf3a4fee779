#pragma once
// The seat of a boat: writes the boat's controls every decision tick and
// answers what kind of driver it is. The boat owns exactly one; the driver
// classes derive from this. The hooks without a body are left to drivers
// that need them (ragdoll, stunts, rumble). tickBounce and rumbleCollision
// run on the physics thread during the step; everything else on the main
// thread.
#include <cstdint>

struct KyMatrix;
struct KyStunt;

class KyBoatEntity;

class KyBoatDriver {
public:
    explicit KyBoatDriver(KyBoatEntity& boat) : m_boat(boat) {}
    virtual ~KyBoatDriver() = default;
    KyBoatDriver(const KyBoatDriver&) = delete;
    KyBoatDriver& operator=(const KyBoatDriver&) = delete;

    // Writes throttle, steering, boost and the recover request.
    virtual void tick(float dt) = 0;

    virtual bool isHuman() const { return false; }
    virtual bool isLocal() const { return false; }
    virtual bool isAi() const { return false; }
    virtual bool isRemote() const { return false; }
    virtual bool isNuisance() const { return false; }
    // A driver played by a cinematic: the boat takes no part in races.
    virtual bool isCinematic() const { return false; }
    virtual bool isMuted() const { return false; }
    virtual bool isRagdollActive() const { return false; }
    virtual bool isStuntRunning() const { return false; }
    // The boost the stunt in progress would grant when it lands; 0 outside
    // a stunt.
    virtual float getStuntBoost() const { return 0.0f; }
    // Starts the driver's effect set named `name` followed by `number`
    // ("Stunt1"); nothing for drivers without effects.
    virtual void startStuntEffects(const char* /*name*/, int32_t /*number*/) {}
    // The stunt the driver holds (running, or just finished while
    // "OnStuntFinished" is handled); null for drivers without stunts.
    virtual const KyStunt* getCurrentStunt() const { return nullptr; }
    // Whether the boat touched anything during that stunt (what it had
    // touched since leaving the water when the stunt began included).
    virtual bool hasStuntContact() const { return false; }
    // -1: any checkpoint.
    virtual int32_t getCheckpointIndex() const { return -1; }
    // Steering shown by the turn animation, in [-1, 1].
    virtual float getAnimSteering() const { return 0.0f; }
    // While the current stunt detaches the driver: its detached-driver
    // matrix, and true (recorded into ghosts).
    virtual bool getDetachedStuntMatrix(KyMatrix& /*matrix*/) const { return false; }

    virtual void startRagdoll() {}
    virtual void onRecovered() {}
    virtual void tickBounce(float /*fixedStep*/) {}
    virtual void rumbleCollision(float /*impact*/) {}
    virtual void rumbleSplash(float /*amount*/) {}
    virtual void rumbleExplosion(float /*amount*/) {}

    KyBoatEntity& getBoat() const { return m_boat; }

protected:
    KyBoatEntity& m_boat;
};
