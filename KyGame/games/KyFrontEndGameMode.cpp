#include "KyFrontEndGameMode.h"

#include "KyEventManager.h"
#include "KyGameConfig.h"
#include "KyGameModeManager.h"
#include "KyGameUtil.h"
#include "KyLensWaterManager.h"
#include "KyLog.h"
#include "KyParams.h"
#include "KyStartupParams.h"
#include "KyStorageManager.h"
#include "KyTipManager.h"

const KyTypeRecord KyFrontEndGameMode::kTypeRecord = {"KyFrontEndGameMode", &KyGameMode::kTypeRecord};

bool KyFrontEndGameMode::isStartEvent(const std::string& kind) {
    return kind == "QuickRaceEvent" || kind == "ChallengeEvent";
}

KyFrontEndGameMode::KyFrontEndGameMode() {
    m_events.registerHandler("OnStartActionGame", [this](const KyParams& p) {
        m_eventKind = KyParams::KyAccessor(p).getString();
        m_nextMode = "Action";
    });
    m_events.registerHandler("OnShutdownApp", [this](const KyParams&) { m_nextMode = "Shutdown"; });
}

bool KyFrontEndGameMode::enter() {
    const KyGameModeManager* modes = KyGameModeManager::instance();
    m_firstEvent.clear();
    if (s_quickRaceOnFirstVisit && modes && modes->getEnterCount("FrontEnd") == 1) {
        m_firstEvent = "QuickRaceEvent";
        std::string chosen;
        if (KyLaunchOptions::current().lookup(kStartEventOption, chosen) && isStartEvent(chosen)) m_firstEvent = chosen;
    }
    if (KyGameUtil* util = KyGameUtil::instance()) {
        util->applyShadowSplits("Default");
        util->playMusic(0);
    }
    // The menus' cameras start with a dry lens.
    if (KyLensWaterManager* lens = KyLensWaterManager::instance()) lens->reset();
    // Until the front-end screens show tips themselves, the first visit
    // shows the best one.
    if (KyTipManager* tips = KyTipManager::instance(); tips && !m_firstEvent.empty()) tips->showTip();
    return true;
}

void KyFrontEndGameMode::exit() {
    if (KyGameUtil* util = KyGameUtil::instance()) util->stopMusic();
    // The tip box belongs to the menus: a race started over it answers it.
    if (KyTipManager* tips = KyTipManager::instance()) tips->closeTip("OnA");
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
        current.resetForQuickRace();
        current.loadFromJson(config);
    } else if (m_eventKind == "ChallengeEvent") {
        if (!util->setUpChallengeGame(config, gameData)) kyLog("FrontEnd: no track offers a challenge\n");
        current.resetForChallenge();
        current.loadFromJson(config);
    } else if (m_eventKind == "TutorialEvent") {
        util->setUpTutorialGame(config, gameData);
        // Only the game type so far: the level and laps stay as chosen.
        config["GameType"].getValue(current.gameType);
    }
    gameData["EventType"].putValue(m_eventKind);
}

std::string KyFrontEndGameMode::tick(float) {
    if (!m_firstEvent.empty()) {
        const std::string kind = m_firstEvent;
        m_firstEvent.clear();
        if (KyEventManager* events = KyEventManager::instance()) {
            KyParams params;
            params.addString(kind.c_str());
            events->broadcast("OnStartActionGame", params);
        }
    }
    return m_nextMode;
}
