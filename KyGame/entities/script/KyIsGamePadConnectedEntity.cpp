/*
 * A script node that branches on whether the control method manager has seen a game pad, asked
 * anew at each trigger.
 */
#include "KyIsGamePadConnectedEntity.h"

#include "KyControlMethodManager.h"
#include "KyScriptComponent.h"

const KyTypeRecord KyIsGamePadConnectedEntity::kTypeRecord{"KyIsGamePadConnectedEntity", &KyEntity::kTypeRecord};

KyIsGamePadConnectedEntity::KyIsGamePadConnectedEntity() : KyEntity(0) {
    m_script = addComponent(new KyScriptComponent(this, 150, true));
    m_script->addInputPlug("Trigger", KyParamDecl(), this, &KyIsGamePadConnectedEntity::onTrigger);
    m_script->addOutputPlug("True", KyParamDecl());
    m_script->addOutputPlug("False", KyParamDecl());
}

KyRetVal KyIsGamePadConnectedEntity::onTrigger(const KyParams& params) {
    const KyControlMethodManager* methods = KyControlMethodManager::instance();
    // The && binds before the ?:, so a missing manager fires "False" rather than being called
    // through null.
    m_script->fire(methods && methods->wasGamePadSeen() ? "True" : "False", params);
    return KyRetVal::none();
}
