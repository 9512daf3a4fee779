#pragma once
// A pattern whose particles are whole effects: every particle it creates
// carries its own system instance of the effect at "Child Pfx" (a path as
// KyPfx::createSystemInstance takes it), which follows the particle's
// position, rotation, colour and run state and draws in its place. It draws
// nothing of its own. Nesting is bounded only by the pools: once they run
// out, new particles carry nothing.
#include "KyPfxPattern.h"
#include "KyPfxRecursiveParticle.h"

#include <string>

class KyPfxRecursivePattern : public KyPfxPattern {
public:
    static const KyTypeRecord kTypeRecord;

    KyPfxRecursivePattern();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    size_t getInstanceSize() const override;
    KyPfxPatternInstance* constructInstance(void* memory) const override;
    size_t getParticleSize() const override { return sizeof(KyPfxRecursiveParticle); }
    KyPfxParticle* constructParticle(void* memory) const override;

    static KyPfxPattern* create() { return new KyPfxRecursivePattern(); }

    const std::string& getChildPfx() const { return m_childPfx; }

private:
    std::string m_childPfx;
};
