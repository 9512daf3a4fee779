#include "KySetScreenUIAction.h"

#include "KyAssetNameProperty.h"
#include "KyEventManager.h"
#include "KyParams.h"
#include "KyScriptPlug.h"

const KyTypeRecord KySetScreenUIAction::kTypeRecord{"KySetScreenUIAction", &KyUIAction::kTypeRecord};

KySetScreenUIAction::KySetScreenUIAction() { getProperties().add(new KyAssetNameProperty("KyProjectAsset", "Screen", m_screen)); }

KyRetVal KySetScreenUIAction::doAction(const KyParams&) {
    KyParams params;
    params.addString(m_screen.c_str());
    if (KyEventManager* events = KyEventManager::instance()) events->broadcast("OnSetScreen", params);
    return KyRetVal::none();
}
