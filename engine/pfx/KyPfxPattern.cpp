/*
 * Binds the settings shared by the pattern classes to named properties and supplies the default
 * particle record, which a pattern with a larger record overrides.
 */
#include "KyPfxPattern.h"

#include "KyBasicProperty.h"
#include "KyPfxParticle.h"
#include "KyStaticIntEnumProperty.h"

#include <new>

const KyTypeRecord KyPfxPattern::kTypeRecord{"KyPfxPattern", &KyPfxNode::kTypeRecord};

namespace {
const KyStaticIntEnumProperty::Entry kPfxPatternSpaces[] = {
    {"World", KyPfxPattern::kWorld}, {"Object", KyPfxPattern::kObject}, {nullptr, 0}};
}  // namespace

KyPfxPattern::KyPfxPattern() {
    m_properties.add(new KyBasicProperty<int, KyProperty::kInt>("Max Particle Count", m_maxParticleCount));
    m_properties.add(new KyStaticIntEnumProperty("Space", m_space, kPfxPatternSpaces));
    m_properties.add(new KyBasicProperty<float, KyProperty::kFloat>("Start Delay", m_startDelay));
}

// Placement new builds the record in the caller's slot, so it must never be deleted.
KyPfxParticle* KyPfxPattern::constructParticle(void* memory) const { return new (memory) KyPfxParticle(); }
