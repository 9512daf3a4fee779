#pragma once
// Base of the per-particle tick processes: a definition of class Def whose
// instance, on every tick of its pattern instance, calls Def::apply once with
// the pattern instance and dt. They create no particles and keep no state;
// `ui` means nothing to them.
#include "KyPfxPatternInstance.h"
#include "KyPfxProcess.h"
#include "KyPfxProcessInstance.h"

#include <new>

template <typename Def>
class KyPfxTickProcessInstance final : public KyPfxProcessInstance {
public:
    void tick(float dt, bool) override { static_cast<const Def*>(getProcess())->apply(*getPatternInstance(), dt); }
};

template <typename Def>
class KyPfxTickProcess : public KyPfxProcess {
public:
    size_t getInstanceSize() const override { return sizeof(KyPfxTickProcessInstance<Def>); }
    KyPfxProcessInstance* constructInstance(void* memory) const override {
        return new (memory) KyPfxTickProcessInstance<Def>();
    }
    static KyPfxProcess* create() { return new Def(); }

protected:
    // Calls f(particle) for every particle of the instance, newest first.
    template <typename F>
    static void forEachParticle(const KyPfxPatternInstance& instance, F f) {
        for (KyPfxParticle* p = instance.getParticles().getHead(); p; p = p->getNext()) f(*p);
    }
};
