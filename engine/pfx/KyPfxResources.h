#pragma once
// The four fixed pools from which every running effect is built: system
// instances, pattern instances, process instances and particles. Each pool is
// one zero-filled block of equal slots, sized once by configure; a free slot
// sits on its pool's free list and a used one in exactly one owner list, so
// taking and returning a slot takes constant time and allocates nothing.
// Allocation pops the tail of the free list and release pushes onto the tail:
// slots are reused last in, first out. An exhausted pool or a class larger
// than its slot gives null, an ordinary outcome. Main thread.
#include "KyList.h"
#include "KyListElement.h"
#include "KyPfxSystemInstance.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class KyPfxPattern;
class KyPfxProcess;
class KyPfxSystem;
class KyPfxProcessInstance;
class KyPfxPatternInstance;
struct KyPfxParticle;

class KyPfxResources {
public:
    enum Pool : int32_t { kSystems = 0, kPatterns = 1, kProcesses = 2, kParticles = 3, kPoolCount = 4 };

    struct PoolConfig {
        int32_t count;
        int32_t slotSize;  // bytes; rounded up to a multiple of 16 when the blocks are made
    };
    // Systems, patterns, processes, particles.
    struct Config {
        std::array<PoolConfig, kPoolCount> pools{{{1024, 208}, {2048, 152}, {4096, 72}, {16384, 128}}};
    };

    KyPfxResources() = default;
    KyPfxResources(const KyPfxResources&) = delete;
    KyPfxResources& operator=(const KyPfxResources&) = delete;

    // Frees the old blocks (every slot handed out is gone with them), then
    // makes one block per pool and threads its slots onto the free list in
    // address order. False when a count or size is negative or a block
    // cannot be allocated; the pools are then empty.
    bool configure(const Config& config);

    // A fresh idle instance of `system`, appended to the systems in use.
    KyPfxSystemInstance* allocateSystemInstance(const KyPfxSystem* system);
    void freeSystemInstance(KyPfxSystemInstance* instance);
    // The pattern's instance class constructed in a slot, its pattern set.
    KyPfxPatternInstance* allocatePatternInstance(const KyPfxPattern* pattern);
    // Runs the destructor and returns the slot.
    void freePatternInstance(KyPfxPatternInstance* instance);
    KyPfxProcessInstance* allocateProcessInstance(const KyPfxProcess* process);
    void freeProcessInstance(KyPfxProcessInstance* instance);
    // The pattern's particle record initialised in a slot; counts as created
    // this frame.
    KyPfxParticle* allocateParticle(const KyPfxPattern* pattern);
    void freeParticle(KyPfxParticle* particle);

    int32_t getCount(Pool pool) const { return m_pools[pool].count; }
    int32_t getFreeCount(Pool pool) const { return m_pools[pool].free.getCount(); }
    int32_t getUsedCount(Pool pool) const { return getCount(pool) - getFreeCount(pool); }
    // The most slots of the pool in use at once since it was configured.
    int32_t getPeakUsedCount(Pool pool) const { return m_pools[pool].peak; }
    // Rounded slot size in bytes.
    int32_t getSlotSize(Pool pool) const { return m_pools[pool].slotSize; }
    const Config& getConfig() const { return m_config; }

    const KyList<KyPfxSystemInstance>& getSystemsInUse() const { return m_systemsInUse; }
    // The system instance in slot `index` (0 <= index < count), null when the
    // slot is free: for walks in slot order.
    KyPfxSystemInstance* getSystemSlot(int32_t index) const;
    // True when `instance` is a system instance handed out by this pool.
    bool isSystemInUse(const void* instance) const;

    int32_t particlesCreatedThisFrame = 0;

private:
    // What a free slot holds: the links of its pool's free list.
    struct FreeSlot : KyListElement<FreeSlot> {};
    struct SlotBlock {
        void operator()(uint8_t* p) const;
    };
    struct PoolBlock {
        std::unique_ptr<uint8_t[], SlotBlock> memory;
        int32_t count = 0;
        int32_t slotSize = 0;
        int32_t peak = 0;
        KyList<FreeSlot> free;
        std::vector<uint8_t> used;  // one flag per slot
    };

    // A slot popped from the free list, or null; marked used.
    void* take(Pool pool);
    // Marks the slot free and pushes it onto the free list.
    void give(Pool pool, void* slot);
    int32_t slotIndex(Pool pool, const void* slot) const;

    Config m_config;
    std::array<PoolBlock, kPoolCount> m_pools;
    KyList<KyPfxSystemInstance> m_systemsInUse;
};
