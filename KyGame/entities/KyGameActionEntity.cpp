/*
 * Gives script nodes a "Trigger" input whose handler calls the virtual onTrigger, so a derived
 * class supplies only the action.
 */
#include "KyGameActionEntity.h"

#include "KyScriptComponent.h"

const KyTypeRecord KyGameActionEntity::kTypeRecord{"KyGameActionEntity", &KyEntity::kTypeRecord};

KyGameActionEntity::KyGameActionEntity() : KyEntity(0) {
    m_script = addComponent(new KyScriptComponent(this, 150, true));
    m_script->addInputPlug("Trigger", KyParamDecl(), [this](const KyParams& params) { return onTrigger(params); });
}
