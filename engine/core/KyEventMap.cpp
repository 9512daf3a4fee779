/*
 * Stores one object's handlers and passes the address of each to the event manager, when there is
 * one. Slots fill inline first; the fourth distinct hash creates the tree. Registering and
 * clearing both bump the shared revision.
 */
#include "KyEventMap.h"

#include "KyHash.h"

void KyEventMap::registerHandler(const char* name, Handler handler) {
    registerHandler(hashFnv32(name), std::move(handler));
}

void KyEventMap::registerHandler(uint32_t hash, Handler handler) {
    Handler* slot = const_cast<Handler*>(find(hash));
    if (!slot) {
        if (m_inlineCount < kInlineHandlers) {
            m_inlineHashes[m_inlineCount] = hash;
            slot = &m_inline[m_inlineCount++];
        } else {
            if (!m_more) m_more = std::make_unique<std::map<uint32_t, Handler>>();
            slot = &(*m_more)[hash];
        }
    }
    *slot = std::move(handler);
    s_revision.fetch_add(1, std::memory_order_relaxed);
    // On replacement the manager already lists this address, so the call changes nothing there and
    // the handler keeps its place in the order.
    if (KyEventManager* em = KyEventManager::instance()) em->registerHandler(hash, slot);
}

bool KyEventMap::dispatch(const char* name, const KyParams& params) const {
    return dispatch(hashFnv32(name), params);
}

void KyEventMap::unregisterAll() {
    s_revision.fetch_add(1, std::memory_order_relaxed);
    KyEventManager* em = KyEventManager::instance();
    for (int32_t i = 0; i < m_inlineCount; ++i) {
        // The address leaves the manager before the slot is emptied, because calling an empty
        // std::function throws.
        if (em) em->unregisterHandler(m_inlineHashes[i], &m_inline[i]);
        m_inline[i] = nullptr;
        m_inlineHashes[i] = 0;
    }
    m_inlineCount = 0;
    if (m_more) {
        if (em)
            for (auto& [hash, handler] : *m_more) em->unregisterHandler(hash, &handler);
        m_more.reset();
    }
}
