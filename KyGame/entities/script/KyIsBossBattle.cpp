/*
 * A script node that branches on the boss battle flag of the current game configuration, read at
 * each trigger.
 */
#include "KyIsBossBattle.h"

#include "KyGameConfig.h"
#include "KyScriptComponent.h"

const KyTypeRecord KyIsBossBattle::kTypeRecord{"KyIsBossBattle", &KyEntity::kTypeRecord};

KyIsBossBattle::KyIsBossBattle() : KyEntity(0) {
    m_script = addComponent(new KyScriptComponent(this, 150, true));
    m_script->addInputPlug("Trigger", KyParamDecl(), this, &KyIsBossBattle::onTrigger);
    m_script->addOutputPlug("True", KyParamDecl());
    m_script->addOutputPlug("False", KyParamDecl());
}

KyRetVal KyIsBossBattle::onTrigger(const KyParams& params) {
    // Exactly one of the two outputs fires, and it receives the trigger's own parameters.
    m_script->fire(KyGameConfig::current().bossBattle ? "True" : "False", params);
    return KyRetVal::none();
}
