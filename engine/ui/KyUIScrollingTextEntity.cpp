/*
 * Moves a text upwards by lowering its vertical offset on UI ticks, and fires an output when the
 * text has risen past its own height. Two flags steer it: scrolling, set by post-load and the
 * plugs, and reached-end, which stops the motion until it is reset. The offset belongs to the base
 * class, whose drawing therefore picks up the motion.
 */
#include "KyUIScrollingTextEntity.h"

#include "KyBasicProperty.h"
#include "KyParams.h"
#include "KyScriptComponent.h"
#include "KyTickManager.h"
#include "KyUIDrawParams.h"

const KyTypeRecord KyUIScrollingTextEntity::kTypeRecord{"KyUIScrollingTextEntity", &KyUITextEntity::kTypeRecord};

KyUIScrollingTextEntity::KyUIScrollingTextEntity() {
    getProperties().add(new KyBasicProperty<bool, KyProperty::kBool>("Scroll at Start", m_scrollAtStart));
    getProperties().add(new KyBasicProperty<float, KyProperty::kFloat>("Scroll Speed", m_scrollSpeed));
    m_script->addInputPlug("StartScroll", KyParamDecl(), [this](const KyParams&) {
        m_scrolling = true;
        return KyRetVal::none();
    });
    m_script->addInputPlug("StopScroll", KyParamDecl(), [this](const KyParams&) {
        m_scrolling = false;
        return KyRetVal::none();
    });
    m_script->addInputPlug("ResetScroll", KyParamDecl(), [this](const KyParams&) {
        m_textOffset.y = 0.0f;
        m_reachedEnd = false;
        return KyRetVal::none();
    });
    m_script->addOutputPlug("OnReachedEnd", KyParamDecl());
    getEventMap().registerHandler("OnUITick", [this](const KyParams& params) { onUITick(params); });
}

void KyUIScrollingTextEntity::onPostLoad() {
    KyUITextEntity::onPostLoad();
    m_scrolling = m_scrollAtStart;
}

void KyUIScrollingTextEntity::onUITick(const KyParams& params) {
    if (!m_scrolling || m_reachedEnd) return;
    const KyTickManager* ticks = KyTickManager::instance();
    // The step carried by the event is used only when there is no tick manager.
    const float dt = ticks ? ticks->getRealStep() : KyParams::KyAccessor(params).getFloat();
    m_textOffset.y -= dt * m_scrollSpeed;
    const KyVector2 m = measureText();
    KyUIDrawParams p;
    getUIDrawParams(this, p);
    // The offset is in authoring pixels and the measured height is a fraction of the screen, so
    // the height is scaled up first. With an authoring height of 720 and a measured 0.25 the end
    // comes past 180 pixels, 9 seconds at speed 20.
    if (-m_textOffset.y > p.authoringHeight * m.y) {
        m_reachedEnd = true;
        m_script->fire("OnReachedEnd");
    }
}
