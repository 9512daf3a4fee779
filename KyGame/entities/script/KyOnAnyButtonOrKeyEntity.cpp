/*
 * Turns raw pad and keyboard input into one script output. Key presses arrive by callback and only
 * set a flag; the tick polls the pads, works out which buttons are new, takes the flag and fires
 * at most once. Input is consumed on each tick whether or not the node is enabled, so enabling it
 * does not replay old presses.
 */
#include "KyOnAnyButtonOrKeyEntity.h"

#include "KyBasicProperty.h"
#include "KyGamePad.h"
#include "KyScriptComponent.h"
#include "KyTickManager.h"

const KyTypeRecord KyOnAnyButtonOrKeyEntity::kTypeRecord{"KyOnAnyButtonOrKeyEntity", &KyEntity::kTypeRecord};

KyOnAnyButtonOrKeyEntity::KyOnAnyButtonOrKeyEntity() : KyEntity(0) {
    m_script = addComponent(new KyScriptComponent(this, 120, true));
    getProperties().add(new KyBasicProperty<bool, KyProperty::kBool>("Enabled", m_enabled));
    m_script->addInputPlug("Enable", KyParamDecl(), this, &KyOnAnyButtonOrKeyEntity::onEnable);
    m_script->addInputPlug("Disable", KyParamDecl(), this, &KyOnAnyButtonOrKeyEntity::onDisable);
    m_script->addOutputPlug("Trigger", KyParamDecl());
}

KyOnAnyButtonOrKeyEntity::~KyOnAnyButtonOrKeyEntity() {
    // Repeats the removal in onPreRelease, so the keyboard does not keep a pointer to a node
    // destroyed without that call.
    if (KyKeyboard* k = KyKeyboard::instance()) k->removeCallback(this);
}

void KyOnAnyButtonOrKeyEntity::onPostLoad() {
    if (KyTickManager* ticks = KyTickManager::instance())
        ticks->registerHandler(this, &KyOnAnyButtonOrKeyEntity::tick, KyTickPhase::Decision);
    if (KyKeyboard* k = KyKeyboard::instance()) k->addCallback(this, false);
}

void KyOnAnyButtonOrKeyEntity::onPreRelease() {
    if (KyTickManager* ticks = KyTickManager::instance()) ticks->unregisterHandlers(this);
    if (KyKeyboard* k = KyKeyboard::instance()) k->removeCallback(this);
}

void KyOnAnyButtonOrKeyEntity::onKeyPressed(int32_t) { m_keyPressed = true; }

void KyOnAnyButtonOrKeyEntity::tick(float) {
    uint32_t buttons = 0;
    if (KyGamePad* pads = KyGamePad::instance()) {
        for (int32_t i = 0; i < KyGamePad::kControllerCount; ++i)
            if (const KyGamePad::KyController* pad = pads->getController(i)) buttons |= pad->buttons;
    }
    // Keeps the bits that are set now and were clear on the last tick: 0101 before and 0110 now
    // give 0010. The pads are merged first, so one button on two pads is a single bit. The
    // all-ones start value makes the first tick yield nothing.
    const uint32_t pressed = buttons & ~m_previousButtons;
    m_previousButtons = buttons;
    const bool key = m_keyPressed;
    m_keyPressed = false;
    if (m_enabled && (pressed != 0 || key)) m_script->fire("Trigger");
}

KyRetVal KyOnAnyButtonOrKeyEntity::onEnable(const KyParams&) {
    m_enabled = true;
    return KyRetVal::none();
}

KyRetVal KyOnAnyButtonOrKeyEntity::onDisable(const KyParams&) {
    m_enabled = false;
    return KyRetVal::none();
}
