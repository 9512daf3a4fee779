/*
 * Dispatches "EnableInput" to the root that KyDisableInputUIAction::findProjectRoot() picks, so
 * that enabling and disabling choose their target by one rule.
 */
#include "KyEnableInputUIAction.h"

#include "KyDisableInputUIAction.h"
#include "KyParams.h"
#include "KyScriptPlug.h"

const KyTypeRecord KyEnableInputUIAction::kTypeRecord{"KyEnableInputUIAction", &KyUIAction::kTypeRecord};

KyEntity* KyEnableInputUIAction::findProjectRoot(KyEntity* entity) {
    return KyDisableInputUIAction::findProjectRoot(entity);
}

KyRetVal KyEnableInputUIAction::doAction(const KyParams&) {
    findProjectRoot(this)->getEventMap().dispatch("EnableInput", KyParams());
    return KyRetVal::none();
}
