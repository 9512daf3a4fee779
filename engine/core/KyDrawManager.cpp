/*
 * Keeps one draw callback per owner and runs them in a single walk. While the walk runs, register
 * and unregister calls queue in m_pending instead of changing the list. draw() replays that queue
 * in call order once the walk ends, so the last request for an owner wins.
 */
#include "KyDrawManager.h"

namespace {
constexpr const char* kWhat = "KyDrawManager";
}

void KyDrawManager::registerHandler(const void* owner, Handler handler) {
    KY_ASSERT_OWNER_THREAD(m_threadCheck, kWhat);
    if (m_drawing) {
        m_pending.emplace_back(owner, std::move(handler));
        return;
    }
    m_handlers.insertOrAssign(owner, Entry{std::move(handler), false});
}

void KyDrawManager::unregisterHandler(const void* owner) {
    KY_ASSERT_OWNER_THREAD(m_threadCheck, kWhat);
    if (m_drawing) {
        // The handler may be the one running: mark it, erase after the walk.
        if (Entry* entry = m_handlers.find(owner)) entry->removed = true;
        // Queued even when no entry was found, so it also cancels a registration made earlier in
        // the same walk.
        m_pending.emplace_back(owner, Handler());
        return;
    }
    m_handlers.erase(owner);
    m_handlers.compactIfSparse();
}

void KyDrawManager::draw() {
    KY_ASSERT_OWNER_THREAD(m_threadCheck, kWhat);
    // Additions and removals wait in m_pending, so the slots stay put.
    m_drawing = true;
    const size_t count = m_handlers.slotCount();
    for (size_t i = 0; i < count; ++i) {
        if (!m_handlers.isLive(i)) continue;
        Entry& entry = m_handlers.valueAt(i);
        if (!entry.removed && entry.handler) entry.handler();
    }
    m_drawing = false;
    // An owner removed and registered again during one walk is erased, then inserted anew with
    // removed = false.
    for (auto& [owner, handler] : m_pending) {
        if (handler)
            m_handlers.insertOrAssign(owner, Entry{std::move(handler), false});
        else
            m_handlers.erase(owner);
    }
    m_pending.clear();
    m_handlers.compactIfSparse();
    if (showSafeZone) safeZoneDrawer();
}
