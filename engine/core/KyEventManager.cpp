/*
 * Routes events, identified by the 32-bit hash of their name, to handler addresses kept in one
 * ordered list per hash. broadcast() hashes the name and dispatches at once. queueDelayedEvent()
 * only stores a record under m_queueMutex; the tick later ages the records, moves the due ones to
 * m_firing and dispatches them after releasing the lock.
 */
#include "KyEventManager.h"

#include "KyHash.h"
#include "KyTickManager.h"

#include <vector>

namespace {
constexpr const char* kWhat = "KyEventManager";
}

bool KyEventManager::init() {
    if (KyTickManager* tm = KyTickManager::instance())
        tm->registerHandler(this, &KyEventManager::tickDelayedEvents, KyTickPhase::EventManager);
    return true;
}

void KyEventManager::release() {
    if (KyTickManager* tm = KyTickManager::instance()) tm->unregisterHandlers(this);
}

void KyEventManager::registerHandler(uint32_t hash, const Handler* handler) {
    KY_ASSERT_OWNER_THREAD(m_threadCheck, kWhat);
    HandlerList& list = m_handlers[hash];
    if (!list.contains(handler)) list.insertOrAssign(handler, NoValue{});
}

void KyEventManager::unregisterHandler(uint32_t hash, const Handler* handler) {
    KY_ASSERT_OWNER_THREAD(m_threadCheck, kWhat);
    auto it = m_handlers.find(hash);
    if (it == m_handlers.end()) return;
    // Dispatch walks a snapshot, so the list may be compacted at any time.
    if (it->second.erase(handler)) it->second.compactIfSparse();
}

bool KyEventManager::isRegistered(uint32_t hash, const Handler* handler) const {
    auto it = m_handlers.find(hash);
    return it != m_handlers.end() && it->second.contains(handler);
}

size_t KyEventManager::getHandlerCount(uint32_t hash) const {
    auto it = m_handlers.find(hash);
    return it == m_handlers.end() ? 0 : it->second.size();
}

void KyEventManager::broadcast(const char* name, const KyParams& params) {
    dispatch(hashFnv32(name), params);
}

void KyEventManager::dispatch(uint32_t hash, const KyParams& params) {
    KY_ASSERT_OWNER_THREAD(m_threadCheck, kWhat);
    auto it = m_handlers.find(hash);
    if (it == m_handlers.end() || it->second.empty()) return;
    // Handlers may unregister themselves or others (an object dying in
    // response to the event), or dispatch again: walk a snapshot and check
    // each address is still registered before calling it.
    const Handler* inlineBuf[16];
    std::vector<const Handler*> heapBuf;
    const Handler** snapshot = inlineBuf;
    const size_t count = it->second.size();
    // Up to 16 handlers are copied to the stack; a 17th makes the snapshot allocate.
    if (count > std::size(inlineBuf)) {
        heapBuf.reserve(count);
        it->second.forEach([&](const Handler* h, NoValue) { heapBuf.push_back(h); });
        snapshot = heapBuf.data();
    } else {
        size_t i = 0;
        it->second.forEach([&](const Handler* h, NoValue) { inlineBuf[i++] = h; });
    }
    // The iterator is not used from here on: a handler that registers a new hash can rehash
    // m_handlers and invalidate it.
    for (size_t i = 0; i < count; ++i) {
        const Handler* h = snapshot[i];
        // The first address needs no check, since no handler has run since the snapshot was taken.
        if (i > 0 && !isRegistered(hash, h)) continue;
        (*h)(params);
    }
}

void KyEventManager::queueDelayedEvent(float delay, bool realTime, const char* name, const KyParams& params) {
    DelayedEvent record;
    record.delay = delay;
    record.realTime = realTime;
    record.hash = hashFnv32(name);
    record.params = params;
    // Hashing the name and filling the record happen before the lock, which covers just the
    // append.
    std::lock_guard<std::mutex> lock(m_queueMutex);
    m_queued.push_back(record);
}

int32_t KyEventManager::getQueuedCount() {
    std::lock_guard<std::mutex> lock(m_queueMutex);
    return m_queued.size();
}

void KyEventManager::tickDelayedEvents(float step) {
    const KyTickManager* tm = KyTickManager::instance();
    // Without a tick manager, real-time delays age by the same step as game-time ones.
    const float realStep = tm ? tm->getRealStep() : step;
    {
        std::lock_guard<std::mutex> lock(m_queueMutex);
        // Compacts in place and keeps the queue order: with delays 0.5, 0.1, 0.3 and a step of
        // 0.2, the first and third stay as 0.3 and 0.1 in slots 0 and 1, the second moves to
        // m_firing, and the size becomes 2.
        int32_t kept = 0;
        for (int32_t i = 0; i < m_queued.size(); ++i) {
            DelayedEvent& record = m_queued[i];
            record.delay -= record.realTime ? realStep : step;
            if (record.delay > 0.0f) {
                if (kept != i) m_queued[kept] = record;
                ++kept;
            } else {
                m_firing.push_back(record);  // NaN delays fire too
            }
        }
        m_queued.resize(kept);
    }
    // Runs without m_queueMutex because a handler may call queueDelayedEvent, which locks it, and
    // std::mutex is not recursive. What a handler queues here waits for a later tick, even with a
    // delay of 0.
    for (int32_t i = 0; i < m_firing.size(); ++i) dispatch(m_firing[i].hash, m_firing[i].params);
    m_firing.clear();
}
