/*
 * Packs three editable properties into one event each time the action runs, so changed property
 * values take effect on the next run.
 */
#include "KyPauseActionGameUIAction.h"

#include "KyAssetNameProperty.h"
#include "KyBasicProperty.h"
#include "KyEventManager.h"
#include "KyParams.h"
#include "KyScriptPlug.h"

const KyTypeRecord KyPauseActionGameUIAction::kTypeRecord{"KyPauseActionGameUIAction", &KyUIAction::kTypeRecord};

KyPauseActionGameUIAction::KyPauseActionGameUIAction() {
    KyProperties& p = getProperties();
    p.add(new KyAssetNameProperty("KyProjectAsset", "Screen", m_screen));
    p.add(new KyBasicProperty<bool, KyProperty::kBool>("Pause Game", m_pauseGame));
    p.add(new KyBasicProperty<bool, KyProperty::kBool>("Fade", m_fade));
}

KyRetVal KyPauseActionGameUIAction::doAction(const KyParams&) {
    // The values are added without names, so a listener can tell the two bools apart by position
    // alone: pause first, then fade.
    KyParams params;
    params.addString(m_screen.c_str());
    params.addBool(m_pauseGame);
    params.addBool(m_fade);
    if (KyEventManager* events = KyEventManager::instance()) events->broadcast("OnPauseActionGame", params);
    return KyRetVal::none();
}
