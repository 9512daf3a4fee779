/*
 * Sets the caller's flag to false as well as returning false, so the flag is never left unset.
 */
#include "KyStubVoiceChatManager.h"

void KyStubVoiceChatManager::resetInstance() {
    KySystemComponentT<KyStubVoiceChatManager, KyVoiceChatManager>::resetInstance();
    clearInstance();
}

bool KyStubVoiceChatManager::isPlayerTalking(const std::string&, bool& talking) {
    talking = false;
    return false;
}
