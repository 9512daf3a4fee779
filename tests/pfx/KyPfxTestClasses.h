/*
 * Each pattern and process class reports the size of its instance class and builds that instance
 * in memory the caller passes in, so the two overrides have to agree. Registration hands the
 * registry a name and a create function per class. Ticks then run on the instances, which read
 * their settings back through getProcess() and leave counters or a shared list for tests to check.
 * The fixture clears that list in its SetUp, since it outlives each component.
 */
#pragma once
// Small pattern and process classes for the particle tests: a pattern whose
// instance counts its draws, an emitter that asks for "Per Tick" particles
// of "Lifespan" seconds on every tick, and a process that records the order
// in which processes tick.
#include "KyBasicProperty.h"
#include "KyPfx.h"
#include "KyPfxPattern.h"
#include "KyPfxPatternInstance.h"
#include "KyPfxProcess.h"
#include "KyPfxProcessInstance.h"

#include <new>
#include <string>
#include <vector>

class KyPfxTestPatternInstance final : public KyPfxPatternInstance {
public:
    // Counts calls, not particles: one draw of a pattern holding many particles adds 1.
    void draw(const KyGfxDrawParams&) override { ++draws; }
    int draws = 0;
};

class KyPfxTestPattern : public KyPfxPattern {
public:
    static inline const KyTypeRecord kTypeRecord{"KyPfxTestPattern", &KyPfxPattern::kTypeRecord};
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    size_t getInstanceSize() const override { return sizeof(KyPfxTestPatternInstance); }
    KyPfxPatternInstance* constructInstance(void* memory) const override {
        // Placement new allocates nothing, so the memory must hold at least getInstanceSize()
        // bytes.
        return new (memory) KyPfxTestPatternInstance();
    }
    static KyPfxPattern* create() { return new KyPfxTestPattern(); }
};

// A second pattern class, for processes registered to one pattern only.
class KyPfxOtherTestPattern final : public KyPfxTestPattern {
public:
    // Hides the inherited record. Without this and the override below, the class would report
    // itself as KyPfxTestPattern.
    static inline const KyTypeRecord kTypeRecord{"KyPfxOtherTestPattern", &KyPfxTestPattern::kTypeRecord};
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    static KyPfxPattern* create() { return new KyPfxOtherTestPattern(); }
};

// A pattern whose instance class cannot fit its slot.
class KyPfxHugeTestPattern final : public KyPfxTestPattern {
public:
    static inline const KyTypeRecord kTypeRecord{"KyPfxHugeTestPattern", &KyPfxTestPattern::kTypeRecord};
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    // Only the reported size is large; the inherited constructInstance would still build the small
    // KyPfxTestPatternInstance.
    size_t getInstanceSize() const override { return 4096; }
    static KyPfxPattern* create() { return new KyPfxHugeTestPattern(); }
};

class KyPfxTestEmitInstance final : public KyPfxProcessInstance {
public:
    void start() override { ++starts; }
    void tick(float, bool) override;
    int starts = 0;
    // createParticle() calls that returned null, summed over all ticks.
    int refused = 0;
};

class KyPfxTestEmit final : public KyPfxProcess {
public:
    static inline const KyTypeRecord kTypeRecord{"KyPfxTestEmit", &KyPfxProcess::kTypeRecord};
    KyPfxTestEmit() {
        // Default member initialisers run before this body, so perTick is already 1 and lifespan
        // 1.0 here.
        m_properties.add(new KyBasicProperty<int, KyProperty::kInt>("Per Tick", perTick));
        m_properties.add(new KyBasicProperty<float, KyProperty::kFloat>("Lifespan", lifespan));
    }
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    size_t getInstanceSize() const override { return sizeof(KyPfxTestEmitInstance); }
    KyPfxProcessInstance* constructInstance(void* memory) const override { return new (memory) KyPfxTestEmitInstance(); }
    static KyPfxProcess* create() { return new KyPfxTestEmit(); }

    int perTick = 1;
    float lifespan = 1.0f;
};

// Defined after KyPfxTestEmit because it reads that class's fields, while KyPfxTestEmit needs the
// complete instance class for its sizeof.
inline void KyPfxTestEmitInstance::tick(float, bool) {
    // The cast is unchecked; it holds because KyPfxTestEmit is what constructs this instance.
    const auto* emit = static_cast<const KyPfxTestEmit*>(getProcess());
    for (int i = 0; i < emit->perTick; ++i) {
        KyPfxParticle* p = getPatternInstance()->createParticle();
        if (!p) {
            ++refused;
            // Keeps asking after a refusal, so with "Per Tick" 5 and room for 2, refused grows by
            // 3.
            continue;
        }
        p->lifespan = emit->lifespan;
        // x is the index within the tick: "Per Tick" 3 gives x 0, 1 and 2, and a refused index
        // leaves a gap.
        p->position = KyVector3(float(i), 2.0f, 3.0f);
    }
}

// Appends its node name to `tickOrder` on every tick.
class KyPfxTestTraceInstance final : public KyPfxProcessInstance {
public:
    void tick(float, bool) override;
    // One list for all trace instances, so entries from different processes interleave in true
    // tick order.
    static inline std::vector<std::string> tickOrder;
};

class KyPfxTestTrace final : public KyPfxProcess {
public:
    static inline const KyTypeRecord kTypeRecord{"KyPfxTestTrace", &KyPfxProcess::kTypeRecord};
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    size_t getInstanceSize() const override { return sizeof(KyPfxTestTraceInstance); }
    KyPfxProcessInstance* constructInstance(void* memory) const override {
        return new (memory) KyPfxTestTraceInstance();
    }
    static KyPfxProcess* create() { return new KyPfxTestTrace(); }
};

inline void KyPfxTestTraceInstance::tick(float, bool) { tickOrder.push_back(getProcess()->getName()); }

// Registers the test classes: the emitter for KyPfxTestPattern only, the
// trace for any pattern.
inline void registerPfxTestClasses(KyPfxRegistry& registry) {
    registry.registerPattern("KyPfxTestPattern", "Test", &KyPfxTestPattern::create);
    registry.registerPattern("KyPfxOtherTestPattern", "Other Test", &KyPfxOtherTestPattern::create);
    registry.registerPattern("KyPfxHugeTestPattern", "Huge Test", &KyPfxHugeTestPattern::create);
    registry.registerProcess("KyPfxTestPattern", "KyPfxTestEmit", "Emit", &KyPfxTestEmit::create);
    // Processes are registered per pattern name, so the emitter needs its own entry here.
    registry.registerProcess("KyPfxHugeTestPattern", "KyPfxTestEmit", "Emit", &KyPfxTestEmit::create);
    registry.registerProcess("", "KyPfxTestTrace", "Trace", &KyPfxTestTrace::create);
}
