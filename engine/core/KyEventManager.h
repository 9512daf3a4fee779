#pragma once
// Named events: broadcast at once to every registered handler, or queued with
// a delay in game or real time and fired from the tick phase "EventManager".
// The handlers of one event run in the order they were registered.
// Registration and dispatch are main-thread only (checked in debug and
// sanitizer builds); any thread may queue.
#include "KyArray.h"
#include "KyParams.h"
#include "KyRegistrationList.h"
#include "KySystemComponent.h"
#include "KyThreadCheck.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <unordered_map>

class KyEventManager final : public KySystemComponentT<KyEventManager> {
public:
    static constexpr const char* kComponentName = "KyEventManager";

    using Handler = std::function<void(const KyParams&)>;

    // Registers tickDelayedEvents in the phase "EventManager".
    bool init();
    void release() override;

    // The manager holds addresses only; the caller (a KyEventMap) owns the
    // function objects and unregisters them before they move or die.
    // Registering an address already listed changes nothing (nor its place).
    void registerHandler(uint32_t hash, const Handler* handler);
    void unregisterHandler(uint32_t hash, const Handler* handler);

    void broadcast(const char* name, const KyParams& params);
    // Calls every handler of the hash once. A handler removed during the
    // dispatch is not called afterwards; one added during it may be skipped.
    void dispatch(uint32_t hash, const KyParams& params);

    // Any thread. The params are copied.
    void queueDelayedEvent(float delay, bool realTime, const char* name, const KyParams& params);
    void tickDelayedEvents(float step);

    int32_t getQueuedCount();
    size_t getHandlerCount(uint32_t hash) const;

private:
    struct DelayedEvent {
        float delay;
        bool realTime;
        uint32_t hash;
        KyParams params;
    };

    bool isRegistered(uint32_t hash, const Handler* handler) const;

    struct NoValue {};
    using HandlerList = KyRegistrationList<const Handler*, NoValue>;

    std::unordered_map<uint32_t, HandlerList> m_handlers;
    KyArray<DelayedEvent> m_queued;
    KyArray<DelayedEvent> m_firing;
    std::mutex m_queueMutex;
    KyThreadCheck m_threadCheck;
};
