#pragma once
// The keyboard as the game sees it: 81 named keys by index (0 "NONE", 1-10
// "0"-"9", 11-36 "A"-"Z", 37 "BACK", 38 "ENTER" ... 57 "SHIFT", 58 "ALT" ...
// 69-80 "F1"-"F12"; see getKeyName). Key changes are queued from any thread
// with keyDown / keyUp and applied once a frame in the tick phase "Input",
// where the key state is updated and the listeners of the top priority are
// told. The platform keyboard derives from this and turns its device's key
// codes into key indices. Key state and listeners are main-thread only.
#include "KySystemComponent.h"

#include <cstdint>
#include <mutex>
#include <vector>

class KyKeyboard : public KySystemComponent {
public:
    static constexpr int32_t kKeyCount = 81;
    static constexpr int32_t kKeyNone = 0;
    static constexpr int32_t kKeyShift = 57;
    static constexpr int32_t kKeyAlt = 58;

    class Callback {
    public:
        virtual void onKeyPressed(int32_t key) = 0;
        virtual void onKeyReleased(int32_t key) = 0;

    protected:
        ~Callback() = default;
    };

    KyKeyboard() = default;
    KyKeyboard(const KyKeyboard&) = delete;
    KyKeyboard& operator=(const KyKeyboard&) = delete;
    ~KyKeyboard() override;

    // Null until a keyboard exists.
    static KyKeyboard* instance() { return s_instance; }
    static void setInstance(KyKeyboard* keyboard) { s_instance = keyboard; }

    // Becomes the instance and registers tick in the phase "Input".
    bool init();
    // Unregisters the tick and stops being the instance.
    void release() override;
    void resetInstance() override;
    const char* getComponentName() const override { return "KyKeyboard"; }

    // Appends the listener with priority 0; development-only listeners are
    // not taken on this platform.
    void addCallback(Callback* listener, bool devOnly);
    // Removes the first entry of the listener and recomputes the top priority.
    void removeCallback(Callback* listener);
    bool hasCallback(const Callback* listener) const;
    uint32_t getTopPriority() const { return m_topPriority; }

    bool isKeyDown(int32_t key) const { return key >= 0 && key < kKeyCount && m_down[key]; }

    // Any thread: queue a key change for the next tick. Indices outside 1-80
    // name no key and are dropped.
    void keyDown(int32_t key) { queue(key, true); }
    void keyUp(int32_t key) { queue(key, false); }

    // Applies the queued changes in arrival order, at most one per key: a
    // second change of a key (the release of a tap, a second tap) stays
    // queued for the next tick, so a press and release between two ticks
    // hold the key down for exactly one. The queue is taken out under the
    // lock and the listeners run after it is released, so a listener may
    // queue keys itself; those wait for the next tick.
    void tick(float step);

    // Applies one key change at once: the key state first, then the
    // listeners of the top priority in registration order. A listener
    // removed by an earlier one is not called; one added meanwhile waits for
    // the next change. Main thread only.
    void deliverKeyPressed(int32_t key);
    void deliverKeyReleased(int32_t key);

    // Exact, case-sensitive name; 0 ("NONE") when no key has it.
    static int32_t findKey(const char* name);
    // The key's name; "" for an index outside 0-80.
    static const char* getKeyName(int32_t key);

private:
    struct Entry {
        Callback* callback;
        uint32_t priority;
    };
    struct Event {
        int32_t key;
        bool down;
    };

    void queue(int32_t key, bool down);
    void deliver(int32_t key, bool pressed);
    void recomputeTopPriority();

    inline static KyKeyboard* s_instance = nullptr;
    std::vector<Entry> m_callbacks;
    uint32_t m_topPriority = 0;
    bool m_down[kKeyCount] = {};
    std::mutex m_eventMutex;
    std::vector<Event> m_events;    // guarded by m_eventMutex
    std::vector<Event> m_applying;  // main thread: the batch being applied
    std::vector<Event> m_waiting;   // main thread: changes held for the next tick
};
