/*
 * The subclass supplies the event and the property fills m_screen, which doAction sends as the
 * only parameter.
 */
#include "KyScreenNameUIAction.h"

#include "KyAssetNameProperty.h"
#include "KyEventManager.h"
#include "KyParams.h"
#include "KyScriptPlug.h"

const KyTypeRecord KyScreenNameUIAction::kTypeRecord{"KyScreenNameUIAction", &KyUIAction::kTypeRecord};

// Only the pointer is kept, so the name must outlive the action, as a string literal does.
KyScreenNameUIAction::KyScreenNameUIAction(const char* event) : m_event(event) {
    getProperties().add(new KyAssetNameProperty("KyProjectAsset", "Screen", m_screen));
}

KyRetVal KyScreenNameUIAction::doAction(const KyParams&) {
    KyParams params;
    params.addString(m_screen.c_str());
    if (KyEventManager* events = KyEventManager::instance()) events->broadcast(m_event, params);
    return KyRetVal::none();
}
