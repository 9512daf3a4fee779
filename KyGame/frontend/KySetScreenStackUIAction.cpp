/*
 * Lets a screen stack be chosen by name from the constants and broadcasts that name when the
 * action runs.
 */
#include "KySetScreenStackUIAction.h"

#include "KyEventManager.h"
#include "KyGameUtil.h"
#include "KyJsonObjectEnumProperty.h"
#include "KyParams.h"
#include "KyScriptPlug.h"

const KyTypeRecord KySetScreenStackUIAction::kTypeRecord{"KySetScreenStackUIAction", &KyUIAction::kTypeRecord};

const KyJsonContainer& KySetScreenStackUIAction::screenStacks() {
    if (const KyGameUtil* util = KyGameUtil::instance()) return util->getDatabase("ConstantDB")["ScreenStacks"];
    return KyJsonContainer::null;
}

KySetScreenStackUIAction::KySetScreenStackUIAction() {
    // The list of choices is looked up once, here, so the constants have to be loaded before the
    // action is constructed for it to have entries.
    getProperties().add(new KyJsonObjectEnumProperty("Screen Stack", m_stack, screenStacks()));
}

KyRetVal KySetScreenStackUIAction::doAction(const KyParams&) {
    KyParams params;
    params.addString(m_stack.c_str());
    if (KyEventManager* events = KyEventManager::instance()) events->broadcast("OnSetScreenStack", params);
    return KyRetVal::none();
}
