/*
 * Passes the user name to the community manager, which opens the page.
 */
#include "KyShowFacebookPageUIAction.h"

#include "KyCommunityManager.h"
#include "KyParams.h"
#include "KyScriptPlug.h"
#include "KyStringProperty.h"

const KyTypeRecord KyShowFacebookPageUIAction::kTypeRecord{"KyShowFacebookPageUIAction", &KyUIAction::kTypeRecord};

KyShowFacebookPageUIAction::KyShowFacebookPageUIAction() {
    getProperties().add(new KyStringProperty("ID", m_id));
    getProperties().add(new KyStringProperty("User Name", m_user));
}

KyRetVal KyShowFacebookPageUIAction::doAction(const KyParams&) {
    // The name is read when the action runs, so a later property change takes effect; without a
    // manager nothing happens.
    if (KyCommunityManager* community = KyCommunityManager::instance()) community->showFacebookPage(m_user);
    return KyRetVal::none();
}
