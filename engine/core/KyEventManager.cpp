#include "KyEventManager.h"

#include "KyHash.h"
#include "KyTickManager.h"

#include <vector>

bool KyEventManager::init() {
    if (KyTickManager* tm = KyTickManager::instance())
        tm->registerHandler(this, &KyEventManager::tickDelayedEvents, "EventManager");
    return true;
}

void KyEventManager::release() {
    if (KyTickManager* tm = KyTickManager::instance()) tm->unregisterHandlers(this);
}

void KyEventManager::registerHandler(uint32_t hash, const Handler* handler) {
    m_handlers[hash].insert(handler);
}

void KyEventManager::unregisterHandler(uint32_t hash, const Handler* handler) {
    auto it = m_handlers.find(hash);
    if (it != m_handlers.end()) it->second.erase(handler);
}

bool KyEventManager::isRegistered(uint32_t hash, const Handler* handler) const {
    auto it = m_handlers.find(hash);
    return it != m_handlers.end() && it->second.count(handler) != 0;
}

size_t KyEventManager::getHandlerCount(uint32_t hash) const {
    auto it = m_handlers.find(hash);
    return it == m_handlers.end() ? 0 : it->second.size();
}

void KyEventManager::broadcast(const char* name, const KyParams& params) {
    dispatch(hashFnv32(name), params);
}

void KyEventManager::dispatch(uint32_t hash, const KyParams& params) {
    auto it = m_handlers.find(hash);
    if (it == m_handlers.end() || it->second.empty()) return;
    // Handlers may unregister themselves or others (an object dying in
    // response to the event), or dispatch again: walk a snapshot and check
    // each address is still registered before calling it.
    const Handler* inlineBuf[16];
    std::vector<const Handler*> heapBuf;
    const Handler** snapshot = inlineBuf;
    const size_t count = it->second.size();
    if (count > std::size(inlineBuf)) {
        heapBuf.assign(it->second.begin(), it->second.end());
        snapshot = heapBuf.data();
    } else {
        size_t i = 0;
        for (const Handler* h : it->second) inlineBuf[i++] = h;
    }
    for (size_t i = 0; i < count; ++i) {
        const Handler* h = snapshot[i];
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
    std::lock_guard<std::mutex> lock(m_queueMutex);
    m_queued.push_back(record);
}

int32_t KyEventManager::getQueuedCount() {
    std::lock_guard<std::mutex> lock(m_queueMutex);
    return m_queued.size();
}

void KyEventManager::tickDelayedEvents(float step) {
    const KyTickManager* tm = KyTickManager::instance();
    const float realStep = tm ? tm->getRealStep() : step;
    {
        std::lock_guard<std::mutex> lock(m_queueMutex);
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
    for (int32_t i = 0; i < m_firing.size(); ++i) dispatch(m_firing[i].hash, m_firing[i].params);
    m_firing.clear();
}
