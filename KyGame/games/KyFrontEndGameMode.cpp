#include "KyFrontEndGameMode.h"

#include "KyEventManager.h"
#include "KyGameConfig.h"
#include "KyGameModeManager.h"
#include "KyGameSetup.h"
#include "KyGameUtil.h"
#include "KyLensWaterManager.h"
#include "KyLog.h"
#include "KyParams.h"
#include "KyStartupParams.h"
#include "KyStorageManager.h"
#include "KyTipManager.h"

#include <algorithm>
#include <climits>

namespace {
// Until the challenge screen exists: the time challenge on the first track
// of the "Tracks" sheet whose "Challenge" cell is not empty, "Games/<track>_Race"
// with the track's "Laps" (1 when not whole).
bool chooseChallengeTrack(const KyGameUtil& util, KyGameConfig& config) {
    const KyJsonContainer& sheet = util.getSheet("Tracks");
    const int trackCol = KyGameUtil::findSheetColumn(sheet, "Track");
    const int challengeCol = KyGameUtil::findSheetColumn(sheet, "Challenge");
    const int lapsCol = KyGameUtil::findSheetColumn(sheet, "Laps");
    if (trackCol < 0 || challengeCol < 0) return false;
    for (int r = 1; r < sheet.size(); ++r) {
        const KyJsonContainer& row = sheet[r];
        const KyJsonContainer& offered = row[challengeCol];
        if (offered.getType() == KyJsonContainer::kNull ||
            (offered.getType() == KyJsonContainer::kString && offered.asString().empty()))
            continue;
        if (row[trackCol].getType() != KyJsonContainer::kString || row[trackCol].asString().empty()) continue;
        KyJsonContainer event;
        event.makeObject();
        event["ProjectAsset"].putValue("Games/" + row[trackCol].asString() + "_Race");
        event["GameType"].putValue("Challenge");
        const KyJsonContainer& laps = lapsCol >= 0 ? row[lapsCol] : KyJsonContainer::null;
        const bool whole = laps.getType() == KyJsonContainer::kInt || laps.getType() == KyJsonContainer::kInt64;
        event["LapCount"].putValue(whole ? int32_t(std::clamp<int64_t>(laps.asInt64(), 0, INT_MAX)) : 1);
        config.loadFromJson(event);
        return true;
    }
    return false;
}
}  // namespace

const KyTypeRecord KyFrontEndGameMode::kTypeRecord = {"KyFrontEndGameMode", &KyGameMode::kTypeRecord};

bool KyFrontEndGameMode::isStartEvent(const std::string& kind) {
    return kind == "QuickRaceEvent" || kind == "ChallengeEvent";
}

std::string KyFrontEndGameMode::chooseEvent(const std::string& event) {
    KyGameUtil* util = KyGameUtil::instance();
    if (!util) return std::string();
    const KyJsonContainer& events = util->getSheet("Events");
    const KyJsonContainer* row = KyGameUtil::findSheetRow(events, "Event", event.c_str());
    if (!row) {
        kyLog("FrontEnd: no event %s\n", event.c_str());
        return std::string();
    }
    if (util->isEventLocked(event)) {
        kyLog("FrontEnd: the event %s is locked\n", event.c_str());
        return std::string();
    }
    const KyJsonContainer& type = KyGameUtil::sheetCell(events, *row, "Type");
    const std::string kind = type.getType() == KyJsonContainer::kString ? type.asString() : std::string();
    KyGameConfig& config = KyGameConfig::current();
    if (kind == "Tutorial") {
        config.projectAsset.clear();
        const KyJsonContainer& asset = KyGameUtil::sheetCell(events, *row, "ProjectAsset");
        if (asset.getType() == KyJsonContainer::kString) config.projectAsset = asset.asString();
        return "TutorialEvent";
    }
    if (kind == "Multi") {
        util->setCurrentMultiEventName(event);
        config.multiEventName = event;
        return "MultiEvent";
    }
    util->setCurrentMultiEventName(std::string());
    config.multiEventName.clear();
    KyGameSetup::setUpEventGame(event);
    return "CareerEvent";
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
        std::string event;
        if (KyLaunchOptions::current().lookup(kEventOption, event) && !event.empty()) {
            m_firstEvent = chooseEvent(event);
            // A refused event starts nothing: the run ends.
            if (m_firstEvent.empty()) m_nextMode = "Shutdown";
        }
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
    gameData.clear();
    KyGameConfig& current = KyGameConfig::current();
    if (m_eventKind == "QuickRaceEvent") {
        // Until the quick-race screen exists, the constants hold the whole
        // quick race: its event and its boat.
        const KyJsonContainer& quick = util->getDatabase("ConstantDB")["GameConfigs"]["QuickRace"];
        if (quick.getType() != KyJsonContainer::kObject) kyLog("FrontEnd: the constants hold no quick race\n");
        current.resetForQuickRace();
        current.loadFromJson(quick["Config"]);
        if (quick["GameData"].getType() == KyJsonContainer::kObject) gameData = quick["GameData"];
    } else if (m_eventKind == "ChallengeEvent") {
        if (!chooseChallengeTrack(*util, current)) kyLog("FrontEnd: no track offers a challenge\n");
        KyGameSetup::setUpChallengeGame(gameData);
    } else if (m_eventKind == "TutorialEvent") {
        KyGameSetup::setUpTutorialGame(gameData);
    } else if (m_eventKind == "CareerEvent") {
        if (!util->isMultiEventActive()) KyGameSetup::setUpCareerGame(gameData);
    } else if (m_eventKind == "AttractEvent") {
        KyGameSetup::setUpAttractGame(gameData);
    } else if (m_eventKind == "MultiEvent") {
        // The action mode sets up the championship's next event.
        return;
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
