#pragma once
// Holds one draw handler per owner and calls them all once per frame, before
// the render-command queue submits the frame, in the order the owners first
// registered. Main thread only (checked in debug and sanitizer builds).
#include "KyRegistrationList.h"
#include "KyHook.h"
#include "KySystemComponent.h"
#include "KyThreadCheck.h"

#include <functional>
#include <utility>
#include <vector>

class KyDrawManager final : public KySystemComponentT<KyDrawManager> {
public:
    static constexpr const char* kComponentName = "KyDrawManager";

    using Handler = std::function<void()>;

    bool init() { return true; }

    // Registering again replaces the owner's handler and keeps its place.
    void registerHandler(const void* owner, Handler handler);
    template <typename T>
    void registerHandler(T* owner, void (T::*fn)()) {
        registerHandler(owner, [owner, fn]() { (owner->*fn)(); });
    }
    void unregisterHandler(const void* owner);

    // Calls every handler in registration order. Handlers removed during the
    // walk are not called; changes made during it apply after it.
    void draw();

    size_t getHandlerCount() const { return m_handlers.size(); }

    // Draws the safe-zone frame after the handlers (development menu only).
    bool showSafeZone = false;
    // Draws the safe-zone frame; the wiring step installs the drawing utilities'.
    KyHook<void()> safeZoneDrawer{"KyDrawManager.safeZoneDrawer"};

private:
    struct Entry {
        Handler handler;
        bool removed = false;
    };
    KyRegistrationList<const void*, Entry> m_handlers;
    bool m_drawing = false;
    std::vector<std::pair<const void*, Handler>> m_pending;  // empty handler = removal
    KyThreadCheck m_threadCheck;
};
