/*
 * Passes the request on to the community manager's rateGame; when there is no manager the action
 * does nothing and still returns none.
 */
#include "KyRateGameUIAction.h"

#include "KyCommunityManager.h"
#include "KyParams.h"
#include "KyScriptPlug.h"
#include "KyStringProperty.h"

const KyTypeRecord KyRateGameUIAction::kTypeRecord{"KyRateGameUIAction", &KyUIAction::kTypeRecord};

KyRateGameUIAction::KyRateGameUIAction() {
    getProperties().add(new KyStringProperty("Package Name", m_package));
}

KyRetVal KyRateGameUIAction::doAction(const KyParams&) {
    if (KyCommunityManager* community = KyCommunityManager::instance()) community->rateGame();
    return KyRetVal::none();
}
