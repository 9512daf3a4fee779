/*
 * Turns the private-match setting into a script branch: each trigger reads the current
 * configuration afresh and fires exactly one of two outputs, so a changed setting counts from the
 * next trigger.
 */
#include "KyGetPrivateMatchEntity.h"

#include "KyGameConfig.h"
#include "KyScriptComponent.h"

const KyTypeRecord KyGetPrivateMatchEntity::kTypeRecord{"KyGetPrivateMatchEntity", &KyGameActionEntity::kTypeRecord};

KyGetPrivateMatchEntity::KyGetPrivateMatchEntity() {
    m_script->addOutputPlug("Open", KyParamDecl());
    m_script->addOutputPlug("Private", KyParamDecl());
}

KyRetVal KyGetPrivateMatchEntity::onTrigger(const KyParams&) {
    m_script->fire(KyGameConfig::current().privateMatch ? "Private" : "Open");
    return KyRetVal::none();
}
