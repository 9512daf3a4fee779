/*
 * Turns touch events into a single press output. Events are only recorded as they arrive, and the
 * next UI tick tests the recorded point against the anchored rectangle and then closes the touch
 * state's tick. The enabled flag gates both the recording and the tick.
 */
#include "KyUITouchButtonEntity.h"

#include "Ky2dLayoutComponent.h"
#include "KyBasicProperty.h"
#include "KyParams.h"
#include "KyScriptComponent.h"
#include "KyUIDrawParams.h"
#include "KyUIPlugs.h"

const KyTypeRecord KyUITouchButtonEntity::kTypeRecord{"KyUITouchButtonEntity", &KyEntity::kTypeRecord};

KyUITouchButtonEntity::KyUITouchButtonEntity() : KyEntity(0) {
    KyProperties& p = getProperties();
    p.add(new KyBasicProperty<bool, KyProperty::kBool>("Enabled", m_enabled));
    p.add(new KyBasicProperty<float, KyProperty::kFloat>("TouchX", m_touchX));
    p.add(new KyBasicProperty<float, KyProperty::kFloat>("TouchY", m_touchY));
    p.add(new KyBasicProperty<float, KyProperty::kFloat>("TouchWidth", m_touchWidth));
    p.add(new KyBasicProperty<float, KyProperty::kFloat>("TouchHeight", m_touchHeight));
    m_anchor.addProperties(p);
    m_script = addComponent(new KyScriptComponent(this, 120, true));
    addComponent(new Ky2dLayoutComponent(this, [this](bool selected) { drawLayout(selected); }));
    KyUIPlugs::addEnableDisable(*m_script, m_enabled);
    m_script->addOutputPlug("Pressed", KyParamDecl());
    getEventMap().registerHandler("OnUITouch", [this](const KyParams& params) { onUITouch(params); });
    getEventMap().registerHandler("OnUITick", [this](const KyParams& params) { onUITick(params); });
}

void KyUITouchButtonEntity::onUITouch(const KyParams& params) {
    if (m_enabled) m_touch.onTouch(params);
}

KyRect KyUITouchButtonEntity::getTouchRect() const {
    KyUIDrawParams p;
    getUIDrawParams(this, p);
    KyRect rect;
    m_anchor.apply(p.toNormalized(KyRect(m_touchX, m_touchY, m_touchWidth, m_touchHeight)), rect);
    return rect;
}

void KyUITouchButtonEntity::drawLayout(bool selected) const { drawSelectedUIRect(this, selected, getTouchRect()); }

void KyUITouchButtonEntity::onUITick(const KyParams&) {
    if (!m_enabled) return;
    // The rectangle is worked out only when a touch-down is waiting, from the entity's draw
    // parameters at that moment, so it follows an entity that has moved.
    if (m_touch.pending) {
        const KyRect r = getTouchRect();
        const KyVector2& t = m_touch.current;
        // Points on the edges count as inside: with x 0.25 and width 0.25, a touch at 0.5 still
        // presses.
        if (r.x <= t.x && t.x <= r.x + r.width && r.y <= t.y && t.y <= r.y + r.height) m_script->fire("Pressed");
    }
    // Must follow the test, as it clears pending. It also runs after a miss, so the same
    // touch-down is not tried again on the next tick.
    m_touch.endTick();
}
