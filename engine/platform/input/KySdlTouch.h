#pragma once
// The mouse as touch 0 on SDL: the left button begins and ends the touch and
// moves while it is held drive it; the right button is ignored. A click
// whose press and release come within one pass is down for that pass: the
// touch ends in the next one (tick, phase "Input"), so what reads the touch
// once a pass sees it held.
#include "KyTouch.h"

#include <cstdint>

class KySdlTouch final : public KySystemComponentT<KySdlTouch, KyTouch> {
public:
    static constexpr const char* kComponentName = "KySdlTouch";

    // What the window reports; the numbers are those of its pointer sink.
    enum MouseMessage : int32_t { kMouseMove = 0, kLeftDown = 1, kLeftUp = 2, kRightDown = 3, kRightUp = 4 };

    // Registers tick in the phase "Input".
    bool init();
    void release() override;

    // x and y are fractions of the client size.
    void onMouseMessage(int32_t message, float x, float y);
    // Ends a touch held back from the pass it began in.
    void tick(float step);

    const KyVector2& getMousePos() const { return m_mousePos; }
    bool isMouseDown() const { return m_mouseDown; }

private:
    void endHeldBack();

    KyVector2 m_mousePos;
    bool m_mouseDown = false;
    uint32_t m_pass = 0;       // ticks so far
    uint32_t m_downPass = 0;   // the pass the touch began in
    bool m_upHeldBack = false;  // the button came up in the pass it went down
    KyVector2 m_upPos;
};
