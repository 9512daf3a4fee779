#include "KyEventMap.h"

#include "KyHash.h"

void KyEventMap::registerHandler(const char* name, Handler handler) {
    registerHandler(hashFnv32(name), std::move(handler));
}

void KyEventMap::registerHandler(uint32_t hash, Handler handler) {
    Handler& slot = m_handlers[hash];
    slot = std::move(handler);
    if (KyEventManager* em = KyEventManager::instance()) em->registerHandler(hash, &slot);
}

bool KyEventMap::dispatch(uint32_t hash, const KyParams& params) const {
    auto it = m_handlers.find(hash);
    if (it == m_handlers.end() || !it->second) return false;
    it->second(params);
    return true;
}

bool KyEventMap::dispatch(const char* name, const KyParams& params) const {
    return dispatch(hashFnv32(name), params);
}

void KyEventMap::unregisterAll() {
    if (KyEventManager* em = KyEventManager::instance())
        for (auto& [hash, handler] : m_handlers) em->unregisterHandler(hash, &handler);
    m_handlers.clear();
}
