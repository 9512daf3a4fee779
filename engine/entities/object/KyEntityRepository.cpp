/*
 * Links the entity model to two stores: a hash map of plain entity pointers that answers look-ups,
 * and a list of entities waiting to be released. init installs the free functions below as hooks,
 * and they forward to the current repository instance. deferRelease fills the list; tick takes out
 * the ready entries, and releaseDeferredEntities empties it completely. Both paths end in
 * releaseEntry. release and the destructor withdraw the hooks.
 */
#include "KyEntityRepository.h"

#include "KyEntity.h"
#include "KyParams.h"
#include "KyTickManager.h"

namespace {
// The instance is looked up on each call, so a hook that fires while no repository exists does
// nothing.
void addToRepository(KyEntity* entity) {
    if (KyEntityRepository* r = KyEntityRepository::instance()) r->addEntity(entity);
}
void removeFromRepository(KyEntity* entity) {
    if (KyEntityRepository* r = KyEntityRepository::instance()) r->removeEntity(entity);
}
KyEntity* findByHash(uint32_t hash) {
    KyEntityRepository* r = KyEntityRepository::instance();
    return r ? r->findEntity(hash) : nullptr;
}

// Clears a hook only while it still points at a function above, so a replacement installed by
// other code stays. A second run finds nothing left to clear, as when the destructor follows
// release.
void uninstallHooks() {
    KyEntity::Hooks& h = KyEntity::hooks();
    if (h.addToRepository == &addToRepository) h.addToRepository = nullptr;
    if (h.removeFromRepository == &removeFromRepository) h.removeFromRepository = nullptr;
    if (KyParams::resolvers().findEntity == &findByHash) KyParams::resolvers().findEntity = nullptr;
}
}  // namespace

KyEntityRepository::~KyEntityRepository() { uninstallHooks(); }

bool KyEntityRepository::init() {
    KY_ASSERT_OWNER_THREAD(m_threadCheck, "KyEntityRepository");
    // Without a tick manager init still succeeds, but queued entities then wait for
    // releaseDeferredEntities or a direct call of tick.
    if (KyTickManager* tm = KyTickManager::instance())
        tm->registerHandler(this, &KyEntityRepository::tick, KyTickPhase::PostDecision);
    KyEntity::hooks().addToRepository = &addToRepository;
    KyEntity::hooks().removeFromRepository = &removeFromRepository;
    KyParams::resolvers().findEntity = &findByHash;
    return true;
}

void KyEntityRepository::release() {
    KY_ASSERT_OWNER_THREAD(m_threadCheck, "KyEntityRepository");
    if (KyTickManager* tm = KyTickManager::instance()) tm->unregisterHandlers(this);
    uninstallHooks();
}

void KyEntityRepository::addEntity(KyEntity* entity) {
    KY_ASSERT_OWNER_THREAD(m_threadCheck, "KyEntityRepository");
    if (entity) m_entities[entity->getLongNameHash()] = entity;
}

// The hash is read again here, so the long name must be the same as it was at addEntity for the
// entry to be found.
void KyEntityRepository::removeEntity(KyEntity* entity) {
    KY_ASSERT_OWNER_THREAD(m_threadCheck, "KyEntityRepository");
    if (entity) m_entities.erase(entity->getLongNameHash());
}

KyEntity* KyEntityRepository::findEntity(uint32_t longNameHash) const {
    auto it = m_entities.find(longNameHash);
    return it == m_entities.end() ? nullptr : it->second;
}

// The set holds names, not entities: two roots with the same name share one entry, and removing
// either one ends it for both.
void KyEntityRepository::addProject(const KyEntity* projectRoot) {
    KY_ASSERT_OWNER_THREAD(m_threadCheck, "KyEntityRepository");
    if (projectRoot) m_liveProjects.insert(projectRoot->getName());
}

void KyEntityRepository::removeProject(const KyEntity* projectRoot) {
    KY_ASSERT_OWNER_THREAD(m_threadCheck, "KyEntityRepository");
    if (projectRoot) m_liveProjects.erase(projectRoot->getName());
}

bool KyEntityRepository::hasProject(const std::string& rootName) const { return m_liveProjects.count(rootName) != 0; }

void KyEntityRepository::deferRelease(KyEntity* entity, bool ready) {
    KY_ASSERT_OWNER_THREAD(m_threadCheck, "KyEntityRepository");
    if (!entity) return;
    m_queue.push_back({entity, ready});
    ++m_queueCount;
}

// preRelease has to come first, because removeRef gives up the queue's reference and may destroy
// the entity.
void KyEntityRepository::releaseEntry(QueueEntry& entry) {
    KyEntity* entity = entry.entity;
    entry.entity = nullptr;
    entity->preRelease();
    entity->removeRef();
}

void KyEntityRepository::releaseDeferredEntities() {
    KY_ASSERT_OWNER_THREAD(m_threadCheck, "KyEntityRepository");
    // Released entities may queue further ones; take the list first.
    while (!m_queue.empty()) {
        std::list<QueueEntry> queue;
        queue.swap(m_queue);
        // Reset together with the swap, so that entities queued during the loop below are counted
        // from zero for the next round.
        m_queueCount = 0;
        for (QueueEntry& entry : queue) releaseEntry(entry);
    }
    m_queueCount = 0;
}

void KyEntityRepository::tick(float /*step*/) {
    KY_ASSERT_OWNER_THREAD(m_threadCheck, "KyEntityRepository");
    for (auto it = m_queue.begin(); it != m_queue.end();) {
        if (!it->ready) {
            ++it;
            continue;
        }
        // The entry is copied, unlinked and uncounted before its release runs, so list and count
        // already agree if the release queues another entity. Such an append leaves `it` valid,
        // since std::list keeps its iterators on push_back.
        QueueEntry entry = *it;
        it = m_queue.erase(it);
        --m_queueCount;
        releaseEntry(entry);
    }
}
