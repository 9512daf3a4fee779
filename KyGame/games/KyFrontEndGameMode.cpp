#include "KyFrontEndGameMode.h"

#include "KyEventManager.h"
#include "KyGameConfig.h"
#include "KyGameModeManager.h"
#include "KyGameUtil.h"
#include "KyLog.h"
#include "KyParams.h"
#include "KyStorageManager.h"

const KyTypeRecord KyFrontEndGameMode::kTypeRecord = {"KyFrontEndGameMode", &KyGameMode::kTypeRecord};

KyFrontEndGameMode::KyFrontEndGameMode() {
    m_events.registerHandler("OnStartActionGame", [this](const KyParams& p) {
        m_eventKind = KyParams::KyAccessor(p).getString();
        m_nextMode = "Action";
    });
    m_events.registerHandler("OnShutdownApp", [this](const KyParams&) { m_nextMode = "Shutdown"; });
}

bool KyFrontEndGameMode::enter() {
    const KyGameModeManager* modes = KyGameModeManager::instance();
    m_startQuickRace = modes && modes->getEnterCount("FrontEnd") == 1;
    if (KyGameUtil* util = KyGameUtil::instance()) util->playMusic(0);
    return true;
}

void KyFrontEndGameMode::exit() {
    if (KyGameUtil* util = KyGameUtil::instance()) util->stopMusic();
    if (m_nextMode != "Action") return;
    KyStorageManager* storage = KyStorageManager::instance();
    KyGameUtil* util = KyGameUtil::instance();
    if (!storage || !util) return;
    KyJsonContainer& gameData = storage->getGameData()["GameData"];
    KyJsonContainer config;
    gameData.clear();
    KyGameConfig& current = KyGameConfig::current();
    if (m_eventKind == "QuickRaceEvent") {
        if (!util->setUpQuickRaceGame(config, gameData)) kyLog("FrontEnd: the constants hold no quick race\n");
        current = KyGameConfig();
        current.loadFromJson(config);
    } else if (m_eventKind == "TutorialEvent") {
        util->setUpTutorialGame(config, gameData);
        current.loadFromJson(config);
    }
    gameData["EventType"].putValue(m_eventKind);
}

std::string KyFrontEndGameMode::tick(float) {
    if (m_startQuickRace) {
        m_startQuickRace = false;
        if (KyEventManager* events = KyEventManager::instance()) {
            KyParams params;
            params.addString("QuickRaceEvent");
            events->broadcast("OnStartActionGame", params);
        }
    }
    return m_nextMode;
}
