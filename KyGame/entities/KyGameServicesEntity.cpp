/*
 * Connects script plugs to the game services manager in both directions. Inputs look the manager
 * up each time they fire, then call it or ask it a yes-or-no question. Sign-in events come back
 * through the listener interface and fire the output plugs, but only between post-load and
 * release, with m_listening recording whether the node is on the manager's list.
 */
#include "KyGameServicesEntity.h"

#include "KyParams.h"
#include "KyScriptComponent.h"

const KyTypeRecord KyGameServicesEntity::kTypeRecord{"KyGameServicesEntity", &KyEntity::kTypeRecord};

namespace {
// The handler keeps only the member pointer, never the manager, so the plugs can be built before a
// manager exists. With none, the action does nothing.
KyScriptInputPlug::Handler gameServicesAction(void (KyGameServicesManager::*fn)()) {
    return [fn](const KyParams&) {
        if (KyGameServicesManager* services = KyGameServicesManager::instance()) (services->*fn)();
        return KyRetVal::none();
    };
}

// Without a manager the answer is false, so a script cannot tell "no" from "no services".
KyScriptInputPlug::Handler gameServicesQuestion(bool (*ask)(KyGameServicesManager&)) {
    return [ask](const KyParams&) {
        KyGameServicesManager* services = KyGameServicesManager::instance();
        return KyRetVal::fromBool(services && ask(*services));
    };
}
}  // namespace

KyGameServicesEntity::KyGameServicesEntity() : KyEntity(0) {
    m_script = addComponent(new KyScriptComponent(this, 150, true));
    const int32_t kBool = KyScriptPlug::kReturnBool;
    m_script->addInputPlug("SignIn", KyParamDecl(), gameServicesAction(&KyGameServicesManager::signIn));
    m_script->addInputPlug("SignOut", KyParamDecl(), gameServicesAction(&KyGameServicesManager::signOut));
    m_script->addInputPlug(
        "IsSignedIn", KyParamDecl(), gameServicesQuestion([](KyGameServicesManager& s) { return s.isSignedIn(); }),
        kBool);
    m_script->addInputPlug("ShowAchievements", KyParamDecl(),
                           gameServicesAction(&KyGameServicesManager::showAchievements));
    m_script->addInputPlug("ShowAccountPicker", KyParamDecl(),
                           gameServicesAction(&KyGameServicesManager::showAccountPicker));
    m_script->addInputPlug(
        "IsRealTimeMultiplayerAllowed", KyParamDecl(),
        gameServicesQuestion([](KyGameServicesManager& s) { return s.isRealTimeMultiplayerAllowed(); }), kBool);
    m_script->addInputPlug(
        "IsAsyncMultiplayerAllowed", KyParamDecl(),
        gameServicesQuestion([](KyGameServicesManager& s) { return s.isAsyncMultiplayerAllowed(); }), kBool);
    m_script->addInputPlug(
        "CanShowGamerCard", KyParamDecl(),
        gameServicesQuestion([](KyGameServicesManager& s) { return s.canShowGamerCard(); }), kBool);
    m_script->addOutputPlug("OnSignIn", KyParamDecl());
    m_script->addOutputPlug("OnSignOut", KyParamDecl());
}

// A node released without its pre-release walk still leaves the list.
KyGameServicesEntity::~KyGameServicesEntity() { stopListening(); }

void KyGameServicesEntity::onPostLoad() {
    KyGameServicesManager* services = KyGameServicesManager::instance();
    // The flag stops a second post-load from adding the node twice. If there is no manager yet,
    // the node stays unlistened until post-load runs again.
    if (!services || m_listening) return;
    services->addListener(this);
    m_listening = true;
}

void KyGameServicesEntity::onPreRelease() { stopListening(); }

void KyGameServicesEntity::stopListening() {
    // Both pre-release and the destructor come here; the flag makes the second call do nothing.
    if (!m_listening) return;
    m_listening = false;
    if (KyGameServicesManager* services = KyGameServicesManager::instance()) services->removeListener(this);
}

void KyGameServicesEntity::onSignIn() { m_script->fire("OnSignIn"); }

void KyGameServicesEntity::onSignOut() { m_script->fire("OnSignOut"); }
