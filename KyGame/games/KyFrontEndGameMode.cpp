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

bool KyFrontEndGameMode::menusOnFirstVisit() {
    std::string menus;
    return KyLaunchOptions::current().lookup(kMenusOption, menus) && menus == "On";
}

bool KyFrontEndGameMode::applyScreenStack(const std::string& name, std::deque<std::string>& stack, std::string& top) {
    stack.clear();
    const KyGameUtil* util = KyGameUtil::instance();
    if (!util) return false;
    const KyJsonContainer& names = util->getDatabase("ConstantDB")["ScreenStacks"][name];
    if (names.getType() != KyJsonContainer::kArray) return false;
    for (int i = 0; i < names.size(); ++i)
        if (names[i].getType() == KyJsonContainer::kString) stack.push_back(names[i].asString());
    if (stack.empty()) return false;
    top = stack.back();
    stack.pop_back();
    return true;
}

KyFrontEndGameMode::KyFrontEndGameMode() {
    m_events.registerHandler("OnSetScreen", [this](const KyParams& p) {
        m_nextScreen = KyParams::KyAccessor(p).getString();
    });
    m_events.registerHandler("OnPushScreen", [this](const KyParams& p) {
        const std::string next = KyParams::KyAccessor(p).getString();
        if (KyGameUtil* util = KyGameUtil::instance()) util->getScreenStack().push_back(m_currentScreen);
        m_nextScreen = next;
    });
    m_events.registerHandler("OnPopScreen", [this](const KyParams&) {
        KyGameUtil* util = KyGameUtil::instance();
        if (!util || util->getScreenStack().empty()) return;
        m_nextScreen = util->getScreenStack().back();
        util->getScreenStack().pop_back();
    });
    m_events.registerHandler("OnSetScreenStack", [this](const KyParams& p) {
        KyGameUtil* util = KyGameUtil::instance();
        if (!util) return;
        std::string top;
        if (applyScreenStack(KyParams::KyAccessor(p).getString(), util->getScreenStack(), top)) m_nextScreen = top;
    });
    m_events.registerHandler("OnStartActionGame", [this](const KyParams& p) {
        m_eventKind = KyParams::KyAccessor(p).getString();
        m_startedFromScreens = !m_startingFirstEvent;
        m_nextMode = "Action";
    });
    m_events.registerHandler("OnShutdownApp", [this](const KyParams&) { m_nextMode = "Shutdown"; });
}

bool KyFrontEndGameMode::enter() {
    const KyGameModeManager* modes = KyGameModeManager::instance();
    m_firstEvent.clear();
    if (s_quickRaceOnFirstVisit && modes && modes->getEnterCount("FrontEnd") == 1 && !menusOnFirstVisit()) {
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
    if (m_firstEvent.empty() && m_nextMode.empty()) openInitialStack();
    return true;
}

void KyFrontEndGameMode::openInitialStack() {
    std::string stack = "Title";
    if (KyStorageManager* storage = KyStorageManager::instance()) {
        KyJsonContainer& data = storage->getGameData();
        if (data["InitialScreenStack"].getType() == KyJsonContainer::kString)
            stack = data["InitialScreenStack"].asString();
        data.removeMember("InitialScreenStack");
    }
    KyGameUtil* util = KyGameUtil::instance();
    if (!util) return;
    std::string top;
    if (applyScreenStack(stack, util->getScreenStack(), top))
        showScreen(top);
    else
        kyLog("FrontEnd: no screen stack %s\n", stack.c_str());
}

void KyFrontEndGameMode::showScreen(const std::string& name) {
    m_currentScreen = name;
    if (m_screen.load(name))
        kyLog("frontend: screen %s\n", name.c_str());
    else
        kyLog("frontend: no screen %s\n", name.c_str());
}

void KyFrontEndGameMode::tickScreens(float dt) {
    if (!m_nextScreen.empty() && !m_swapping) {
        m_swapping = true;
        m_swapTime = 0.0f;
        m_screen.transitionOut();
    }
    const bool settled = m_screen.tick(dt, 0xff);
    if (!m_swapping) return;
    m_swapTime += dt;
    // A screen whose transitions never settle is swapped after a second.
    if (!settled && m_swapTime < 1.0f) return;
    m_swapping = false;
    const std::string next = m_nextScreen;
    m_nextScreen.clear();
    showScreen(next);
}

void KyFrontEndGameMode::draw() { m_screen.draw(); }

void KyFrontEndGameMode::exit() {
    m_screen.release();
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
    // The track, level project and laps a track carousel left for this kind
    // of game, when the screens started it.
    const std::string carouselType = m_eventKind == "QuickRaceEvent" ? "Race" : "Challenge";
    const bool carouselTrack = m_startedFromScreens && !current.projectAsset.empty() &&
                               current.gameType == carouselType &&
                               (m_eventKind == "QuickRaceEvent" || m_eventKind == "ChallengeEvent");
    const KyGameConfig chosen = current;
    auto keepCarouselTrack = [&]() {
        if (!carouselTrack) return;
        current.projectAsset = chosen.projectAsset;
        current.trackName = chosen.trackName;
        current.lapCount = chosen.lapCount;
        current.gameType = chosen.gameType;
        if (m_eventKind == "ChallengeEvent") current.noCops = chosen.noCops;
    };
    if (m_eventKind == "QuickRaceEvent") {
        // The constants hold the quick race's event and a boat for runs
        // that start it without the screens.
        const KyJsonContainer& quick = util->getDatabase("ConstantDB")["GameConfigs"]["QuickRace"];
        if (quick.getType() != KyJsonContainer::kObject) kyLog("FrontEnd: the constants hold no quick race\n");
        current.resetForQuickRace();
        current.loadFromJson(quick["Config"]);
        keepCarouselTrack();
        if (quick["GameData"].getType() == KyJsonContainer::kObject) gameData = quick["GameData"];
        // The boat screen's choice, once it was accepted, builds the player's boat.
        if (static_cast<const KyJsonContainer&>(storage->getGameData())["QuickRaceConfig"].getType() ==
            KyJsonContainer::kObject) {
            KyJsonContainer& boats = gameData["Boats"];
            if (boats.getType() != KyJsonContainer::kArray) boats.makeArray();
            if (boats.size() < 1) boats.append();
            KyJsonContainer& props = boats[0]["Properties"];
            std::string shownName;
            static_cast<const KyJsonContainer&>(props)["DisplayName"].getValue(shownName);
            KyGameSetup::fillBoatFromQuickRaceConfig(current.difficulty, props);
            if (!shownName.empty()) props["DisplayName"].putValue(shownName);
        }
    } else if (m_eventKind == "ChallengeEvent") {
        if (!chooseChallengeTrack(*util, current)) kyLog("FrontEnd: no track offers a challenge\n");
        keepCarouselTrack();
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

std::string KyFrontEndGameMode::tick(float dt) {
    if (!m_firstEvent.empty()) {
        const std::string kind = m_firstEvent;
        m_firstEvent.clear();
        if (KyEventManager* events = KyEventManager::instance()) {
            KyParams params;
            params.addString(kind.c_str());
            m_startingFirstEvent = true;
            events->broadcast("OnStartActionGame", params);
            m_startingFirstEvent = false;
        }
    }
    if (m_nextMode.empty()) tickScreens(dt);
    return m_nextMode;
}
