/*
 * Exposes the cloud manager's news state to a screen's script as three queries and one output. The
 * answers are not cached here, so a script sees the state at the moment it asks.
 */
#include "KyNewsInfoEntity.h"

#include "KyCloudManager.h"
#include "KyParams.h"
#include "KyScriptComponent.h"

const KyTypeRecord KyNewsInfoEntity::kTypeRecord{"KyNewsInfoEntity", &KyEntity::kTypeRecord};

KyNewsInfoEntity::KyNewsInfoEntity() : KyEntity(0) {
    // The script component has to exist before the plugs below can be added to it.
    m_script = addComponent(new KyScriptComponent(this, 150, true));
    m_script->addInputPlug("IsAvailable", KyParamDecl(), [](const KyParams&) { return KyRetVal::fromBool(isAvailable()); });
    m_script->addInputPlug("IsInterstitial", KyParamDecl(),
                           [](const KyParams&) { return KyRetVal::fromBool(isInterstitial()); });
    m_script->addInputPlug("IsUnread", KyParamDecl(), [](const KyParams&) { return KyRetVal::fromBool(isUnread()); });
    m_script->addOutputPlug("OnReceived", KyParamDecl());
    getEventMap().registerHandler("OnNewsReceived", [this](const KyParams&) { m_script->fire("OnReceived"); });
}

bool KyNewsInfoEntity::isAvailable() {
    const KyCloudManager* cloud = KyCloudManager::instance();
    return cloud && cloud->hasNewsData();
}

// The availability test comes first because it also proves the manager exists, which makes the
// direct call after it valid.
bool KyNewsInfoEntity::isInterstitial() { return isAvailable() && KyCloudManager::instance()->isInterstitial(); }

bool KyNewsInfoEntity::isUnread() { return isAvailable() && KyCloudManager::instance()->isNewsUnread(); }
