#pragma once
// The records through which height and flow are asked and answered: the query
// fills the surface's base height, every wave adds its share. Callers may
// append their own fields to either vertex layout and pass their stride.
#include "KyAabb.h"
#include "KyVector3.h"

#include <cstdint>

class KyWaterSurface;
class KyWaterWave;

// Float bits 0xFEFFFFFF: no surface under the point.
inline constexpr float kKyNoWaterHeight = -1.7014117e38f;

struct KyWaterPhysicsVertex {
    KyVector3 position;  // in: world point
    KyVector3 velocity;  // out: xy flow, z rate of height change (m/s)
    float height = 0.0f; // out: water height or kKyNoWaterHeight
};

struct KyWaterRenderVertex {
    float x = 0.0f, y = 0.0f;
    float height = 0.0f;  // in: the point's z; out: water height
    float dHdx = 0.0f, dHdy = 0.0f;
    float foam = 0.0f;
};

struct KyWaterSurfaceDataParams {
    int32_t vertCount = 0;
    KyAabb bounds;
    KyVector3 center;
    float radius = 0.0f;
    int32_t excludedWaveCount = 0;
    KyWaterWave* excludedWaves[4] = {};
    KyWaterSurface* surface = nullptr;
    void* verts = nullptr;
    int32_t stride = 0;
    KyWaterSurface** vertSurfaces = nullptr;
    KyWaterSurface* currentSurface = nullptr;
    int32_t renderLayout = 0;
    int32_t filterBySurface = 0;
};
