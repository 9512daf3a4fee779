#pragma once
// Input of one UI entity tree (a screen, the HUD, a pop-up): while enabled
// it listens to the touch component at its priority and, each tick, polls
// the nine UI buttons of the input manager for the pads in a mask. Both
// become events sent down the owner's tree:
//   "OnUITouch"        int touch, int action (0 down, 1 up, 2 move),
//                      vector2 point in UI space
//   "OnUITouchSpecial" int code
//   "OnUIGamePad"      int button (KyUIButtonTable), bool down, int pad
// Only the util that holds the touch component's top priority reacts, so a
// dialog silences the screen below it. Held directions repeat: the first
// press at once, a repeat after 0.3 s and then every 0.15 s, each repeat a
// press and a release in one frame; repeats run on the real frame step, so
// menus repeat at the same rate while the game is paused. Main thread only.
#include "KyTouch.h"
#include "KyUIButtonTable.h"

#include <cstdint>

class KyEntity;

class KyUIInputUtil final : public KyTouch::Callback {
public:
    static constexpr int32_t kPadCount = 8;
    static constexpr float kFirstRepeatDelay = 0.3f;
    static constexpr float kRepeatInterval = 0.15f;

    explicit KyUIInputUtil(KyEntity* owner);
    ~KyUIInputUtil();
    KyUIInputUtil(const KyUIInputUtil&) = delete;
    KyUIInputUtil& operator=(const KyUIInputUtil&) = delete;

    // Joins the touch component at the priority and resets the repeat
    // timers; nothing when already enabled.
    void enable();
    // Leaves the touch component; nothing when already disabled.
    void disable();
    bool isEnabled() const { return m_enabled; }
    void setPriority(int32_t priority);
    int32_t getPriority() const { return m_priority; }

    // Polls the buttons of the pads whose bit is set in `padMask`.
    void tick(int32_t padMask);
    void sendGamePad(int32_t button, bool down, int32_t pad);

    void onTouchBegin(int32_t touch, const KyVector2& position) override;
    void onTouchEnd(int32_t touch, const KyVector2& position) override;
    void onTouchMove(int32_t touch, const KyVector2& position) override;
    void onTouchSpecial(int32_t code) override;

    float getRepeatTimer(int32_t pad, int32_t button) const { return m_repeatTimers[pad][button]; }

private:
    void resetRepeatTimers();
    void sendTouch(int32_t touch, int32_t action, const KyVector2& displayPoint);

    KyEntity* m_owner;
    bool m_enabled = false;
    int32_t m_priority = 0;
    float m_firstRepeatDelay = kFirstRepeatDelay;
    float m_repeatInterval = kRepeatInterval;
    float m_repeatTimers[kPadCount][KyUIButtonTable::kCount];
};
