// Loads a project of 10,000 entities (100 containers of 99 leaves, each with
// typed properties and a transform) from its baked block: the block check,
// creation through the factory hook, load and finishLoad. Reports entities
// per second and the peak heap bytes per entity during one load, counted by
// this executable's own operator new.
#include "KyAngleProperty.h"
#include "KyBasicProperty.h"
#include "KyBinaryDataWriter.h"
#include "KyEntity.h"
#include "KyFastContainerData.h"
#include "KyFastContainerWriter.h"
#include "KyHash.h"
#include "KyJsonContainer.h"
#include "KyStringProperty.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

namespace {
// Bytes now live, and their highest total since the last reset. Both are initialised at compile
// time, so allocations made by static constructors already find them ready.
std::atomic<int64_t> g_heapBytes{0};
std::atomic<int64_t> g_heapPeak{0};

// Plain forms pass align 0 and go to malloc, whose blocks suit any ordinary type. For larger
// alignments the size is rounded up to a multiple, as aligned_alloc requires: 100 bytes at 64
// become 128. A plain request for zero bytes asks for 1, so that null can only mean failure.
void* countedAlloc(size_t size, size_t align) {
    void* p = align > alignof(std::max_align_t) ? std::aligned_alloc(align, (size + align - 1) / align * align)
                                                : std::malloc(size ? size : 1);
    if (!p) throw std::bad_alloc();
    // fetch_add returns the old total, so adding the size again gives the total just after this
    // allocation, even with other threads running. The usable size is counted, not the requested
    // one, because countedFree can recover it from the pointer alone.
    const int64_t now = g_heapBytes.fetch_add(int64_t(malloc_usable_size(p))) + int64_t(malloc_usable_size(p));
    int64_t peak = g_heapPeak.load();
    // A failed exchange reloads peak, so the loop ends once this total is stored or another thread
    // has recorded one at least as high.
    while (now > peak && !g_heapPeak.compare_exchange_weak(peak, now)) {
    }
    return p;
}

void countedFree(void* p) {
    if (!p) return;
    // The size must be read before the block is freed.
    g_heapBytes.fetch_sub(int64_t(malloc_usable_size(p)));
    std::free(p);
}
}  // namespace

