/*
 * Publishes the emitter's tunable values under their data names and makes its running instances.
 * The constructor pairs each property with a field of m_params, and instances read those fields
 * through getParams, so a new parameter needs both a field and a property here.
 */
#include "KyPfxEmitBoatHull.h"

#include "KyAngleProperty.h"
#include "KyBasicProperty.h"
#include "KyPfxEmitBoatHullInstance.h"

#include <new>

const KyTypeRecord KyPfxEmitBoatHull::kTypeRecord{"KyPfxEmitBoatHull", &KyPfxProcess::kTypeRecord};

KyPfxEmitBoatHull::KyPfxEmitBoatHull() {
    using Float = KyBasicProperty<float, KyProperty::kFloat>;
    KyProperties& p = m_properties;
    Params& q = m_params;
    p.add(new KyBasicProperty<int, KyProperty::kInt>("Num Segments Per Side", q.numSegmentsPerSide));
    p.add(new Float("Shape Start Angle", q.shapeStartAngle));
    p.add(new Float("Shape End Angle", q.shapeEndAngle));
    KyPfxRange::addProperties<Float>(p, "Min Lifespan", "Max Lifespan", q.lifespan);
    KyPfxRange::addProperties<Float>(p, "Min Scale", "Max Scale", q.scale);
    // KyAngleProperty is used where the field holds radians; the shape angles above are plain
    // floats that stay in degrees until attachToBoat converts them.
    KyPfxRange::addProperties<KyAngleProperty>(p, "Min Rotation", "Max Rotation", q.rotation);
    KyPfxRange::addProperties<KyAngleProperty>(p, "Min Angular Velocity", "Max Angular Velocity", q.angularVelocity);
    // Two ends of a rate ramp rather than a KyPfxRange, as no random value is drawn between them.
    p.add(new Float("Min Spawn Boat Speed", q.minSpawnBoatSpeed));
    p.add(new Float("Max Spawn Boat Speed", q.maxSpawnBoatSpeed));
    p.add(new Float("Max Spawn Per Second", q.maxSpawnPerSecond));
    p.add(new KyBasicProperty<KyColor, KyProperty::kColor>("Diffuse Color", q.diffuseColor));
    p.add(new Float("Lateral Velocity Multiplier", q.lateralVelocityMultiplier));
    p.add(new Float("Vertical Velocity Multiplier", q.verticalVelocityMultiplier));
    KyPfxRange::addProperties<Float>(p, "Min Directional Stretch", "Max Directional Stretch", q.directionalStretch);
    p.add(new Float("Spawn Distance", q.spawnDistance));
}

size_t KyPfxEmitBoatHull::getInstanceSize() const { return sizeof(KyPfxEmitBoatHullInstance); }

// The block must be suitably aligned and hold at least getInstanceSize() bytes.
KyPfxProcessInstance* KyPfxEmitBoatHull::constructInstance(void* memory) const {
    return new (memory) KyPfxEmitBoatHullInstance();
}
