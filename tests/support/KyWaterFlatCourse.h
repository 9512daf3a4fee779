#pragma once
// The flat course built straight through the water manager (until its level
// entities exist): one 1024 m surface at z 0 with 5 m of wave room either
// way, and a deterministic swell on it, 100 m across and 200 m long, 0.5 m
// high, crests 20 m apart moving along +Y at 5 m/s. Creates and owns the
// manager; tick() steps it like the phase "Water".
#include "KyWater.h"
#include "KyWaterBaseOceanWave.h"
#include "KyWaterDirectionalWave.h"

#include <cmath>
#include <vector>

struct KyWaterFlatCourse {
    static KyWaterSurfaceDesc surfaceDesc() {
        KyWaterSurfaceDesc d;
        d.sizeXLog2 = 10;
        d.sizeYLog2 = 10;
        d.maxWaveDepth = 5.0f;
        d.maxWaveHeight = 5.0f;
        return d;
    }
    // "Max Height" 0.5, "Speed" 5, "Period" 20 over a 100 x 200 rectangle.
    static KyWaterDirectionalWaveDesc swellDesc() {
        KyWaterDirectionalWaveDesc d;
        d.sizeX = 100.0f;
        d.sizeY = 200.0f;
        d.maxHeight = 0.5f;
        d.frequency = 5.0f / 20.0f;
        d.waveNumber = 200.0f * 0.5f / 20.0f;
        d.longitudinalDecayRatio = 0.5f;
        d.lateralDecayRatio = 0.5f;
        return d;
    }

    // The course's ocean: the ocean entity's defaults with "Complexity" 4,
    // "Bin Siz" 100, "Wind Speed" 5 and "Height Multiplier" 0.1, as the data
    // of an infinite ocean entity and as the record that entity makes.
    static constexpr const char* kOceanEntityData =
        R"({"Properties": {"Complexity": "4", "Bin Siz": 100, "Wind Speed": 5, "Height Multiplier": 0.1}})";
    static KyWaterBaseOceanWaveDesc oceanDesc() {
        KyWaterBaseOceanWaveDesc d;
        d.complexity = 4;
        d.worldSize = 100.0f;
        d.gravity = 9.806f;
        d.windSpeed = 5.0f;
        d.directionalPower = 3.0f;
        d.suppressionWaveLength = 0.5f;
        d.heightMultiplier = 0.1f;
        d.foamRate = 0.25f;
        d.foamScale = {10.0f, 10.0f};
        d.foamRange = {0.0f, 0.6f};
        return d;
    }

    // A physics batch over verts whose bounds, centre and radius fit them.
    static KyWaterSurfaceDataParams batchParams(std::vector<KyWaterPhysicsVertex>& verts) {
        KyWaterSurfaceDataParams p;
        p.vertCount = int32_t(verts.size());
        p.verts = verts.data();
        p.stride = sizeof(KyWaterPhysicsVertex);
        p.bounds = KyAabb(verts[0].position, verts[0].position);
        for (const auto& v : verts) p.bounds.add(v.position);
        p.center = (p.bounds.min + p.bounds.max) * 0.5f;
        const KyVector3 half = (p.bounds.max - p.bounds.min) * 0.5f;
        p.radius = std::sqrt(half.x * half.x + half.y * half.y);
        return p;
    }

    KyWaterFlatCourse() {
        water = KyWater::create();
        water->init(false);
        surface = water->createSurface(surfaceDesc(), nullptr);
        swell = water->createDirectionalWave(swellDesc());
    }
    ~KyWaterFlatCourse() {
        if (swell) water->removeWave(swell);
        if (swell) swell->removeRef();
        surface->removeRef();
        water->release();
        water->resetInstance();
        delete water;
    }
    // Leaves the ocean or whatever a test adds as the only moving water.
    void removeSwell() {
        if (!swell) return;
        water->removeWave(swell);
        swell->removeRef();
        swell = nullptr;
    }
    KyWaterFlatCourse(const KyWaterFlatCourse&) = delete;
    KyWaterFlatCourse& operator=(const KyWaterFlatCourse&) = delete;

    KyWater* water = nullptr;
    KyWaterSurface* surface = nullptr;
    KyWaterDirectionalWave* swell = nullptr;  // the course's reference
};
