#pragma once
// Which kind of input the player is using now: 0 game pad, 1 keyboard, 2 + a
// touch method (2 "Tilt", 3 "TouchA", 4 "TouchB"), taken from the device
// touched last. A change is announced by "OnControlMethodChanged" (queued
// with zero delay, so listeners run in the next "EventManager" phase, never
// inside an input callback) and selects the input manager's mapping set.
// It also remembers the pad that showed activity last (and its device type,
// 3 for a remote control) and warns with a "SimpleA" message box when the
// pad in use goes away. HUDs and screens read the method to show the right
// prompts. Main thread only.
#include "KyCareerMessageBox.h"
#include "KyEventMap.h"
#include "KyKeyboard.h"
#include "KySystemComponent.h"
#include "KyTouch.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>

class KyControlMethodManager final : public KySystemComponentT<KyControlMethodManager>,
                                     public KyKeyboard::Callback,
                                     public KyTouch::Callback {
public:
    static constexpr const char* kComponentName = "KyControlMethodManager";
    enum Method : int32_t { kGamePad = 0, kKeyboard = 1, kTouchBase = 2 };
    static constexpr int32_t kPadCount = 8;
    // A stick counts as activity beyond this deflection.
    static constexpr float kActivityThreshold = 0.5f;
    // A disconnected pad other than the last one warns only when it was used
    // less than this long ago.
    static constexpr double kRecentUse = 10.0;

    // Where the disconnect box goes in place of the pop-up manager (tests).
    using CloseCallback = KyCareerMessageBox::CloseCallback;
    struct Hooks {
        KyCareerMessageBox::Shower showMessageBox;
    };
    static Hooks& hooks();

    KyControlMethodManager();
    ~KyControlMethodManager() override;
    // Listens to touches and keys, ticks in "Input" and starts with the
    // method the system's devices suggest: touch screen 2, keyboard 1, else
    // 0 (the mapping set following). Always true.
    bool init();
    void release() override;

    // False when the method is already current; otherwise stores it and
    // queues "OnControlMethodChanged".
    bool setControlMethod(int32_t method);
    // Pads with a button down or a stick beyond 0.5 become the last pad;
    // any of them switches the method to the game pad.
    void tick(float step);
    // Shows the disconnect box for the pad in use (the last one, or one used
    // within the last 10 s) while the method is the game pad and no such box
    // is open.
    void onGamePadDisconnected(int32_t pad);

    void onKeyPressed(int32_t key) override;
    void onKeyReleased(int32_t) override {}
    void onTouchBegin(int32_t touch, const KyVector2& position) override;
    void onTouchEnd(int32_t, const KyVector2&) override {}
    void onTouchMove(int32_t, const KyVector2&) override {}
    void onTouchSpecial(int32_t) override {}

    int32_t getControlMethod() const { return m_controlMethod; }
    bool isMessageBoxOpen() const { return m_messageBoxOpen; }
    bool wasGamePadSeen() const { return m_gamePadSeen; }
    int32_t getLastPad() const { return m_lastPad; }
    int32_t getLastPadType() const { return m_lastPadType; }
    double getActivityTime(int32_t pad) const {
        return pad >= 0 && pad < kPadCount ? m_activityTimes[size_t(pad)] : 0.0;
    }

private:
    void queueChanged();
    static double now();
    int32_t openBox(const std::map<std::string, std::string>& params, CloseCallback onClose);

    KyEventMap m_eventMap;
    int32_t m_controlMethod = kKeyboard;
    bool m_messageBoxOpen = false;
    bool m_gamePadSeen = false;
    int32_t m_lastPad = 0;
    int32_t m_lastPadType = 0;
    std::array<double, kPadCount> m_activityTimes{};
    bool m_registered = false;
};
