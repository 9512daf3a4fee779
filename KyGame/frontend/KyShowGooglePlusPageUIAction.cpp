/*
 * Passes the ID to the community manager, which opens the page.
 */
#include "KyShowGooglePlusPageUIAction.h"

#include "KyCommunityManager.h"
#include "KyParams.h"
#include "KyScriptPlug.h"
#include "KyStringProperty.h"

const KyTypeRecord KyShowGooglePlusPageUIAction::kTypeRecord{"KyShowGooglePlusPageUIAction", &KyUIAction::kTypeRecord};

KyShowGooglePlusPageUIAction::KyShowGooglePlusPageUIAction() {
    getProperties().add(new KyStringProperty("ID", m_id));
}

KyRetVal KyShowGooglePlusPageUIAction::doAction(const KyParams&) {
    // Without a manager the action does nothing and still returns none, so the caller sees no
    // difference.
    if (KyCommunityManager* community = KyCommunityManager::instance()) community->showGooglePlusPage(m_id);
    return KyRetVal::none();
}
