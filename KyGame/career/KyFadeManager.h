#pragma once
// The screen fade: an amount from 0 (clear) to 1 (black) that moves at a
// rate per second on the tick manager's real frame time, so fades run while
// the game is paused. Starting a fade sets the amount to its start (0 for a
// fade-out, 1 for a fade-in) whatever it was; hold frames keep the running
// fade still for that many ticks. "OnFadeOutComplete" or "OnFadeInComplete"
// is broadcast once as the amount passes 1 or 0. The default duration is
// ConstantDB "UI"/"FadeManagerDefaultDuration" (1 s without it). Drawn as a
// black rectangle over the whole screen, above every other layer but the
// dialogs, while the amount is above 0. Main thread only.
#include "KyGfxSortKey.h"
#include "KySystemComponent.h"

#include <cstdint>

class KyFadeManager final : public KySystemComponentT<KyFadeManager> {
public:
    static constexpr const char* kComponentName = "KyFadeManager";

    // Ticks in "Final", draws with the draw manager, reads the default
    // duration. Always true.
    bool init();
    void release() override;

    // A negative duration is the default duration; 0 (or one that is not a
    // number) ends the fade at once, without an event.
    void startFadeIn(float duration = -1.0f);
    void startFadeOut(float duration = -1.0f);

    float getAmount() const { return m_amount; }
    // Amount per second of the running fade; 0 while none runs.
    float getRate() const { return m_rate; }
    float getDefaultDuration() const { return m_defaultDuration; }
    void setDefaultDuration(float seconds) { m_defaultDuration = seconds; }
    int32_t getHoldFrames() const { return m_holdFrames; }
    void setHoldFrames(int32_t frames) { m_holdFrames = frames < 0 ? 0 : frames; }

    // One tick of `realStep` seconds: a hold frame, or the running fade
    // moved on and ended past 0 or 1.
    void advance(float realStep);
    void draw();
    // Drawing over the whole screen on a full-screen layer: a viewport over
    // all of it, then the viewport layer `drawLayer` and the graphics
    // utilities' matrix pushed for screen fractions (0..1, y down); the
    // caller pops it. False, with nothing done, without the drawing services.
    static bool beginScreenOverlay(KyGfxSortFullScreenLayer layer, KyGfxSortViewportLayer drawLayer);

private:
    void tick(float step);
    void start(float duration, float from, float direction);

    float m_defaultDuration = 1.0f;
    float m_amount = 0.0f;
    float m_rate = 0.0f;
    int32_t m_holdFrames = 0;
};
