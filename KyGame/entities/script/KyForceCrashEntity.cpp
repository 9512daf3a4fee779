/*
 * A script node that passes a crash request to the boat named in the trigger's parameters; it
 * keeps no state of its own.
 */
#include "KyForceCrashEntity.h"

#include "KyBoatEntity.h"
#include "KyScriptComponent.h"
#include "KyScriptNodeContext.h"

const KyTypeRecord KyForceCrashEntity::kTypeRecord{"KyForceCrashEntity", &KyEntity::kTypeRecord};

KyForceCrashEntity::KyForceCrashEntity() : KyEntity(0) {
    m_script = addComponent(new KyScriptComponent(this, 150, true));
    m_script->addInputPlug("Trigger", KyParamDecl(1, KyParams::kEntity), this, &KyForceCrashEntity::onTrigger);
}

KyRetVal KyForceCrashEntity::onTrigger(const KyParams& params) {
    // Parameters that yield no boat are ignored without an error.
    if (KyBoatEntity* boat = KyScriptNodeContext::boatInParams(params)) boat->requestCrash();
    return KyRetVal::none();
}
