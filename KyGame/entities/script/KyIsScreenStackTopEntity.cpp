/*
 * A script node that branches on which screen is on top of the stack KyGameUtil keeps, compared by
 * name with the node's property at each trigger.
 */
#include "KyIsScreenStackTopEntity.h"

#include "KyAssetNameProperty.h"
#include "KyGameUtil.h"
#include "KyScriptComponent.h"

const KyTypeRecord KyIsScreenStackTopEntity::kTypeRecord{"KyIsScreenStackTopEntity", &KyEntity::kTypeRecord};

KyIsScreenStackTopEntity::KyIsScreenStackTopEntity() : KyEntity(0) {
    m_script = addComponent(new KyScriptComponent(this, 150, true));
    getProperties().add(new KyAssetNameProperty("KyProjectAsset", "Screen", m_screen));
    m_script->addInputPlug("Trigger", KyParamDecl(), this, &KyIsScreenStackTopEntity::onTrigger);
    m_script->addOutputPlug("True", KyParamDecl());
    m_script->addOutputPlug("False", KyParamDecl());
}

KyRetVal KyIsScreenStackTopEntity::onTrigger(const KyParams& params) {
    KyGameUtil* util = KyGameUtil::instance();
    // The order of the tests matters: back() on an empty container is undefined, so the empty test
    // must come before it, and the null test before both.
    const bool top = util && !util->getScreenStack().empty() && util->getScreenStack().back() == m_screen;
    m_script->fire(top ? "True" : "False", params);
    return KyRetVal::none();
}
