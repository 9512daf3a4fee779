/*
 * Runs effects from a pool of reusable entities that move between a free list and an active list.
 * Creating takes an entity from the free tail, gives it a system instance and returns a handle;
 * the tick advances it and releases it once idle. The slot table finds an entity from the low bits
 * of a handle, and the generation in the high bits tells whether that use is still the current
 * one.
 */
#include "KyPfxManager.h"

#include "Ky3dDrawComponent.h"
#include "KyMathUtil.h"
#include "KyPfx.h"
#include "KyPfxSystemInstance.h"
#include "KyTickManager.h"

#include <algorithm>
#include <bit>

KyPfxManager::~KyPfxManager() { destroyPool(); }

bool KyPfxManager::init() {
    setPoolSize(kDefaultPoolSize);
    // Without a tick manager init still succeeds, but the caller then has to drive tick.
    if (KyTickManager* ticks = KyTickManager::instance()) {
        ticks->registerHandler(this, &KyPfxManager::tick, KyTickPhase::Final);
        m_tickRegistered = true;
    }
    return true;
}

void KyPfxManager::preRelease() {
    if (m_tickRegistered)
        if (KyTickManager* ticks = KyTickManager::instance()) ticks->unregisterHandlers(this);
    m_tickRegistered = false;
    releaseAllEntities();
    destroyPool();
}

void KyPfxManager::destroyPool() {
    // Active entities go back to the free list first, so the one loop below drops the reference on
    // every entity.
    releaseAllEntities();
    while (KyPfxEntity* entity = m_free.popTail()) entity->removeRef();
    m_slots.clear();
    m_poolSize = 0;
}

void KyPfxManager::setPoolSize(int32_t count) {
    if (count < 0) count = 0;
    m_poolSize = count;
    m_peakActive = 0;
    while (m_free.getCount() < count) m_free.pushTail(new KyPfxEntity());
    while (m_free.getCount() > count) m_free.popTail()->removeRef();
    // The smallest power of two not below the count, minus 1.
    const uint32_t n = uint32_t(count);
    // A pool of 64 gives mask 63, shift 6 and 26 generation bits; a pool of 5 gives mask 7 and
    // shift 3. With 0 or 1 entities the mask is 0 and the whole handle is the generation.
    m_indexMask = n > 1 ? (std::bit_ceil(n) - 1u) : 0u;
    m_generationShift = uint32_t(std::popcount(m_indexMask));
    m_maxGeneration = 0xFFFFFFFFu >> m_generationShift;
    m_slots.assign(size_t(count), nullptr);
    int32_t i = 0;
    for (KyPfxEntity* e = m_free.getHead(); e; e = e->getNext(), ++i) {
        e->setSlot(i, 1);
        m_slots[size_t(i)] = e;
    }
}

uint32_t KyPfxManager::createEntity(const char* path) {
    if (m_free.isEmpty()) return 0;
    KyPfx* pfx = KyPfx::instance();
    // The instance is made before an entity is taken, so a failure leaves the pool unchanged.
    KyPfxSystemInstance* system = pfx ? pfx->createSystemInstance(path) : nullptr;
    if (!system) return 0;
    KyPfxEntity* entity = m_free.popTail();
    entity->setSystemInstance(system);
    entity->postLoad();
    m_active.pushTail(entity);
    m_peakActive = std::max(m_peakActive, m_active.getCount());
    uint32_t generation = entity->getGeneration() + 1u;
    // Wraps to 1, because generation 0 in slot 0 would make the handle 0, which means failure. The
    // test for 0 catches the overflow when the shift is 0 and the maximum is 0xFFFFFFFF. With
    // shift 6, generation 2 in slot 5 gives 2 x 64 + 5 = 133.
    if (generation > m_maxGeneration || generation == 0) generation = 1;
    entity->setGeneration(generation);
    return (generation << m_generationShift) + uint32_t(entity->getSlotIndex());
}

uint32_t KyPfxManager::startEffect(const char* path, const KyMatrix& transform) {
    const uint32_t handle = createEntity(path);
    KyPfxEntity* entity = getEntity(handle);
    if (!entity) return 0;
    KyPfxSystemInstance& system = *entity->getSystemInstance();
    // Placed before start, so the effect does not begin at a stale transform.
    system.setTransform(transform, KyMathUtil::matrixToEulerAngles(transform));
    system.start();
    return handle;
}

KyPfxEntity* KyPfxManager::getEntity(uint32_t handle) const {
    const uint32_t slot = handle & m_indexMask;
    // The mask can reach past the pool: with 5 entities it lets through slots 5 to 7, which are
    // refused here.
    if (slot >= uint32_t(m_poolSize) || slot >= m_slots.size()) return nullptr;
    KyPfxEntity* entity = m_slots[slot];
    if (!entity || !entity->hasFlag(KyEntity::kFlagPostLoaded)) return nullptr;
    return (handle >> m_generationShift) == entity->getGeneration() ? entity : nullptr;
}

void KyPfxManager::releaseEntity(KyPfxEntity* entity) {
    // An entity without the flag counts as not in use and must not be linked into the free list
    // again.
    if (!entity || !entity->hasFlag(KyEntity::kFlagPostLoaded)) return;
    m_active.unlink(entity);
    entity->preRelease();
    if (KyPfx* pfx = KyPfx::instance()) pfx->releaseSystemInstance(entity->getSystemInstance());
    entity->setSystemInstance(nullptr);
    m_free.pushTail(entity);
}

void KyPfxManager::releaseAllEntities() {
    while (KyPfxEntity* entity = m_active.getTail()) releaseEntity(entity);
}

void KyPfxManager::tick(float dt) {
    for (KyPfxEntity* entity = m_active.getHead(); entity;) {
        // Read first, because releaseEntity moves the entity to the free list and its link then
        // leads there.
        KyPfxEntity* next = entity->getNext();
        KyPfxSystemInstance& system = *entity->getSystemInstance();
        system.tick(dt, false);
        Ky3dDrawComponent& draw = entity->getDrawComponent();
        // An effect without particles is hidden but keeps ticking until idle, since it may still
        // emit.
        if (system.getParticleCount() > 0) {
            draw.show();
            draw.updateVisibility(system.getAabb());
        } else {
            draw.hide();
        }
        if (system.getState() == KyPfxSystemInstance::kIdle) releaseEntity(entity);
        entity = next;
    }
}
