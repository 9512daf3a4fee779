/*
 * Recognises a swipe with a small state machine run on the UI tick. Touch events are recorded as
 * they arrive; a tick that finds a touch-down inside the rectangle arms the gesture, and later
 * ticks measure how far the finger has gone and try the outputs. Firing one, or lifting the
 * finger, returns the state to idle.
 */
#include "KyUITouchSwipeEntity.h"

#include "Ky2dLayoutComponent.h"
#include "KyBasicProperty.h"
#include "KyParams.h"
#include "KyScriptComponent.h"
#include "KyScriptOutputPlug.h"
#include "KyUIDrawParams.h"
#include "KyUIPlugs.h"

const KyTypeRecord KyUITouchSwipeEntity::kTypeRecord{"KyUITouchSwipeEntity", &KyEntity::kTypeRecord};

KyUITouchSwipeEntity::KyUITouchSwipeEntity() : KyEntity(0) {
    KyProperties& p = getProperties();
    p.add(new KyBasicProperty<bool, KyProperty::kBool>("Enabled", m_enabled));
    p.add(new KyBasicProperty<KyRect, KyProperty::kRect>("Touch Rect", m_touchRect));
    m_anchor.addProperties(p);
    p.add(new KyBasicProperty<float, KyProperty::kFloat>("Touch Delta", m_touchDelta));
    m_script = addComponent(new KyScriptComponent(this, 120, true));
    addComponent(new Ky2dLayoutComponent(this, [this](bool selected) { drawLayout(selected); }));
    KyUIPlugs::addEnableDisable(*m_script, m_enabled);
    for (const char* output : {"Up", "Down", "Left", "Right"}) m_script->addOutputPlug(output, KyParamDecl());
    getEventMap().registerHandler("OnUITouch", [this](const KyParams& params) { onUITouch(params); });
    getEventMap().registerHandler("OnUITick", [this](const KyParams& params) { onUITick(params); });
}

void KyUITouchSwipeEntity::onUITouch(const KyParams& params) {
    if (m_enabled) m_touch.onTouch(params);
}

bool KyUITouchSwipeEntity::fireIfConnected(const char* output) {
    KyScriptPlug* plug = m_script->getPlug(output);
    // The result lets the tick tell a direction that was delivered from one that nobody listens
    // to, which leaves the gesture armed.
    if (!plug || plug->isInput() || plug->getConnectionCount() == 0) return false;
    plug->execute(KyParams());
    return true;
}

KyRect KyUITouchSwipeEntity::getTouchRect() const {
    KyUIDrawParams p;
    getUIDrawParams(this, p);
    KyRect rect;
    m_anchor.apply(p.toNormalized(m_touchRect), rect);
    return rect;
}

void KyUITouchSwipeEntity::drawLayout(bool selected) const { drawSelectedUIRect(this, selected, getTouchRect()); }

void KyUITouchSwipeEntity::onUITick(const KyParams&) {
    if (!m_enabled) return;
    KyUIDrawParams p;
    getUIDrawParams(this, p);
    if (m_swipeState == 0) {
        if (m_touch.pending) {
            const KyRect r = getTouchRect();
            const KyVector2& c = m_touch.current;
            if (r.x <= c.x && c.x <= r.x + r.width && r.y <= c.y && c.y <= r.y + r.height) m_swipeState = 1;
        }
    } else if (m_swipeState == 1 && m_touch.down) {
        const KyVector2 &c = m_touch.current, &s = m_touch.start;
        // Both points go from normalised space back to local pixels, where the position cancels
        // out and the scale remains. With width 1280 and scale 2, a move from 0.5 to 0.4 gives 256
        // - 320 = -64, which passes a delta of 50 to the left.
        const float dx = (p.authoringWidth * c.x - p.positionX) / p.scaleX - (p.authoringWidth * s.x - p.positionX) / p.scaleX;
        const float dy =
            (p.authoringHeight * c.y - p.positionY) / p.scaleY - (p.authoringHeight * s.y - p.positionY) / p.scaleY;
        const float d = m_touchDelta;
        // When "Left" has no connection the state stays 1, and the block below goes on to the
        // vertical directions.
        if (dx < -d && fireIfConnected("Left")) m_swipeState = 0;
        if (m_swipeState == 1) {
            bool fired = false;
            if (dx > d) fired = fireIfConnected("Right");
            else if (dy < -d) fired = fireIfConnected("Up");
            else if (dy > d) fired = fireIfConnected("Down");
            // Idle again with the finger still down: only a new touch-down can arm the gesture, so
            // this touch fires nothing more.
            if (fired) m_swipeState = 0;
        }
    } else if (m_swipeState == 1) {
        // The finger has gone without a swipe. Since endTick is what clears down, the tick that
        // follows the up still tests the last position, and this branch runs one tick later.
        m_swipeState = 0;
    }
    m_touch.endTick();
}
