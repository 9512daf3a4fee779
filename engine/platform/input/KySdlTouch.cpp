/*
 * Turns left-button mouse messages into touch 0: down begins it, moves while down drag it, up ends
 * it. An up in the same pass as its down is held back, so the touch outlives the next tick.
 */
#include "KySdlTouch.h"

#include "KyTickManager.h"

bool KySdlTouch::init() {
    if (KyTickManager* tm = KyTickManager::instance()) tm->registerHandler(this, &KySdlTouch::tick, "Input");
    return KyTouch::init();
}

void KySdlTouch::release() {
    if (KyTickManager* tm = KyTickManager::instance()) tm->unregisterHandlers(this);
    KyTouch::release();
}

void KySdlTouch::endHeldBack() {
    if (!m_upHeldBack) return;
    m_upHeldBack = false;
    touchEnd(0, m_upPos);
}

void KySdlTouch::tick(float) {
    // For a click down and up in pass 3, the tick closing pass 3 keeps the touch and the one
    // closing pass 4 ends it.
    if (m_upHeldBack && m_downPass != m_pass) endHeldBack();
    ++m_pass;
}

void KySdlTouch::onMouseMessage(int32_t message, float x, float y) {
    m_mousePos = KyVector2(x, y);
    switch (message) {
    case kLeftDown:
        endHeldBack();  // a second click in the pass after the first
        m_mouseDown = true;
        m_downPass = m_pass;
        touchBegin(0, m_mousePos);
        break;
    case kLeftUp:
        m_mouseDown = false;
        if (m_downPass == m_pass) {
            m_upHeldBack = true;
            m_upPos = m_mousePos;
        } else {
            touchEnd(0, m_mousePos);
        }
        break;
    case kMouseMove:
        if (m_mouseDown) touchMove(0, m_mousePos);
        break;
    default:
        break;
    }
}
