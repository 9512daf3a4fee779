#include "KyPushScreenUIAction.h"

#include "KyAssetNameProperty.h"
#include "KyEventManager.h"
#include "KyParams.h"
#include "KyScriptPlug.h"

const KyTypeRecord KyPushScreenUIAction::kTypeRecord{"KyPushScreenUIAction", &KyUIAction::kTypeRecord};

KyPushScreenUIAction::KyPushScreenUIAction() { getProperties().add(new KyAssetNameProperty("KyProjectAsset", "Screen", m_screen)); }

KyRetVal KyPushScreenUIAction::doAction(const KyParams&) {
    KyParams params;
    params.addString(m_screen.c_str());
    if (KyEventManager* events = KyEventManager::instance()) events->broadcast("OnPushScreen", params);
    return KyRetVal::none();
}
