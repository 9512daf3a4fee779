// libs: ky_pfx
// Particle assets from arbitrary data: the first byte picks JSON text (read
// as the asset bake reads its file, loaded both from JSON and baked) or baked
// asset bytes (loaded as KyPfxAsset loads them). Every system the group
// holds is then created twice, started, ticked, stopped and released, and
// the pools must be whole again afterwards.
#include "KyBinaryDataReader.h"
#include "KyBasicProperty.h"
#include "KyFastContainerData.h"
#include "KyJsonContainer.h"
#include "KyJsonReader.h"
#include "KyPfx.h"
#include "KyPfxAsset.h"
#include "KyPfxGroup.h"
#include "KyPfxPattern.h"
#include "KyPfxPatternInstance.h"
#include "KyPfxProcess.h"
#include "KyPfxProcessInstance.h"
#include "KyPfxSystem.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

namespace {
// Runs particle systems built from fuzz data through a minimal pattern and an emitting process,
// both registered once with a particle component that is kept for later inputs. Either input form
// is run as an effect group named "Fuzz": runPfxFuzzSystems() looks it up, gathers the paths of
// its systems, drives two instances of each and checks the pools. The pattern and process objects
// come from the registered create() functions and construct their own instances in memory handed
// to them.
class PfxFuzzPatternInstance final : public KyPfxPatternInstance {};

class PfxFuzzPattern final : public KyPfxPattern {
public:
    static inline const KyTypeRecord kTypeRecord{"KyPfxFuzzPattern", &KyPfxPattern::kTypeRecord};
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    // Must give the size of the very type constructInstance() builds, since that method places the
    // object in memory it does not allocate itself.
    size_t getInstanceSize() const override { return sizeof(PfxFuzzPatternInstance); }
    KyPfxPatternInstance* constructInstance(void* memory) const override {
        return new (memory) PfxFuzzPatternInstance();
    }
    static KyPfxPattern* create() { return new PfxFuzzPattern(); }
};

class PfxFuzzEmit final : public KyPfxProcess {
public:
    static inline const KyTypeRecord kTypeRecord{"KyPfxFuzzEmit", &KyPfxProcess::kTypeRecord};
    class Instance final : public KyPfxProcessInstance {
    public:
        void tick(float, bool) override {
            const auto* emit = static_cast<const PfxFuzzEmit*>(getProcess());
            // The count can come from the asset as "Per Tick", so it is held to 0 to 64: -5 emits
            // nothing, 1000 emits 64.
            const int n = emit->perTick < 0 ? 0 : emit->perTick > 64 ? 64 : emit->perTick;
            for (int i = 0; i < n; ++i)
                if (KyPfxParticle* p = getPatternInstance()->createParticle()) {
                    // The lifespan is passed on unclamped, and also used as the z velocity, so
                    // extreme values reach the particle.
                    p->lifespan = emit->lifespan;
                    p->velocity = KyVector3(1.0f, float(i), emit->lifespan);
                }
        }
    };
    PfxFuzzEmit() {
        m_properties.add(new KyBasicProperty<int, KyProperty::kInt>("Per Tick", perTick));
        m_properties.add(new KyBasicProperty<float, KyProperty::kFloat>("Lifespan", lifespan));
    }
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    size_t getInstanceSize() const override { return sizeof(Instance); }
    KyPfxProcessInstance* constructInstance(void* memory) const override { return new (memory) Instance(); }
    static KyPfxProcess* create() { return new PfxFuzzEmit(); }

    int perTick = 2;
    float lifespan = 0.3f;
};

KyPfx* pfxFuzzComponent() {
    static KyPfx* pfx = [] {
        KyPfx* p = KyPfx::create();
        if (!p->init()) std::abort();
        p->getRegistry().registerPattern("KyPfxFuzzPattern", "Fuzz", &PfxFuzzPattern::create);
        p->getRegistry().registerProcess("KyPfxFuzzPattern", "KyPfxFuzzEmit", "Emit", &PfxFuzzEmit::create);
        // The same factory under a second name; a process made through it still reports the type
        // record "KyPfxFuzzEmit".
        p->getRegistry().registerProcess("", "KyPfxFuzzAnyEmit", "Emit", &PfxFuzzEmit::create);
        return p;
    }();
    return pfx;
}

void collectPfxFuzzSystems(const KyPfxNode& node, const std::string& prefix, std::vector<std::string>& out) {
    for (const auto& [name, child] : node.getChildren()) {
        const std::string path = prefix.empty() ? name : prefix + "/" + name;
        if (child->isA<KyPfxSystem>()) out.push_back(path);
        // Descends into systems as well, so a system nested in another is listed too; a child "b"
        // of "a" gets the path "a/b".
        collectPfxFuzzSystems(*child, path, out);
    }
}

void runPfxFuzzSystems(KyPfx& pfx, const char* groupName) {
    const KyPfxGroup* group = pfx.findEffectGroup(groupName);
    if (!group) return;
    std::vector<std::string> systems;
    collectPfxFuzzSystems(*group, std::string(), systems);
    // With two copies of each system this caps a run at 128 live instances.
    if (systems.size() > 64) systems.resize(64);
    std::vector<KyPfxSystemInstance*> live;
    for (const std::string& path : systems)
        for (int copy = 0; copy < 2; ++copy)
            if (KyPfxSystemInstance* s = pfx.createSystemInstance(path.c_str())) {
                s->start();
                live.push_back(s);
            }
    for (int tick = 0; tick < 6; ++tick)
        for (KyPfxSystemInstance* s : live) {
            // The stop comes just before the fourth tick, so ticks 3 to 5 run on a system already
            // told to stop; the parity of its particle count picks the argument.
            if (tick == 3) s->stop(s->getParticleCount() % 2 == 0);
            s->tick(0.1f, tick % 2 == 0);
        }
    for (KyPfxSystemInstance* s : live) pfx.releaseSystemInstance(s);
    // The pools are counted only after every instance is released and this final tick has run; a
    // slot still in use then aborts.
    pfx.tickFinal(0.0f);
    const KyPfxResources& r = pfx.getResources();
    for (int pool = 0; pool < KyPfxResources::kPoolCount; ++pool)
        if (r.getUsedCount(KyPfxResources::Pool(pool)) != 0) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > (1u << 20)) return 0;
    KyPfx* pfx = pfxFuzzComponent();
    if (data[0] & 1) {
        KyPfxAsset asset;
        asset.setNameAndKey("Fuzz", 1);
        KyBinaryDataReader reader(data + 1, int32_t(size - 1));
        if (asset.load(reader)) runPfxFuzzSystems(*pfx, "Fuzz");
        return 0;
    }
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    KyJsonContainer doc;
    KyJsonReader reader;
    if (!reader.loadFromString(doc, text)) return 0;
    // The JSON form loads and saves alike.
    KyPfxGroup* fromJson = new KyPfxGroup();
    fromJson->load(doc, pfx->getRegistry());
    KyJsonContainer saved;
    fromJson->save(saved);
    fromJson->removeRef();
    const KyFastContainerData baked(doc);
    // JSON that parses must be accepted as a group whatever its shape, even a bare number; a
    // refusal aborts.
    if (!pfx->addEffectGroup("Fuzz", baked.getRoot())) std::abort();
    runPfxFuzzSystems(*pfx, "Fuzz");
    // The component outlives the run, so the name is given up before the next input adds its own
    // "Fuzz".
    pfx->removeEffectGroup("Fuzz");
    return 0;
}
