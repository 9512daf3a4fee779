/*
 * Writes the project into the current game configuration before the broadcast, so that a listener
 * reading the configuration during the event finds the new level; the write happens even without
 * an event manager.
 */
#include "KyStartTutorialUIAction.h"

#include "KyAssetNameProperty.h"
#include "KyEventManager.h"
#include "KyGameConfig.h"
#include "KyParams.h"
#include "KyScriptPlug.h"

const KyTypeRecord KyStartTutorialUIAction::kTypeRecord{"KyStartTutorialUIAction", &KyUIAction::kTypeRecord};

KyStartTutorialUIAction::KyStartTutorialUIAction() {
    getProperties().add(new KyAssetNameProperty("KyProjectAsset", "Project", m_project));
}

KyRetVal KyStartTutorialUIAction::doAction(const KyParams&) {
    KyGameConfig::current().projectAsset = m_project;
    KyParams params;
    params.addString("TutorialEvent");
    if (KyEventManager* events = KyEventManager::instance()) events->broadcast("OnStartActionGame", params);
    return KyRetVal::none();
}
