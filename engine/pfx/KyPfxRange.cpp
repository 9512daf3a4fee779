/*
 * Publishes the emit ranges and the particle extras as named properties, and draws a geometry
 * particle's starting rotation and spin. Float ranges go through KyPfxRange::addProperties,
 * minimum before maximum; colours, vectors and 3D rotations are separate min and max fields, added
 * one by one.
 */
#include "KyPfxRange.h"

#include "KyAngleProperty.h"
#include "KyBasicProperty.h"
#include "KyMathUtil.h"
#include "KyRotation3dProperty.h"

void KyPfxEmitRanges::addProperties(KyProperties& p) {
    using Float = KyBasicProperty<float, KyProperty::kFloat>;
    using Vector = KyBasicProperty<KyVector3, KyProperty::kVector3>;
    using Color = KyBasicProperty<KyColor, KyProperty::kColor>;
    KyPfxRange::addProperties<Float>(p, "Min Lifespan", "Max Lifespan", lifespan);
    p.add(new Color("Min Color", minColor));
    p.add(new Color("Max Color", maxColor));
    KyPfxRange::addProperties<Float>(p, "Min Scale", "Max Scale", scale);
    p.add(new Vector("Min Position", minPosition));
    p.add(new Vector("Max Position", maxPosition));
    p.add(new Vector("Min Linear Velocity", minVelocity));
    p.add(new Vector("Max Linear Velocity", maxVelocity));
    p.add(new KyBasicProperty<bool, KyProperty::kBool>("Spawn At Water Surface", spawnAtWaterSurface));
    p.add(new Float("Spawn Distance", spawnDistance));
}

void KyPfxQuadExtras::addProperties(KyProperties& properties) {
    using Float = KyBasicProperty<float, KyProperty::kFloat>;
    // Each index must mean the same here as in KyPfxQuadExtras::draw: ranges[2] is drawn into
    // worldScaleZ, so swapping two rows would feed a named range into the wrong particle field.
    KyPfxRange::addProperties<KyAngleProperty>(properties, "Min Rotation", "Max Rotation", ranges[0]);
    KyPfxRange::addProperties<KyAngleProperty>(properties, "Min Angular Velocity", "Max Angular Velocity", ranges[1]);
    KyPfxRange::addProperties<Float>(properties, "Min World Scale Z", "Max World Scale Z", ranges[2]);
    KyPfxRange::addProperties<Float>(properties, "Min Directional Stretch", "Max Directional Stretch", ranges[3]);
    KyPfxRange::addProperties<Float>(properties, "Min Tile Offset U", "Max Tile Offset U", ranges[4]);
    KyPfxRange::addProperties<Float>(properties, "Min Tile Offset V", "Max Tile Offset V", ranges[5]);
}

void KyPfxRotationExtras::addProperties(KyProperties& properties) {
    properties.add(new KyRotation3dProperty("Min Rotation", minRotation));
    properties.add(new KyRotation3dProperty("Max Rotation", maxRotation));
    properties.add(new KyRotation3dProperty("Min Angular Velocity", minAngularVelocity));
    properties.add(new KyRotation3dProperty("Max Angular Velocity", maxAngularVelocity));
}

void KyPfxRotationExtras::draw(KyPfxGeomParticle& p, bool world, const KyMatrix& system) const {
    // Takes six draws from the global generator, three here and three for the angular velocity.
    // Equal ends still use up their draws, so the values set do not shift the sequence for later
    // callers.
    p.rotation = KyPfxRange::drawVector(minRotation, maxRotation);
    p.angularVelocity = KyPfxRange::drawVector(minAngularVelocity, maxAngularVelocity);
    // Euler angles of two rotations cannot in general be added, so they are combined as matrices
    // and read back as angles.
    if (world) p.rotation = KyMathUtil::matrixToEulerAngles(KyMathUtil::eulerAnglesToMatrix(p.rotation) * system);
}
