#pragma once
// Water forces on a closed hull mesh that moves with a rigid body: the water
// is sampled at every mesh vertex with one batch query, each triangle is cut
// at the water line, and buoyancy, drag and an impact force are summed over
// the wetted pieces with their torques.
//
// Per physics sub-step, on the thread stepping the physics world: write the
// tuning members, call updateWaterData with the mesh's world matrix, then
// computeForces with the body, then read the results. The results persist
// until the next computeForces that has a mesh, a gravity source and a body
// with a non-zero inverse mass; otherwise they are left untouched. No
// allocation per call: the record arrays are sized once per mesh.
#include "KyArray.h"
#include "KyMatrix.h"
#include "KyVector3.h"
#include "KyWaterQuery.h"

#include <cstdint>

class KyFluidsBodyIF;
class KyFluidsGravityIF;
class KyFluidsMeshAsset;
class KyWaterWave;

// A physics query record plus the vertex's submerged flag (0 or 1); the batch
// query walks the records with this size as the stride.
struct KyFluidsWaterVertex : KyWaterPhysicsVertex {
    int32_t submerged = 0;
};

class KyFluidsObject {
public:
    enum Flags : int { kDrag = 1, kBuoyancy = 2, kImpact = 4 };
    static constexpr int kMaxExcludedWaves = 4;

    KyFluidsObject();
    ~KyFluidsObject();
    KyFluidsObject(const KyFluidsObject&) = delete;
    KyFluidsObject& operator=(const KyFluidsObject&) = delete;

    // Releases the current mesh, then takes the "KyFluidsMeshAsset" of that
    // name from the asset factory when it knows one; an unknown name leaves
    // the object without a mesh, and the per-step calls do nothing.
    void setFluidsMesh(const char* name);
    // A mesh that the caller owns and keeps alive while the object uses it
    // (tools, tests, meshes baked in memory); the current mesh is released.
    void useFluidsMesh(const KyFluidsMeshAsset& mesh);
    const KyFluidsMeshAsset* getFluidsMesh() const { return fluidsMesh; }
    // The caller writes the entries of excludedWaves itself; clamped to 0..4.
    void setExcludedWaveCount(int count);
    // Where computeForces reads the world's gravity; not owned. Without one
    // computeForces leaves its results untouched.
    void setGravitySource(const KyFluidsGravityIF* source) { gravitySource = source; }

    // Samples the water under every mesh vertex placed by `meshToWorld`.
    void updateWaterData(const KyMatrix& meshToWorld);
    // `flags`: any of kDrag, kBuoyancy, kImpact.
    void computeForces(const KyFluidsBodyIF& body, int flags);

    // --- tuning, written by the owner before each use
    KyVector3 offset;  // body origin to force-frame origin, in the body's axes
    float dragDensity = 1000.0f;
    float buoyancyDensity = 1000.0f;
    float linVelFactor = 1.0f;
    KyVector3 skinFrictionCoeffs;  // along the force frame's X, Y, Z
    int32_t excludedWaveCount = 0;
    KyWaterWave* excludedWaves[kMaxExcludedWaves] = {};  // not owned
    float minVerticalPressure = -3.4028235e38f;

    // --- per-vertex and per-edge records
    KyArray<KyFluidsWaterVertex> waterVerts;
    KyArray<KyFluidsWaterVertex> edgeCrossings;  // where each edge crosses the water line

    // --- results
    bool anySubmerged = false;
    float submergedVolume = 0.0f;  // signed, buoyancy pass
    float submergedArea = 0.0f;    // buoyancy pass
    float minHeightAboveWater = 3.4028235e38f;
    KyVector3 totalForce, totalTorque;
    KyVector3 buoyancyForce, buoyancyTorque;
    KyVector3 dragForce, dragTorque;
    KyVector3 impactForce;
    KyVector3 waterNormal{0.0f, 0.0f, 1.0f};
    KyVector3 waterVelocity;

private:
    void releaseMesh();
    void sizeRecords();

    const KyFluidsMeshAsset* fluidsMesh = nullptr;
    KyFluidsMeshAsset* ownedMesh = nullptr;  // one reference, when the factory's
    const KyFluidsGravityIF* gravitySource = nullptr;
};
