#pragma once
// A running fountain. Each tick adds rate dt to the particles owed and emits
// one step per owed particle while that is above 0; particles due while no
// viewport camera is within "Spawn Distance", while the pattern refuses
// particles or while the system is stopping are lost, not postponed. The
// three factors are the owner's run-time controls; start keeps them.
#include "KyPfxProcessInstance.h"

class KyPfxEmitFountain;
struct KyPfxParticle;

class KyPfxEmitFountainInstance : public KyPfxProcessInstance {
public:
    // Particles owed in one tick are capped at this many: no pool holds more,
    // and the count stays exact in a float.
    static constexpr float kMaxOwed = 16384.0f;

    // Spawned count and owed particles back to 0.
    void start() override;
    void tick(float dt, bool ui) override;
    // Fills in the member's extras of a particle the tick has just set up.
    virtual void initParticle(KyPfxParticle& particle) = 0;

    const KyPfxEmitFountain& getFountain() const;
    int getSpawnedCount() const { return m_spawnedCount; }
    float getSpawnAccumulator() const { return m_accumulator; }

    // Multiplies "Max Spawn Count" (rounded half away from zero).
    float spawnCountFactor = 1.0f;
    // Multiplies "Spawn Per Second".
    float spawnRateFactor = 1.0f;
    // Multiplies the alpha of every new particle.
    float alphaFactor = 1.0f;

protected:
    // The common part of one emission: lifespan, colour, scale, position and
    // velocity drawn in that order, placed by the system for "World", the
    // member's extras, the water height when asked. `age` is the part of the
    // tick since the particle was due.
    void setUpParticle(KyPfxParticle& p, float age);
    // True when some viewport camera is nearer than "Spawn Distance".
    bool cameraInRange() const;
    // For members that run an emission loop of their own.
    float& spawnAccumulator() { return m_accumulator; }
    void countSpawned() { ++m_spawnedCount; }

private:
    int m_spawnedCount = 0;
    float m_accumulator = 0.0f;
};
