#include "KySdlTouch.h"

void KySdlTouch::onMouseMessage(int32_t message, float x, float y) {
    m_mousePos = KyVector2(x, y);
    switch (message) {
    case kLeftDown:
        m_mouseDown = true;
        touchBegin(0, m_mousePos);
        break;
    case kLeftUp:
        m_mouseDown = false;
        touchEnd(0, m_mousePos);
        break;
    case kMouseMove:
        if (m_mouseDown) touchMove(0, m_mousePos);
        break;
    default:
        break;
    }
}
