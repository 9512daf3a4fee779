/*
 * A script node that answers queries about the control method and reports when it moves into or
 * out of the pad-or-keyboard group. The queries read the manager directly, while the tick compares
 * the same reading with m_active to find changes. Post-load sets that starting state and registers
 * the tick; pre-release removes it.
 */
#include "KyIsControllerActiveEntity.h"

#include "KyControlMethodManager.h"
#include "KyScriptComponent.h"
#include "KyTickManager.h"

const KyTypeRecord KyIsControllerActiveEntity::kTypeRecord{"KyIsControllerActiveEntity", &KyEntity::kTypeRecord};

KyIsControllerActiveEntity::KyIsControllerActiveEntity() : KyEntity(0) {
    m_script = addComponent(new KyScriptComponent(this, 150, true));
    m_script->addInputPlug("IsActive", KyParamDecl(), this, &KyIsControllerActiveEntity::onIsActive,
                           KyScriptPlug::kReturnBool);
    m_script->addInputPlug("IsGamePad", KyParamDecl(), this, &KyIsControllerActiveEntity::onIsGamePad,
                           KyScriptPlug::kReturnBool);
    m_script->addInputPlug("IsKeyboard", KyParamDecl(), this, &KyIsControllerActiveEntity::onIsKeyboard,
                           KyScriptPlug::kReturnBool);
    m_script->addOutputPlug("OnActivate", KyParamDecl());
    m_script->addOutputPlug("OnDeactivate", KyParamDecl());
}

int32_t KyIsControllerActiveEntity::controlMethod() {
    const KyControlMethodManager* methods = KyControlMethodManager::instance();
    // Without a manager the answer is the keyboard constant, so callers need no null test.
    return methods ? methods->getControlMethod() : KyControlMethodManager::kKeyboard;
}

// Takes 0 (game pad) and 1 (keyboard) as one group, so a switch between them is no change for the
// tick; only a move to or from another value is.
static bool controllerMethodIsActive(int32_t method) { return method == 0 || method == 1; }

void KyIsControllerActiveEntity::onPostLoad() {
    // Set before the tick is registered, so the first tick does not report a state that already
    // held at load.
    m_active = controllerMethodIsActive(controlMethod());
    if (KyTickManager* ticks = KyTickManager::instance())
        ticks->registerHandler(this, &KyIsControllerActiveEntity::tick, KyTickPhase::Decision);
}

void KyIsControllerActiveEntity::onPreRelease() {
    // Names the same phase as the registration in onPostLoad, so that the handler added there is
    // the one removed.
    if (KyTickManager* ticks = KyTickManager::instance()) ticks->unregisterHandler(this, KyTickPhase::Decision);
}

void KyIsControllerActiveEntity::tick(float) {
    const bool active = controllerMethodIsActive(controlMethod());
    if (active == m_active) return;
    // Stored before the plug fires, so each change is reported once and later ticks compare with
    // the new state.
    m_active = active;
    m_script->fire(active ? "OnActivate" : "OnDeactivate");
}

KyRetVal KyIsControllerActiveEntity::onIsActive(const KyParams&) {
    // Reads the live method rather than m_active, so between ticks the answer can be ahead of the
    // last "OnActivate" or "OnDeactivate".
    return KyRetVal::fromBool(controllerMethodIsActive(controlMethod()));
}
KyRetVal KyIsControllerActiveEntity::onIsGamePad(const KyParams&) { return KyRetVal::fromBool(controlMethod() == 0); }
KyRetVal KyIsControllerActiveEntity::onIsKeyboard(const KyParams&) { return KyRetVal::fromBool(controlMethod() == 1); }
