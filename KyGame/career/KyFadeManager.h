#pragma once
// The screen fade: an amount from 0 (clear) to 1 (black) that moves at a
// rate per second on the real frame step, so it keeps moving while the game
// is paused. A frame delay holds a starting fade for that many frames. The
// default duration is "UI"/"FadeManagerDefaultDuration" of the constants
// (1 s without it). Drawn as a black rectangle over the whole frame while
// the amount is above 0. Main thread only.
#include "KySystemComponent.h"

#include <cstdint>

class KyFadeManager final : public KySystemComponentT<KyFadeManager> {
public:
    static constexpr const char* kComponentName = "KyFadeManager";

    bool init();
    void release() override;

    // duration < 0: the default duration; 0: clear (black) at once.
    void startFadeIn(float duration = -1.0f);
    void startFadeOut(float duration = -1.0f);

    float getAmount() const { return m_amount; }
    void setAmount(float amount);
    // Amount per second of the running fade; 0 while none runs.
    float getRate() const { return m_rate; }
    float getDefaultDuration() const { return m_defaultDuration; }
    void setDefaultDuration(float seconds) { m_defaultDuration = seconds; }
    int32_t getFrameDelay() const { return m_frameDelay; }
    void setFrameDelay(int32_t frames) { m_frameDelay = frames < 0 ? 0 : frames; }

    // Advances the running fade by step seconds (after the frame delay).
    void advance(float step);
    void draw();

private:
    void tick(float step);
    void start(float duration, float target);

    float m_amount = 0.0f;
    float m_rate = 0.0f;
    float m_target = 0.0f;
    float m_defaultDuration = 1.0f;
    int32_t m_frameDelay = 0;
};
