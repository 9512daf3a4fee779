#pragma once
// Pointer input as touches by slot: begin, move and end go to the listeners
// of the highest registered priority (so a pause menu can take every touch
// from the screen below it) and to every observer. Positions are screen
// fractions, (0, 0) top left to (1, 1) bottom right, given in the safe
// rectangle that the UI is drawn into. Main thread only.
#include "KySystemComponent.h"
#include "KyVector2.h"

#include <cstdint>
#include <vector>

class KyTouch : public KySystemComponent {
public:
    class Callback {
    public:
        virtual void onTouchBegin(int32_t touch, const KyVector2& position) = 0;
        virtual void onTouchEnd(int32_t touch, const KyVector2& position) = 0;
        virtual void onTouchMove(int32_t touch, const KyVector2& position) = 0;
        virtual void onTouchSpecial(int32_t code) = 0;

    protected:
        ~Callback() = default;
    };

    // The safe-zone factor s of the drawn screen (1: the whole screen).
    using SafeZoneSource = float (*)();

    KyTouch() = default;
    KyTouch(const KyTouch&) = delete;
    KyTouch& operator=(const KyTouch&) = delete;
    ~KyTouch() override;

    // Null until a touch component exists.
    static KyTouch* instance() { return s_instance; }
    static void setInstance(KyTouch* touch) { s_instance = touch; }
    // Installed by the application once the viewports exist; without it
    // positions pass unchanged (said once in the log).
    static void setSafeZoneSource(SafeZoneSource source) { s_safeZone = source; }

    bool init();
    void release() override;

    void addCallback(Callback* callback, uint32_t priority);
    void removeCallback(Callback* callback);
    void setCallbackPriority(Callback* callback, uint32_t priority);
    bool isTopPriority(const Callback* callback) const;
    uint32_t getTopPriority() const { return m_topPriority; }
    void addObserver(Callback* observer);
    void removeObserver(Callback* observer);

    // Called by the platform flavour with screen fractions. A move or an end
    // of a touch that is not active is ignored.
    void touchBegin(uintptr_t touchId, const KyVector2& position);
    void touchMove(uintptr_t touchId, const KyVector2& position);
    void touchEnd(uintptr_t touchId, const KyVector2& position);

    // Each coordinate c becomes (c - 0.5) / s + 0.5.
    static KyVector2 mapToSafeZone(const KyVector2& position, float safeZone);

private:
    struct Slot {
        bool active;
        uintptr_t touchId;
    };
    struct Entry {
        Callback* callback;
        uint32_t priority;
    };
    enum class Kind { Begin, Move, End };

    int32_t findActive(uintptr_t touchId) const;
    void notify(Kind kind, int32_t touch, const KyVector2& position);
    void recomputeTopPriority();
    static float safeZone();

    inline static KyTouch* s_instance = nullptr;
    inline static SafeZoneSource s_safeZone = nullptr;
    std::vector<Slot> m_touches;
    std::vector<Entry> m_callbacks;
    std::vector<Callback*> m_observers;
    uint32_t m_topPriority = 0;
    std::vector<Callback*> m_notifyBuffer;
    int32_t m_notifyDepth = 0;
};
