#pragma once
// Small fakes for the water manager's tests: a wave with a settable extent
// and a scripted tick, the two off-thread readers, a statistics page that
// keeps its lines, and a builder of water-map blobs.
#include "KyWater.h"
#include "KyWaterMap.h"
#include "KyWaterQuery.h"

#include <string>
#include <vector>

class KyTestWave final : public KyWaterWave {
public:
    static constexpr KyTypeRecord kTypeRecord{"KyTestWave", &KyWaterWave::kTypeRecord};
    explicit KyTestWave(uint32_t flags = 0) : KyWaterWave(flags) {}
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    // Like the real classes: done once only the manager holds the wave.
    bool tick(float dt) override {
        steps.push_back(dt);
        return refCount > 1;
    }
    void getSurfaceData(KyWaterSurfaceDataParams&) const override {}
    // A box of half-size h around (x, y) spanning z0..z1, circle of radius r.
    void place(float x, float y, float h, float z0, float z1) {
        boundsMin = {x - h, y - h, z0};
        boundsMax = {x + h, y + h, z1};
        center = {x, y};
        radius = h;
    }
    std::vector<float> steps;
};

struct KyFakeDynamics final : KyWaterDynamicsIF {
    bool stepping = false;
    int syncs = 0;
    bool isStepping() const override { return stepping; }
    void sync() override { ++syncs; }
};

struct KyFakeRenderer final : KyWaterRendererIF {
    bool pending = false;
    int syncs = 0, kicks = 0;
    void kick() override { ++kicks; }
    void sync() override { ++syncs; }
    bool isBuildPending() const override { return pending; }
};

struct KyFakeStatsPage final : KyWaterStatsPageIF {
    std::string name = "Water";
    std::vector<std::string> lines;
    const char* getName() const override { return name.c_str(); }
    void clear() override { lines.clear(); }
    void printLine(const char* text) override { lines.emplace_back(text); }
};

// Width, height and texels row after row, in the blob form the map reads.
inline KyWaterMap makeWaterMap(int32_t w, int32_t h, const std::vector<uint8_t>& texels) {
    const std::vector<uint8_t> blob = KyWaterMap::writeBlob(w, h, texels);
    KyWaterMap map;
    KyWaterMap::readBlob(blob.data(), blob.size(), map);
    return map;
}

inline KyWaterSurfaceDesc surfaceDesc(float x, float y, float z, int32_t log2, float depth = 1.0f,
                                      float height = 1.0f) {
    KyWaterSurfaceDesc d;
    d.position = {x, y, z};
    d.sizeXLog2 = log2;
    d.sizeYLog2 = log2;
    d.maxWaveDepth = depth;
    d.maxWaveHeight = height;
    return d;
}

// One vertex at (x, y) evaluated by the wave alone over a base of 0.
inline KyWaterPhysicsVertex evalWavePhysics(const KyWaterWave& w, float x, float y) {
    KyWaterPhysicsVertex v;
    v.position = {x, y, 0.0f};
    KyWaterSurfaceDataParams p;
    p.vertCount = 1;
    p.verts = &v;
    p.stride = sizeof v;
    w.getSurfaceData(p);
    return v;
}
inline KyWaterRenderVertex evalWaveRender(const KyWaterWave& w, float x, float y) {
    KyWaterRenderVertex v{x, y, 0.0f, 0.0f, 0.0f, 0.0f};
    KyWaterSurfaceDataParams p;
    p.vertCount = 1;
    p.verts = &v;
    p.stride = sizeof v;
    p.renderLayout = 1;
    w.getSurfaceData(p);
    return v;
}
