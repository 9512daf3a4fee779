/*
 * Announces a tutorial HUD project in two stages: a load broadcast sent at once, and a show event
 * that is queued when the action runs.
 */
#include "KyShowTutorialHUDUIAction.h"

#include "KyAssetNameProperty.h"
#include "KyEventManager.h"
#include "KyParams.h"
#include "KyScriptPlug.h"

const KyTypeRecord KyShowTutorialHUDUIAction::kTypeRecord{"KyShowTutorialHUDUIAction", &KyUIAction::kTypeRecord};

KyShowTutorialHUDUIAction::KyShowTutorialHUDUIAction() {
    getProperties().add(new KyAssetNameProperty("KyProjectAsset", "Project", m_project));
    // Answers a later "OnTutorialLoad", so a listener that missed the broadcast from onPostLoad
    // gets the project name again.
    getEventMap().registerHandler("OnTutorialLoad", [this](const KyParams&) { broadcastLoad(); });
}

void KyShowTutorialHUDUIAction::onPostLoad() {
    KyUIAction::onPostLoad();
    // Has to wait for post-load, since m_project gets its loaded value only after the constructor.
    broadcastLoad();
}

void KyShowTutorialHUDUIAction::broadcastLoad() const {
    KyParams params;
    params.addString(m_project.c_str());
    if (KyEventManager* events = KyEventManager::instance()) events->broadcast("LoadTutorialHUD", params);
}

KyRetVal KyShowTutorialHUDUIAction::doAction(const KyParams&) {
    KyParams params;
    params.addString(m_project.c_str());
    if (KyEventManager* events = KyEventManager::instance())
        events->queueDelayedEvent(0.0f, true, "ShowTutorialHUD", params);
    return KyRetVal::none();
}
