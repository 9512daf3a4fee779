/*
 * Branches a script on the noCops flag of the current game config, which is read at each trigger
 * and not kept in the node, and hands the trigger's params on to the chosen output.
 */
#include "KyNoCopsEntity.h"

#include "KyGameConfig.h"
#include "KyScriptComponent.h"

const KyTypeRecord KyNoCopsEntity::kTypeRecord{"KyNoCopsEntity", &KyEntity::kTypeRecord};

KyNoCopsEntity::KyNoCopsEntity() : KyEntity(0) {
    m_script = addComponent(new KyScriptComponent(this, 100, true));
    m_script->addInputPlug("Trigger", KyParamDecl(), this, &KyNoCopsEntity::onTrigger);
    m_script->addOutputPlug("NoCops", KyParamDecl());
    m_script->addOutputPlug("CopsActive", KyParamDecl());
}

KyRetVal KyNoCopsEntity::onTrigger(const KyParams& params) {
    m_script->fire(KyGameConfig::current().noCops ? "NoCops" : "CopsActive", params);
    return KyRetVal::none();
}
