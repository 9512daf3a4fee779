/*
 * Defines the recursive pattern's one property and builds its instances and particles in memory
 * the caller provides.
 */
#include "KyPfxRecursivePattern.h"

#include "KyPfxRecursivePatternInstance.h"
#include "KyStringProperty.h"

#include <new>

const KyTypeRecord KyPfxRecursivePattern::kTypeRecord{"KyPfxRecursivePattern", &KyPfxPattern::kTypeRecord};

KyPfxRecursivePattern::KyPfxRecursivePattern() { m_properties.add(new KyStringProperty("Child Pfx", m_childPfx)); }

size_t KyPfxRecursivePattern::getInstanceSize() const { return sizeof(KyPfxRecursivePatternInstance); }

KyPfxPatternInstance* KyPfxRecursivePattern::constructInstance(void* memory) const {
    // Placement new allocates nothing: the block must hold at least getInstanceSize() bytes.
    return new (memory) KyPfxRecursivePatternInstance();
}

KyPfxParticle* KyPfxRecursivePattern::constructParticle(void* memory) const {
    return new (memory) KyPfxRecursiveParticle();
}
