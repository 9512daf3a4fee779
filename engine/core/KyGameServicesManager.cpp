/*
 * Keeps the sign-in state and tells listeners when it changes. signIn() and signOut() only mark a
 * request as pending and start the platform's work; setSignedIn() and setSignedOut() record the
 * outcome and clear the mark. Until one of them runs, further requests are ignored.
 */
#include "KyGameServicesManager.h"

#include "KyTickManager.h"

#include <algorithm>

// The local static is built on first use and shared by all callers, so hooks can be set before a
// manager exists.
KyGameServicesManager::Hooks& KyGameServicesManager::hooks() {
    static Hooks h;
    return h;
}

KyGameServicesManager::~KyGameServicesManager() { clearInstance(); }

bool KyGameServicesManager::init() {
    if (KyTickManager* tm = KyTickManager::instance())
        tm->registerHandler(this, &KyGameServicesManager::tick, "Network");
    return true;
}

void KyGameServicesManager::release() {
    if (KyTickManager* tm = KyTickManager::instance()) tm->unregisterHandlers(this);
}

void KyGameServicesManager::lookUpGamerTag(const std::string& id, GamerTagCallback callback) {
    // The callback runs before this returns, and an unknown id produces no call at all.
    if (const UserInfo* f = findFriend(id); f && callback) callback(*f);
}

void KyGameServicesManager::setSignedIn(const std::string& userId, const std::string& gamerTag) {
    // Cleared before the early return, so a repeated report still ends the pending request.
    m_pending = false;
    if (m_signedIn) return;
    m_signedIn = true;
    m_userId = userId;
    m_gamerTag = gamerTag;
    hooks().setTextMacro("GAMER_TAG", m_gamerTag.c_str());
    // Copied: a listener may remove itself while it is told.
    const std::vector<KyListener*> listeners = m_listeners;
    for (KyListener* l : listeners) l->onSignIn();
    // setSignedOut() leaves this flag set, so signing in again is not recorded twice.
    if (!m_signInRecorded) {
        m_signInRecorded = true;
        hooks().recordSignedIn();
    }
}

void KyGameServicesManager::setSignedOut() {
    m_pending = false;
    if (!m_signedIn) return;
    m_signedIn = false;
    const std::vector<KyListener*> listeners = m_listeners;
    for (KyListener* l : listeners) l->onSignOut();
}

void KyGameServicesManager::unlockAchievement(int32_t id) {
    std::string name, decal;
    if (!hooks().findAchievement(id, m_authenticationType, name, decal)) return;
    if (!name.empty()) unlockPlatformAchievement(name);
    if (!decal.empty()) hooks().grantDecal(decal);
}

void KyGameServicesManager::signIn() {
    if (m_signedIn || m_pending) return;
    // Set before the platform call, which may report its result at once; set afterwards, the mark
    // would stay.
    m_pending = true;
    startPlatformSignIn();
}

void KyGameServicesManager::signOut() {
    if (!m_signedIn || m_pending) return;
    m_pending = true;
    startPlatformSignOut();
}

void KyGameServicesManager::showAchievements() {
    if (m_signedIn) showPlatformOverlay();
}

void KyGameServicesManager::showAccountPicker() {
    if (m_signedIn) showPlatformAccountPicker();
}

void KyGameServicesManager::showGamerCard(const std::string& userId) {
    if (m_signedIn) showPlatformGamerCard(userId);
}

// The result points into m_friends, so do not keep it while that list changes.
const KyGameServicesManager::UserInfo* KyGameServicesManager::findFriend(const std::string& id) const {
    for (const UserInfo& f : m_friends)
        if (f.id == id) return &f;
    return nullptr;
}

void KyGameServicesManager::addListener(KyListener* listener) { m_listeners.push_back(listener); }

void KyGameServicesManager::removeListener(KyListener* listener) {
    // Removes one registration; a listener added twice is still told once.
    auto it = std::find(m_listeners.begin(), m_listeners.end(), listener);
    if (it != m_listeners.end()) m_listeners.erase(it);
}
