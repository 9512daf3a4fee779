/*
 * Asks the community manager for its market page when the action runs.
 */
#include "KyShowMarketUIAction.h"

#include "KyCommunityManager.h"
#include "KyParams.h"
#include "KyScriptPlug.h"
#include "KyStringProperty.h"

const KyTypeRecord KyShowMarketUIAction::kTypeRecord{"KyShowMarketUIAction", &KyUIAction::kTypeRecord};

KyShowMarketUIAction::KyShowMarketUIAction() {
    getProperties().add(new KyStringProperty("Package Name", m_package));
    getProperties().add(new KyStringProperty("Publisher Name", m_publisher));
}

KyRetVal KyShowMarketUIAction::doAction(const KyParams&) {
    // The manager is looked up on each run, so the action may be constructed before the manager
    // exists.
    if (KyCommunityManager* community = KyCommunityManager::instance()) community->showMarket();
    return KyRetVal::none();
}
