/*
 * Hands a time to the game utility on a trigger and then signals its output, so scripts wired
 * there run after the store.
 */
#include "KySetFrontEndCameraTransitionTimeEntity.h"

#include "KyBasicProperty.h"
#include "KyGameUtil.h"
#include "KyScriptComponent.h"

const KyTypeRecord KySetFrontEndCameraTransitionTimeEntity::kTypeRecord{"KySetFrontEndCameraTransitionTimeEntity", &KyGameActionEntity::kTypeRecord};

KySetFrontEndCameraTransitionTimeEntity::KySetFrontEndCameraTransitionTimeEntity() {
    getProperties().add(new KyBasicProperty<float, KyProperty::kFloat>("Time", time));
    m_script->addOutputPlug("Then", KyParamDecl());
}

KyRetVal KySetFrontEndCameraTransitionTimeEntity::onTrigger(const KyParams&) {
    if (KyGameUtil* util = KyGameUtil::instance()) util->setFrontEndCameraTransitionTime(time);
    // Fired even without a KyGameUtil, so the script chain goes on either way.
    m_script->fire("Then");
    return KyRetVal::none();
}
