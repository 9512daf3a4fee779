#include "KySetDefaultPauseMenuUIAction.h"

#include "KyAssetNameProperty.h"
#include "KyEventManager.h"
#include "KyParams.h"
#include "KyScriptPlug.h"

const KyTypeRecord KySetDefaultPauseMenuUIAction::kTypeRecord{"KySetDefaultPauseMenuUIAction", &KyUIAction::kTypeRecord};

KySetDefaultPauseMenuUIAction::KySetDefaultPauseMenuUIAction() { getProperties().add(new KyAssetNameProperty("KyProjectAsset", "Screen", m_screen)); }

KyRetVal KySetDefaultPauseMenuUIAction::doAction(const KyParams&) {
    KyParams params;
    params.addString(m_screen.c_str());
    if (KyEventManager* events = KyEventManager::instance()) events->broadcast("SetDefaultPauseMenu", params);
    return KyRetVal::none();
}
