/*
 * Defines the orbiting quad pattern: its constructor binds the ring's settings to named
 * properties, and its factory methods build the matching instance and particle types in the
 * caller's memory. The instance later reads the settings through getOrbitParams.
 */
#include "KyPfxOrbitQuadPattern.h"

#include "KyAngleProperty.h"
#include "KyBasicProperty.h"
#include "KyPfxOrbitQuadPatternInstance.h"
#include "KyRotation3dProperty.h"

#include <new>

const KyTypeRecord KyPfxOrbitQuadPattern::kTypeRecord{"KyPfxOrbitQuadPattern", &KyPfxQuadPattern::kTypeRecord};

namespace {
using KyPfxOrbitFloat = KyBasicProperty<float, KyProperty::kFloat>;
}  // namespace

KyPfxOrbitQuadPattern::KyPfxOrbitQuadPattern() {
    KyProperties& p = m_properties;
    OrbitParams& o = m_orbit;
    p.add(new KyPfxOrbitFloat("Orbital Radius", o.radius));
    p.add(new KyBasicProperty<KyVector3, KyProperty::kVector3>("Orbital Center", o.center));
    p.add(new KyRotation3dProperty("Orbital Rotation", o.rotation));
    p.add(new KyAngleProperty("Orbital Velocity", o.velocity));
    // One range takes both properties, its lower and upper end; each particle draws its lifespan
    // from it.
    KyPfxRange::addProperties<KyPfxOrbitFloat>(p, "Min Lifespan", "Max Lifespan", o.lifespan);
    p.add(new KyBasicProperty<KyColor, KyProperty::kColor>("Min Color", o.minColor));
    p.add(new KyBasicProperty<KyColor, KyProperty::kColor>("Max Color", o.maxColor));
    KyPfxRange::addProperties<KyPfxOrbitFloat>(p, "Min Scale", "Max Scale", o.scale);
    o.extras.addProperties(p);
}

size_t KyPfxOrbitQuadPattern::getInstanceSize() const { return sizeof(KyPfxOrbitQuadPatternInstance); }

KyPfxPatternInstance* KyPfxOrbitQuadPattern::constructInstance(void* memory) const {
    return new (memory) KyPfxOrbitQuadPatternInstance();
}

// The instance casts its particles to KyPfxOrbitQuadParticle without a check, so this type and
// getParticleSize must change together with it.
KyPfxParticle* KyPfxOrbitQuadPattern::constructParticle(void* memory) const {
    return new (memory) KyPfxOrbitQuadParticle();
}
