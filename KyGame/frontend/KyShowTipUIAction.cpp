/*
 * Forwards the action to the tip manager, and does nothing when there is no such manager.
 */
#include "KyShowTipUIAction.h"

#include "KyParams.h"
#include "KyScriptPlug.h"
#include "KyTipManager.h"

const KyTypeRecord KyShowTipUIAction::kTypeRecord{"KyShowTipUIAction", &KyUIAction::kTypeRecord};

KyRetVal KyShowTipUIAction::doAction(const KyParams&) {
    if (KyTipManager* tips = KyTipManager::instance()) tips->showTip();
    return KyRetVal::none();
}
