/*
 * Forwards the script plug "Trigger" to the subclass's doAction, called when the plug fires, and
 * returns its result.
 */
#include "KyUIAction.h"

#include "KyScriptComponent.h"

const KyTypeRecord KyUIAction::kTypeRecord{"KyUIAction", &KyEntity::kTypeRecord};

KyUIAction::KyUIAction() : KyEntity(0) {
    m_script = addComponent(new KyScriptComponent(this, 150, true));
    m_script->addInputPlug("Trigger", KyParamDecl(), [this](const KyParams& params) { return doAction(params); });
}
