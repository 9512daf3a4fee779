/*
 * Checks the URL and hands it to the community manager if it is a web address.
 */
#include "KyShowWebPageUIAction.h"

#include "KyCommunityManager.h"
#include "KyLog.h"
#include "KyParams.h"
#include "KyScriptPlug.h"
#include "KyStringProperty.h"

const KyTypeRecord KyShowWebPageUIAction::kTypeRecord{"KyShowWebPageUIAction", &KyUIAction::kTypeRecord};

KyShowWebPageUIAction::KyShowWebPageUIAction() {
    getProperties().add(new KyStringProperty("URL", m_url));
}

KyRetVal KyShowWebPageUIAction::doAction(const KyParams&) {
    if (!KyCommunityManager::isWebAddress(m_url)) {
        // The precision in %.80s cuts the logged address to 80 bytes, so an overlong property
        // cannot flood the log.
        kyLog("ui: not a web address, not opened: %.80s\n", m_url.c_str());
        return KyRetVal::none();
    }
    if (KyCommunityManager* community = KyCommunityManager::instance()) community->showWebPage(m_url);
    return KyRetVal::none();
}
