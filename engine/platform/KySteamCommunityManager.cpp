/*
 * Passes web page requests on to the local Steam object's overlay.
 */
#include "KySteamCommunityManager.h"

#include "KyLocalSteam.h"

void KySteamCommunityManager::showWebPage(const std::string& address) {
    KyLocalSteam::get().activateGameOverlayToWebPage(address);
}
