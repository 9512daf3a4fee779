#pragma once
// The mouse as touch 0 on SDL: the left button begins and ends the touch and
// moves while it is held drive it; the right button is ignored.
#include "KyTouch.h"

class KySdlTouch final : public KySystemComponentT<KySdlTouch, KyTouch> {
public:
    static constexpr const char* kComponentName = "KySdlTouch";

    // What the window reports; the numbers are those of its pointer sink.
    enum MouseMessage : int32_t { kMouseMove = 0, kLeftDown = 1, kLeftUp = 2, kRightDown = 3, kRightUp = 4 };

    bool init() { return KyTouch::init(); }

    // x and y are fractions of the client size.
    void onMouseMessage(int32_t message, float x, float y);

    const KyVector2& getMousePos() const { return m_mousePos; }
    bool isMouseDown() const { return m_mouseDown; }

private:
    KyVector2 m_mousePos;
    bool m_mouseDown = false;
};
