#pragma once
// Per-object table of event handlers. It owns the function objects (their
// addresses are what the event manager holds, and map nodes never move) and
// unregisters them all when the owner goes away.
#include "KyEventManager.h"

#include <cstdint>
#include <map>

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
    bool dispatch(uint32_t hash, const KyParams& params) const;
    bool dispatch(const char* name, const KyParams& params) const;
    bool hasHandler(uint32_t hash) const { return m_handlers.count(hash) != 0; }

    void unregisterAll();
    bool empty() const { return m_handlers.empty(); }

private:
    std::map<uint32_t, Handler> m_handlers;
};