// These replace the global operators for the whole executable, the benchmark library included. New
// and delete must stay replaced together: a block counted on one side only would make the running
// total drift.
void* operator new(size_t n) { return countedAlloc(n, 0); }
void* operator new[](size_t n) { return countedAlloc(n, 0); }
void* operator new(size_t n, std::align_val_t a) { return countedAlloc(n, size_t(a)); }
void* operator new[](size_t n, std::align_val_t a) { return countedAlloc(n, size_t(a)); }
// This form reports failure as null, and an exception leaving a noexcept function would end the
// program, so bad_alloc is caught here.
void* operator new(size_t n, const std::nothrow_t&) noexcept {
    try {
        return countedAlloc(n, 0);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* p) noexcept { countedFree(p); }
void operator delete[](void* p) noexcept { countedFree(p); }
// The size argument is not needed, since countedFree asks the allocator.
void operator delete(void* p, size_t) noexcept { countedFree(p); }
void operator delete[](void* p, size_t) noexcept { countedFree(p); }
void operator delete(void* p, std::align_val_t) noexcept { countedFree(p); }
void operator delete[](void* p, std::align_val_t) noexcept { countedFree(p); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { countedFree(p); }
void operator delete[](void* p, size_t, std::align_val_t) noexcept { countedFree(p); }

namespace {
constexpr int kGroups = 100;
constexpr int kLeavesPerGroup = 99;
// 100 * (99 + 1) = 10,000: groups and leaves, without the root that loadProject creates itself.
constexpr int kEntities = kGroups * (kLeavesPerGroup + 1);

class KyBenchGroup : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;
    KyBenchGroup() : KyEntity(kFlagContainer) {}
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
};
const KyTypeRecord KyBenchGroup::kTypeRecord{"KyBenchGroup", &KyEntity::kTypeRecord};

class KyBenchLeaf : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;
    // The members are already initialised when this body runs, so the properties are handed their
    // defaults. The names must match the keys written in projectBlock; "Count" is not written
    // there, so the block holds no value for it.
    KyBenchLeaf() : KyEntity(0) {
        getProperties().add(new KyBasicProperty<float, KyProperty::kFloat>("Speed", speed));
        getProperties().add(new KyAngleProperty("Heading", heading));
        getProperties().add(new KyBasicProperty<int, KyProperty::kInt>("Count", count));
        getProperties().add(new KyStringProperty("Label", label));
    }
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    float speed = 1.0f, heading = 0.0f;
    int count = 0;
    std::string label;
};
const KyTypeRecord KyBenchLeaf::kTypeRecord{"KyBenchLeaf", &KyEntity::kTypeRecord};

// Names are compared by content and must equal the "type" strings in projectBlock; an unknown one
// gives null.
KyEntity* createBenchEntity(const char* type) {
    const std::string t = type;
    if (t == "KyBenchGroup") return new KyBenchGroup();
    if (t == "KyBenchLeaf") return new KyBenchLeaf();
    return nullptr;
}

// Baked on the first call and kept, while the JSON tree is freed when the lambda returns. The root
// carries only children, since loadProject supplies its type and name. Leaf 7 of group 3, for
// example, gets Speed 7, Heading 7, Label "L7" and position (7, 3, 0).
const KyArray<uint8_t>& projectBlock() {
    static const KyArray<uint8_t> block = [] {
        KyJsonContainer root;
        KyJsonContainer& groups = root["ChildEntities"];
        for (int g = 0; g < kGroups; ++g) {
            KyJsonContainer& group = groups.append();
            group["type"].putValue("KyBenchGroup");
            group["name"].putValue("Group" + std::to_string(g));
            KyJsonContainer& leaves = group["data"]["ChildEntities"];
            for (int i = 0; i < kLeavesPerGroup; ++i) {
                KyJsonContainer& leaf = leaves.append();
                leaf["type"].putValue("KyBenchLeaf");
                leaf["name"].putValue("Leaf" + std::to_string(i));
                KyJsonContainer& data = leaf["data"];
                data["Properties"]["Speed"].putValue(float(i));
                data["Properties"]["Heading"].putValue(float(i % 360));
                data["Properties"]["Label"].putValue("L" + std::to_string(i));
                KyJsonContainer& position = data["Components"]["KyTransformComponent"]["Properties"]["Position"];
                position["X"].putValue(float(i));
                position["Y"].putValue(float(g));
                position["Z"].putValue(0.0f);
            }
        }
        KyArray<uint8_t> bytes;
        KyBinaryDataWriter writer(&bytes);
        KyFastContainerWriter::write(root, writer);
        return bytes;
    }();
    return block;
}

// Returns null before creating an entity if the block is rejected. Otherwise the caller gets the
// root and must release it with removeRef. finishLoad comes last, once the whole tree has been
// loaded.
KyEntity* loadProject(const KyArray<uint8_t>& block, KyFastContainerData& data) {
    if (!data.load(block.data(), block.size())) return nullptr;
    KyEntity* root = createBenchEntity("KyBenchGroup");
    root->setName("Level");
    root->load(data.getRoot());
    root->finishLoad(nullptr, kFnv32Basis);
    return root;
}

void BM_LoadBakedProject(benchmark::State& state) {
    // Must be set before the first load, because the children are created through it.
    KyEntity::hooks().createEntity = &createBenchEntity;
    const KyArray<uint8_t>& block = projectBlock();

    // One measured load for the memory figure.
    const int64_t base = g_heapBytes.load();
    // Baking the block has already pushed the peak up, so it is reset to the current total. If 5
    // MB were live here and the peak reached 25 MB, the result would be 20 MB / 10,000 = 2,000
    // bytes per entity.
    g_heapPeak.store(base);
    {
        KyFastContainerData data;
        KyEntity* root = loadProject(block, data);
        // Checks the top level only: 100 groups must have arrived, but the leaves are not counted.
        if (!root || int(root->getChildren().size()) != kGroups) {
            state.SkipWithError("project did not load");
            return;
        }
        root->removeRef();
    }
    const double peakPerEntity = double(g_heapPeak.load() - base) / kEntities;

    for (auto _ : state) {
        KyFastContainerData data;
        KyEntity* root = loadProject(block, data);
        benchmark::DoNotOptimize(root);
        // Releasing the tree is left out of the time. The container data is destroyed after timing
        // resumes, so its teardown is included.
        state.PauseTiming();
        root->removeRef();
        state.ResumeTiming();
    }
    // The library multiplies this by the iterations and divides by the time: at 20 ms a load it
    // shows 500,000 per second.
    state.counters["entities_per_second"] =
        benchmark::Counter(double(kEntities), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["peak_bytes_per_entity"] = peakPerEntity;
    state.counters["block_bytes_per_entity"] = double(block.size()) / kEntities;
    // Resets all the hooks, so that later code does not create entities through createBenchEntity.
    KyEntity::hooks() = {};
}
BENCHMARK(BM_LoadBakedProject)->Unit(benchmark::kMillisecond);
}  // namespace
