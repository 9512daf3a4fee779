#pragma once
// The white water peeling off a boat's bow: a process of quad patterns that,
// while its boat is in the water and moving, spawns particles at random
// points of an outline around the front of the hull and throws them outward
// along the water and upward, faster the faster the boat goes. The boat and
// the outline come from the owner through KyPfxEmitBoatHullInstance::
// attachToBoat. Angles are degrees in data.
#include "KyColor.h"
#include "KyPfxProcess.h"
#include "KyPfxRange.h"

class KyPfxEmitBoatHull final : public KyPfxProcess {
public:
    static const KyTypeRecord kTypeRecord;

    struct Params {
        int numSegmentsPerSide = 3;
        float shapeStartAngle = 0.0f;  // degrees
        float shapeEndAngle = 75.0f;   // degrees
        KyPfxRange lifespan{1.0f, 1.0f};
        KyPfxRange scale{1.0f, 1.0f};
        KyPfxRange rotation{0.0f, 0.0f};         // radians
        KyPfxRange angularVelocity{0.0f, 0.0f};  // radians per second
        float minSpawnBoatSpeed = 0.0f;   // m/s: below it nothing is emitted
        float maxSpawnBoatSpeed = 40.0f;  // m/s: the full rate from here
        float maxSpawnPerSecond = 100.0f;
        KyColor diffuseColor{255, 255, 255, 255};
        float lateralVelocityMultiplier = 1.0f;
        float verticalVelocityMultiplier = 1.0f;
        KyPfxRange directionalStretch{0.0f, 0.0f};
        float spawnDistance = 200.0f;  // m from the nearest viewport camera
    };

    KyPfxEmitBoatHull();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    size_t getInstanceSize() const override;
    KyPfxProcessInstance* constructInstance(void* memory) const override;

    static KyPfxProcess* create() { return new KyPfxEmitBoatHull(); }

    const Params& getParams() const { return m_params; }

private:
    Params m_params;
};
