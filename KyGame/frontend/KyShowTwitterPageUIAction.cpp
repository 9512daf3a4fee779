/*
 * Passes the user name to the community manager, which opens the page.
 */
#include "KyShowTwitterPageUIAction.h"

#include "KyCommunityManager.h"
#include "KyParams.h"
#include "KyScriptPlug.h"
#include "KyStringProperty.h"

const KyTypeRecord KyShowTwitterPageUIAction::kTypeRecord{"KyShowTwitterPageUIAction", &KyUIAction::kTypeRecord};

KyShowTwitterPageUIAction::KyShowTwitterPageUIAction() {
    getProperties().add(new KyStringProperty("User Name", m_user));
}

KyRetVal KyShowTwitterPageUIAction::doAction(const KyParams&) {
    // Without a manager the action does nothing and still returns none, so the caller sees no
    // difference.
    if (KyCommunityManager* community = KyCommunityManager::instance()) community->showTwitterPage(m_user);
    return KyRetVal::none();
}
