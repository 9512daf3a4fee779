/*
 * A script node that sets the ramp-jump flag on the hull of the boat named in the trigger's
 * parameters.
 */
#include "KyForceRampJumpEntity.h"

#include "KyBoatEntity.h"
#include "KyScriptComponent.h"
#include "KyScriptNodeContext.h"

const KyTypeRecord KyForceRampJumpEntity::kTypeRecord{"KyForceRampJumpEntity", &KyEntity::kTypeRecord};

KyForceRampJumpEntity::KyForceRampJumpEntity() : KyEntity(0) {
    m_script = addComponent(new KyScriptComponent(this, 150, true));
    m_script->addInputPlug("Trigger", KyParamDecl(1, KyParams::kEntity), this, &KyForceRampJumpEntity::onTrigger);
}

KyRetVal KyForceRampJumpEntity::onTrigger(const KyParams& params) {
    // The flag is only ever raised here, never cleared; parameters without a boat change nothing.
    if (KyBoatEntity* boat = KyScriptNodeContext::boatInParams(params)) boat->getHull().rampJump = true;
    return KyRetVal::none();
}
