/*
 * Carves each pool's memory into slots and turns them into live objects and back. The typed
 * allocate methods check that the class fits the slot, draw raw memory through take and construct
 * the object in place; the typed free methods end the object and pass the slot to give. Between
 * them, take and give keep the free list and the used flags in agreement, which getSystemSlot and
 * isSystemInUse rely on. configure must run first: until then each pool has a count of 0 and
 * allocation gives null.
 */
#include "KyPfxResources.h"

#include "KyPfxPattern.h"
#include "KyPfxPatternInstance.h"
#include "KyPfxProcess.h"
#include "KyPfxEmitDirectionalQuadFountainInstance.h"
#include "KyPfxOrbitQuadParticle.h"
#include "KyPfxOrbitQuadPatternInstance.h"
#include "KyPfxProcessInstance.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <new>

// These limits are the default slot sizes after rounding up to a multiple of 16: 152 becomes 160
// and 72 becomes 80. Other configurations are checked at run time by the allocate methods.
static_assert(sizeof(KyPfxSystemInstance) <= 208, "a system instance must fit its pool slot");
static_assert(sizeof(KyPfxPatternInstance) <= 160, "a pattern instance must fit its pool slot");
static_assert(sizeof(KyPfxProcessInstance) <= 80, "a process instance must fit its pool slot");
static_assert(sizeof(KyPfxParticle) <= 128, "a particle must fit its pool slot");
static_assert(sizeof(KyPfxOrbitQuadParticle) <= 128, "an orbit quad particle must fit its pool slot");
static_assert(sizeof(KyPfxOrbitQuadPatternInstance) <= 160, "a quad pattern instance must fit its pool slot");
static_assert(sizeof(KyPfxEmitDirectionalQuadFountainInstance) <= 80, "a fountain instance must fit its pool slot");

namespace {
constexpr std::align_val_t kPfxSlotAlignment{16};
}  // namespace

// The block comes from the aligned form of operator new[], so it must go back through the matching
// aligned delete.
void KyPfxResources::SlotBlock::operator()(uint8_t* p) const { ::operator delete[](p, kPfxSlotAlignment); }

bool KyPfxResources::configure(const Config& config) {
    m_config = config;
    m_systemsInUse.reset();
    particlesCreatedThisFrame = 0;
    bool ok = true;
    for (int32_t i = 0; i < kPoolCount; ++i) {
        PoolBlock& pool = m_pools[size_t(i)];
        pool = PoolBlock();
        const PoolConfig& c = config.pools[size_t(i)];
        if (c.count < 0 || c.slotSize < 0 || c.slotSize > (1 << 20)) {
            ok = false;
            continue;
        }
        // Rounding keeps each slot on a 16-byte boundary within the aligned block: 72 gives (72 +
        // 15) / 16 * 16 = 80, while 208 stays 208. The 64-bit product below cannot overflow, as
        // the size was limited to 2^20 above.
        const int64_t slotSize = (int64_t(c.slotSize) + 15) / 16 * 16;
        const int64_t bytes = slotSize * c.count;
        if (bytes > (int64_t(1) << 31)) {
            ok = false;
            continue;
        }
        if (bytes > 0) {
            uint8_t* memory = static_cast<uint8_t*>(::operator new[](size_t(bytes), kPfxSlotAlignment, std::nothrow));
            if (!memory) {
                ok = false;
                continue;
            }
            pool.memory.reset(memory);
            std::memset(memory, 0, size_t(bytes));
        }
        pool.count = c.count;
        pool.slotSize = int32_t(slotSize);
        pool.used.assign(size_t(c.count), 0);
        // A slot of 0 bytes (a pool of size 0) holds no links: such a pool
        // stays empty.
        if (slotSize < int64_t(sizeof(FreeSlot))) {
            pool.count = 0;
            pool.used.clear();
            continue;
        }
        // Taking pops the tail, so in a fresh pool the slot with the highest address is handed out
        // first.
        for (int32_t s = 0; s < c.count; ++s) pool.free.pushTail(new (pool.memory.get() + s * slotSize) FreeSlot());
    }
    // One failed pool empties all of them, so a caller never meets a partly working set.
    if (!ok)
        for (PoolBlock& pool : m_pools) pool = PoolBlock();
    return ok;
}

void* KyPfxResources::take(Pool pool) {
    PoolBlock& p = m_pools[pool];
    FreeSlot* slot = p.free.popTail();
    if (!slot) return nullptr;
    p.used[size_t(slotIndex(pool, slot))] = 1;
    // The slot has already left the list, so count minus free includes it: 1024 slots with 1023
    // free give 1.
    p.peak = std::max(p.peak, p.count - p.free.getCount());
    // Ends the lifetime of the list links so that the caller can construct its own object in the
    // same bytes.
    slot->~FreeSlot();
    return slot;
}

