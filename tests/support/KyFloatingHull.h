#pragma once
// The tiny hull from the content floating without a physics world: a 4,000 kg
// rigid box (2 × 4 × 1 m, its solid-box inertia) whose fluids object samples
// the water and sums buoyancy and drag each sub-step, stepped by a
// semi-implicit Euler integrator under the game's gravity with the linear and
// angular damping a physics world applies ((1 − damping)^dt per step).
// The water manager must exist; step() queries it.
#include "KyFluidsFakes.h"
#include "KyFluidsObject.h"

#include <cmath>
#include <string>

struct KyFloatingHull {
    static constexpr float kMass = 4000.0f;

    // False when the content's hull mesh does not bake.
    bool load() {
        if (!kyBakeFluidsMeshFile(std::string(KY_SOURCE_DIR) + "/data/Data/Models/TinyHull.json", mesh)) return false;
        fluids.setGravitySource(&gravity);
        fluids.useFluidsMesh(mesh);
        body.inverseMass = 1.0f / kMass;
        body.gravity = gravity.gravity;
        return true;
    }
    // Upright with its origin at `at` (the bottom 0.5 m below it).
    void place(const KyVector3& at) {
        body.transform = KyMatrix::kIdentity;
        body.transform.setTranslation(at);
        body.linearVelocity = body.angularVelocity = KyVector3();
    }

    // One physics sub-step of dt seconds.
    void step(float dt) {
        KyMatrix& m = body.transform;
        fluids.updateWaterData(m);
        fluids.computeForces(body, KyFluidsObject::kBuoyancy | KyFluidsObject::kDrag);

        KyVector3 v = body.linearVelocity + (fluids.totalForce * body.inverseMass + gravity.gravity) * dt;
        v = v * std::pow(1.0f - linearDamping, dt);
        // Torque into the body's axes, through the principal inertia, back out.
        const KyVector3 x = m.getRow(0), y = m.getRow(1), z = m.getRow(2);
        const KyVector3& t = fluids.totalTorque;
        const KyVector3 alpha =
            x * (dot(t, x) / kInertia.x) + y * (dot(t, y) / kInertia.y) + z * (dot(t, z) / kInertia.z);
        KyVector3 w = (body.angularVelocity + alpha * dt) * std::pow(1.0f - angularDamping, dt);
        body.linearVelocity = v;
        body.angularVelocity = w;

        const KyVector3 origin = m.getTranslation() + v * dt;
        const float angle = w.length() * dt;
        if (angle > 0.0f) {
            KyMatrix turn;
            turn.setAxisRotation(w.normalized(), angle);
            m = m * turn;
        }
        // Keep the axes orthonormal against rounding.
        KyVector3 nx = m.getRow(0).normalized();
        KyVector3 ny = (m.getRow(1) - nx * dot(m.getRow(1), nx)).normalized();
        m.setRow(0, nx, 0.0f);
        m.setRow(1, ny, 0.0f);
        m.setRow(2, cross(nx, ny), 0.0f);
        m.setTranslation(origin);
    }

    // About the box's own axes: m/12 · (the squares of the other two sides).
    static constexpr KyVector3 kInertia{kMass / 12.0f * (16.0f + 1.0f), kMass / 12.0f * (4.0f + 1.0f),
                                        kMass / 12.0f * (4.0f + 16.0f)};
    float linearDamping = 0.5f;
    float angularDamping = 0.5f;
    KyFakeFluidsBody body;
    KyFakeFluidsGravity gravity;
    KyFluidsMeshAsset mesh;
    KyFluidsObject fluids;
};
