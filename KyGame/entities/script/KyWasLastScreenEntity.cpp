/*
 * Compares the last screen held by KyGameUtil with the node's asset name at each trigger and
 * passes the params to the matching output.
 */
#include "KyWasLastScreenEntity.h"

#include "KyAssetNameProperty.h"
#include "KyGameUtil.h"
#include "KyScriptComponent.h"

const KyTypeRecord KyWasLastScreenEntity::kTypeRecord{"KyWasLastScreenEntity", &KyEntity::kTypeRecord};

KyWasLastScreenEntity::KyWasLastScreenEntity() : KyEntity(0) {
    m_script = addComponent(new KyScriptComponent(this, 150, true));
    getProperties().add(new KyAssetNameProperty("KyProjectAsset", "Screen", m_screen));
    m_script->addInputPlug("Trigger", KyParamDecl(), this, &KyWasLastScreenEntity::onTrigger);
    m_script->addOutputPlug("True", KyParamDecl());
    m_script->addOutputPlug("False", KyParamDecl());
}

KyRetVal KyWasLastScreenEntity::onTrigger(const KyParams& params) {
    KyGameUtil* util = KyGameUtil::instance();
    // The && binds tighter than the conditional, so a missing KyGameUtil fires "False" and
    // lastScreen() is not called.
    m_script->fire(util && util->lastScreen() == m_screen ? "True" : "False", params);
    return KyRetVal::none();
}
