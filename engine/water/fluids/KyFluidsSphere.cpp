/*
 * Reads the water once at the sphere's centre, reports it, and turns the submerged share of the
 * diameter into a single force.
 */
#include "KyFluidsSphere.h"

#include "KyFluidsBodyIF.h"
#include "KyWater.h"

#include <algorithm>

void computeSphereFluidForce(KyFluidsSphere& s) {
    KyWaterPhysicsVertex water;
    // Preset so that a sphere without a water manager reads as out of the water.
    water.height = kKyNoWaterHeight;
    if (const KyWater* manager = KyWater::instance()) manager->getSurfaceDataAtPoint(water, s.center);
    s.waterHeight = water.height;
    s.waterVelocity = water.velocity;
    s.force = KyVector3();
    const float r = s.radius, bottom = s.center.z - r;
    s.inWater = bottom < water.height;
    // A degenerate sphere would divide by zero below; it floats on nothing.
    if (!s.inWater || !s.body || !(r > 0.0f) || !(s.mass > 0.0f) || !(s.density > 0.0f)) return;
    const float volume = 4.1887903f * r * r * r;
    const float area = 3.1415927f * r * r;
    const float f = std::min((water.height - bottom) / (2.0f * r), 1.0f);
    // k times the volume is mass / density, so a fully submerged sphere of density 0.5 gets a
    // buoyancy of twice its weight.
    const float k = s.mass / volume / s.density;
    const KyVector3 u = s.body->getLinearVelocity() - water.velocity;
    const float h2 = u.x * u.x + u.y * u.y;
    const float drag = -0.5f * k * f * area * s.dragCoeff * u.length();
    const float lift = 0.5f * k * area * f * h2 * s.liftCoeff;
    const float buoyancy = -f * volume * k * s.body->getGravity().z;
    s.force = KyVector3(drag * u.x, drag * u.y, drag * u.z + lift + buoyancy);
}
