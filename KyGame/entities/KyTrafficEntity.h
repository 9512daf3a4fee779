#pragma once
// Ambient traffic: vehicles without bodies driving at "Vehicle Speed" along
// a cubic spline through the world positions of this entity's
// KyTrafficNodeEntity children, over the cumulative distance between them.
// Up to four vehicle types ("TrafficDB" entries) are drawn by weight. All
// vehicles (at most kMaxVehicles) are made once per rebuild and recycled
// between the free pool (last in, first out) and the active list, so
// spawning and retiring allocate nothing. New vehicles enter at distance 0
// at the front of the active list; the back one leaves once its distance
// reaches the path's length. Random numbers come from the engine's shared
// generator. Main thread only.
#include "KyCubicPosSpline.h"
#include "KyEntity.h"
#include "KyMatrix.h"
#include "KyTrafficModel.h"
#include "KyVector3.h"

#include <array>
#include <deque>
#include <memory>
#include <string>
#include <vector>

class Ky3dDrawComponent;
class Ky3dLayoutComponent;
class KyTrafficModelSet;
struct Ky3dLayoutDrawParams;
struct KyGfxDrawParams;

class KyTrafficEntity : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;
    static constexpr int32_t kMaxVehicles = 64;
    static constexpr int32_t kTypeSlots = 4;
    static constexpr float kEpsilon = 1.1920929e-7f;  // 2^-23
    static constexpr float kMphToMetresPerSecond = 0.44704f;

    struct Vehicle {
        KyTrafficModel model;
        std::unique_ptr<Ky3dDrawComponent> draw;
        float distance = 0.0f;
        int32_t slot = -1;
        bool placed = false;  // bounds moved and shown since it was taken
        // Radius round the vehicle's origin that holds its type's box
        // whichever way it faces (0 for a type without one).
        float reach = 0.0f;
        // Where the spline put it at the last tick, and which way it moved.
        KyVector3 position, velocity;

        // Forward (Y) along the velocity with Z up, at the position; built
        // the first time it is asked for after a tick (most ticks draw
        // few of the vehicles, or none).
        const KyMatrix& getMatrix();

    private:
        friend class KyTrafficEntity;
        KyMatrix m_matrix;
        bool m_framed = false;
    };
    struct PathPoint {
        KyVector3 position;
        float distance;
    };

    KyTrafficEntity();
    ~KyTrafficEntity() override;
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    void onLoadFinished() override;
    void onPostLoad() override;
    void onPreRelease() override;
    void onGameInitialize() override;
    void onGameRelease() override;

    // Releases every vehicle and type, loads the used types and makes
    // min("Vehicle Count", 64) free vehicles.
    void buildPool();
    // The path from the node children and its spline (unbuilt below two points).
    void buildPath();
    // Fills the path from distance 0 at random spacing while vehicles are free.
    void populate();
    // Watcher of "Rebuild", "Vehicle Count" and the type properties.
    void rebuild();
    // "Decision" phase, frame step `dt` in seconds.
    void tickDecision(float dt);
    // The type slot a draw g in [0, sum of used weights) picks.
    int32_t pickSlot(float g) const;
    void drawLayout(const Ky3dLayoutDrawParams& params);

    const std::vector<PathPoint>& getPath() const { return m_path; }
    const KyCubicPosSpline& getSpline() const { return m_spline; }
    float getTotalLength() const { return m_path.empty() ? 0.0f : m_path.back().distance; }
    const std::deque<Vehicle*>& getActive() const { return m_active; }
    const std::vector<Vehicle*>& getFree() const { return m_free; }
    const std::vector<std::unique_ptr<Vehicle>>& getVehicles() const { return m_vehicles; }
    KyTrafficModelSet* getTypeSet(int32_t slot) const { return m_types[size_t(slot)].get(); }
    float getSpawnTimer() const { return m_spawnTimer; }
    Ky3dDrawComponent* getDrawComponent() const { return m_draw; }

    bool rebuildFlag = false;
    float vehicleSpeed = 25.0f;  // mph
    int32_t vehicleCount = 1;
    float minSpawnDist = 40.0f;  // metres
    float maxSpawnDist = 100.0f;
    std::array<std::string, kTypeSlots> typeNames;
    std::array<float, kTypeSlots> typeWeights{{1.0f, 1.0f, 1.0f, 1.0f}};

private:
    Vehicle* takeVehicle(float distance);
    float spawnDelay() const;
    void releaseVehicles();
    void registerTick();
    void unregisterTick();
    void placeVehicle(Vehicle& v);

    Ky3dLayoutComponent* m_layout;
    Ky3dDrawComponent* m_draw;
    std::vector<PathPoint> m_path;
    KyCubicPosSpline m_spline;
    std::vector<std::unique_ptr<Vehicle>> m_vehicles;
    std::vector<Vehicle*> m_free;
    std::deque<Vehicle*> m_active;
    std::array<std::unique_ptr<KyTrafficModelSet>, kTypeSlots> m_types;
    float m_spawnTimer = 0.0f;
    bool m_ticking = false;
};
