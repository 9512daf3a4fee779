#include "KyDrawManager.h"

void KyDrawManager::registerHandler(const void* owner, Handler handler) {
    if (m_drawing) {
        m_pending.emplace_back(owner, std::move(handler));
        return;
    }
    m_handlers[owner] = Entry{std::move(handler), false};
}

void KyDrawManager::unregisterHandler(const void* owner) {
    if (m_drawing) {
        auto it = m_handlers.find(owner);
        if (it != m_handlers.end()) it->second.removed = true;
        m_pending.emplace_back(owner, Handler());
        return;
    }
    m_handlers.erase(owner);
}

void KyDrawManager::draw() {
    m_drawing = true;
    for (auto& [owner, entry] : m_handlers)
        if (!entry.removed && entry.handler) entry.handler();
    m_drawing = false;
    for (auto& [owner, handler] : m_pending) {
        if (handler)
            m_handlers[owner] = Entry{std::move(handler), false};
        else
            m_handlers.erase(owner);
    }
    m_pending.clear();
    if (showSafeZone) safeZoneDrawer();
}
