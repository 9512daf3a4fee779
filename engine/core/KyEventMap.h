#pragma once
// Per-object table of event handlers. It owns the function objects (their
// addresses are what the event manager holds, and they never move) and
// unregisters them all when the owner goes away.
//
// Entity trees look an event up in every entity of the tree each frame,
// most of which have one or two handlers, so the first few handlers live
// inside the map itself, their hashes side by side: a look-up reads only
// the map's own first bytes, and an entity without the event touches no
// other memory. Handlers past those go to a tree made on first need.
#include "KyEventManager.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>

class KyEventMap {
public:
    using Handler = KyEventManager::Handler;

    KyEventMap() = default;
    KyEventMap(const KyEventMap&) = delete;
    KyEventMap& operator=(const KyEventMap&) = delete;
    ~KyEventMap() { unregisterAll(); }

    // A second handler under the same name replaces the first.
    void registerHandler(const char* name, Handler handler);
    void registerHandler(uint32_t hash, Handler handler);

    // Calls this map's own handler, bypassing the event manager.
    bool dispatch(uint32_t hash, const KyParams& params) const {
        const Handler* handler = find(hash);
        if (!handler || !*handler) return false;
        (*handler)(params);
        return true;
    }
    bool dispatch(const char* name, const KyParams& params) const;
    bool hasHandler(uint32_t hash) const { return find(hash) != nullptr; }
    // The handler for the hash, or null; its address stays while it is
    // registered.
    const Handler* findHandler(uint32_t hash) const { return find(hash); }
    // Counts every change to any map's handlers (registering, replacing,
    // unregistering), so a walk that kept handler addresses can tell that
    // they may be stale.
    static uint64_t revision() { return s_revision.load(std::memory_order_relaxed); }

    void unregisterAll();
    bool empty() const { return m_inlineCount == 0; }

private:
    static constexpr int32_t kInlineHandlers = 3;

    const Handler* find(uint32_t hash) const {
        for (int32_t i = 0; i < m_inlineCount; ++i)
            if (m_inlineHashes[i] == hash) return &m_inline[i];
        if (m_inlineCount < kInlineHandlers || !m_more) return nullptr;
        auto it = m_more->find(hash);
        return it != m_more->end() ? &it->second : nullptr;
    }

    // The first handlers in the order they came; only once these are full
    // does a handler go to the tree. The count and the hashes fill 16 bytes,
    // so an owner that puts the map near its start keeps a look-up on the
    // cache line of its own first fields.
    int32_t m_inlineCount = 0;
    uint32_t m_inlineHashes[kInlineHandlers] = {};
    Handler m_inline[kInlineHandlers];
    std::unique_ptr<std::map<uint32_t, Handler>> m_more;

    static inline std::atomic<uint64_t> s_revision{0};
};