void KyPfxResources::give(Pool pool, void* slot) {
    PoolBlock& p = m_pools[pool];
    const int32_t index = slotIndex(pool, slot);
    assert(index >= 0 && p.used[size_t(index)]);
    // Repeats the test for builds where assert is compiled out; a slot returned twice would
    // otherwise sit on the free list twice and be handed to two owners.
    if (index < 0 || !p.used[size_t(index)]) return;
    p.used[size_t(index)] = 0;
    p.free.pushTail(new (slot) FreeSlot());
}

int32_t KyPfxResources::slotIndex(Pool pool, const void* slot) const {
    const PoolBlock& p = m_pools[pool];
    if (!p.memory || p.slotSize <= 0) return -1;
    const auto at = reinterpret_cast<uintptr_t>(slot);
    const auto base = reinterpret_cast<uintptr_t>(p.memory.get());
    if (at < base) return -1;
    const uintptr_t offset = at - base;
    // An address inside a slot is refused: with 160-byte slots, offset 320 is slot 2 but offset
    // 328 gives -1.
    if (offset % uintptr_t(p.slotSize) != 0) return -1;
    const uintptr_t index = offset / uintptr_t(p.slotSize);
    return index < uintptr_t(p.count) ? int32_t(index) : -1;
}

KyPfxSystemInstance* KyPfxResources::getSystemSlot(int32_t index) const {
    const PoolBlock& p = m_pools[kSystems];
    if (index < 0 || index >= p.count || !p.used[size_t(index)]) return nullptr;
    return std::launder(reinterpret_cast<KyPfxSystemInstance*>(p.memory.get() + size_t(index) * size_t(p.slotSize)));
}

bool KyPfxResources::isSystemInUse(const void* instance) const {
    const int32_t index = slotIndex(kSystems, instance);
    return index >= 0 && m_pools[kSystems].used[size_t(index)];
}

KyPfxSystemInstance* KyPfxResources::allocateSystemInstance(const KyPfxSystem* system) {
    if (m_pools[kSystems].slotSize < int32_t(sizeof(KyPfxSystemInstance))) return nullptr;
    void* slot = take(kSystems);
    if (!slot) return nullptr;
    auto* instance = new (slot) KyPfxSystemInstance();
    instance->setSystem(system);
    m_systemsInUse.pushTail(instance);
    return instance;
}

void KyPfxResources::freeSystemInstance(KyPfxSystemInstance* instance) {
    if (!instance || !isSystemInUse(instance)) return;
    // The list links live inside the instance, so it must leave the list before its destructor
    // runs and the slot is reused.
    m_systemsInUse.unlink(instance);
    instance->setSystem(nullptr);
    instance->~KyPfxSystemInstance();
    give(kSystems, instance);
}

KyPfxPatternInstance* KyPfxResources::allocatePatternInstance(const KyPfxPattern* pattern) {
    if (!pattern || pattern->getInstanceSize() > size_t(m_pools[kPatterns].slotSize)) return nullptr;
    void* slot = take(kPatterns);
    if (!slot) return nullptr;
    KyPfxPatternInstance* instance = pattern->constructInstance(slot);
    instance->setPattern(pattern);
    return instance;
}

void KyPfxResources::freePatternInstance(KyPfxPatternInstance* instance) {
    if (!instance) return;
    instance->~KyPfxPatternInstance();
    give(kPatterns, instance);
}

KyPfxProcessInstance* KyPfxResources::allocateProcessInstance(const KyPfxProcess* process) {
    if (!process || process->getInstanceSize() > size_t(m_pools[kProcesses].slotSize)) return nullptr;
    void* slot = take(kProcesses);
    if (!slot) return nullptr;
    KyPfxProcessInstance* instance = process->constructInstance(slot);
    instance->setProcess(process);
    return instance;
}

void KyPfxResources::freeProcessInstance(KyPfxProcessInstance* instance) {
    if (!instance) return;
    instance->~KyPfxProcessInstance();
    give(kProcesses, instance);
}

KyPfxParticle* KyPfxResources::allocateParticle(const KyPfxPattern* pattern) {
    if (!pattern || pattern->getParticleSize() > size_t(m_pools[kParticles].slotSize)) return nullptr;
    void* slot = take(kParticles);
    if (!slot) return nullptr;
    ++particlesCreatedThisFrame;
    return pattern->constructParticle(slot);
}

void KyPfxResources::freeParticle(KyPfxParticle* particle) {
    if (particle) give(kParticles, particle);
}
