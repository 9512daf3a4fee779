/*
 * Plays a split-screen championship as a loop of states: load an event's level, fade in, run the
 * race, then fade out to leave or to load the next event. Each tick turns outside facts, such as
 * the fade, a requested mode and the window width, into conditions before the state machine
 * evaluates its transitions. Event handlers mostly just record a request for that step. The
 * storage document carries data between events: "GameData" holds boats and starting grid, and
 * "ChampTable" holds one row per racer, opponents first, whose points survive the change of level.
 */
#include "KySplitScreenGameMode.h"

#include "KyAssetFactory.h"
#include "KyAudio.h"
#include "KyBaseGame.h"
#include "KyColor.h"
#include "KyDBAsset.h"
#include "KyEventManager.h"
#include "KyFadeManager.h"
#include "KyGameConfig.h"
#include "KyGamePad.h"
#include "KyGameUtil.h"
#include "KyGfx.h"
#include "KyGfxSort.h"
#include "KyGfxUtil.h"
#include "KyLevelLoader.h"
#include "KyLog.h"
#include "KyParams.h"
#include "KyPauseMenu.h"
#include "KyPauseRequest.h"
#include "KyProject.h"
#include "KyProjectManager.h"
#include "KySettingsManager.h"
#include "KySnapViewState.h"
#include "KySplitScreenRaceGame.h"
#include "KySplitScreenTeamRaceGame.h"
#include "KyStorageManager.h"
#include "KyViewportManager.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

const KyTypeRecord KySplitScreenGameMode::kTypeRecord = {"KySplitScreenGameMode", &KyGameMode::kTypeRecord};

namespace {
constexpr const char* kPauseScreen = "Screens/PauseSplitScreen";
constexpr int32_t kMaxSeparatorLines = 4;

// Without a storage manager this hands out one shared empty container and empties it again on each
// call, so nothing written to it lasts beyond the next call.
KyJsonContainer& document() {
    static KyJsonContainer none;
    KyStorageManager* storage = KyStorageManager::instance();
    return storage ? storage->getGameData() : (none = KyJsonContainer());
}

bool isHumanBoat(const KyJsonContainer& boat) {
    const KyJsonContainer& type = boat["Properties"]["DriverType"];
    return type.getType() == KyJsonContainer::kString && type.asString() == "Human";
}

// Anything that is not an array counts as empty, so callers can loop over a list that is absent.
int32_t arraySize(const KyJsonContainer& value) {
    return value.getType() == KyJsonContainer::kArray ? value.size() : 0;
}

// The championship's ChampDB entry: the configured name, else the first of
// ConstantDB "Names"/"Champs".
KyJsonContainer findChampionship(const std::string& configured) {
    KyAssetFactory* factory = KyAssetFactory::instance();
    KyDBAsset* db = factory ? factory->createAsset<KyDBAsset>("ChampDB") : nullptr;
    if (!db) return KyJsonContainer();
    const KyJsonContainer& champs = db->getData();
    KyJsonContainer entry;
    if (champs.hasMember(configured)) {
        entry = champs[configured];
    } else {
        const KyJsonContainer constants = KyGameUtil::loadConstants();
        const KyJsonContainer& first = constants["Names"]["Champs"][0];
        if (first.getType() == KyJsonContainer::kString && champs.hasMember(first.asString()))
            entry = champs[first.asString()];
    }
    // champs refers to data held by the asset, so the entry has to be assigned before the asset is
    // released.
    factory->releaseAsset(db);
    return entry;
}

// The creation properties of an AI opponent, as the game makes its boat.
void opponentProperties(const KyGameConfig::Opponent& opponent, KyJsonContainer& out) {
    out.clear();
    out["DriverType"].putValue("AI");
    out["Opponent"].putValue(opponent.name);
    out["StatLevel"].putValue(opponent.statLevel);
}

// Holds no pointers, so it can be copied byte by byte into the sort's command memory and out
// again. Each line takes two points, hence the doubled array size.
struct SeparatorData {
    int32_t count;
    float points[kMaxSeparatorLines * 2][3];
};

void drawSeparatorCallback(void* data) {
    SeparatorData lines;
    std::memcpy(&lines, data, sizeof lines);
    KyGfx* gfx = KyGfx::instance();
    KyGfxUtil* util = KyGfxUtil::instance();
    if (!gfx || !util || lines.count <= 0) return;
    // The lines run across several viewports, so they are drawn in one that covers the whole
    // screen.
    gfx->setViewport(KyRect(0, 0, 1, 1));
    // Screen fractions (y down) onto clip space (y up).
    KyMatrix screenToClip = KyMatrix::kIdentity;
    // Maps x from 0..1 to -1..1 and y from 0..1 to 1..-1: the point (0.5, 0.25) lands at (0, 0.5).
    // The translation sits in the last row.
    screenToClip[0][0] = 2.0f;
    screenToClip[1][1] = -2.0f;
    screenToClip[3][0] = -1.0f;
    screenToClip[3][1] = 1.0f;
    util->set2dXyzConstants(screenToClip, KyColor(0, 0, 0, 255));
    gfx->drawPrimitiveUP(KyGfxPrimitiveType::LineList, lines.count, lines.points);
}
}  // namespace

// A function static, shared by all instances of the mode, so the players keep their pads from one
// event to the next.
std::vector<int32_t>& KySplitScreenGameMode::padList() {
    static std::vector<int32_t> pads;
    return pads;
}

// Pad 0 gives 1 and pad 2 gives 4. A number out of range gives 255, the same mask the pause
// handler uses when the event names no pad.
int32_t KySplitScreenGameMode::pauseInputMask(int32_t pad) {
    return pad >= 0 && pad < kPadCount ? int32_t(1) << pad : 255;
}

// A player whose pad is connected keeps it; the others take the lowest connected pad that is not
// in the list. With pads {0, 1}, pad 0 unplugged and pad 2 plugged in, the result is {2, 1}. If no
// pad is free the old number stays, so plugging the same pad back in restores it.
void KySplitScreenGameMode::assignPads(std::vector<int32_t>& pads, int32_t players,
                                       const std::function<bool(int32_t)>& connected) {
    while (int32_t(pads.size()) < players) pads.push_back(int32_t(pads.size()));
    for (int32_t j = 0; j < players; ++j) {
        if (connected(pads[size_t(j)])) continue;
        for (int32_t pad = 0; pad < kPadCount; ++pad) {
            // Searches the whole list, so pads held by entries beyond the current player count are
            // not handed out either.
            if (!connected(pad) || std::find(pads.begin(), pads.end(), pad) != pads.end()) continue;
            pads[size_t(j)] = pad;
            break;
        }
    }
}

// Writes two points per line, in screen fractions with y down, taken from the viewport rectangles.
// With two viewports and the first at (0, 0) sized 1 by 0.5, the only line runs from (0, 0.5) to
// (1, 0.5). Any count outside 2 to 6 leaves the list empty.
void KySplitScreenGameMode::getSeparatorLines(const KyViewportManager& viewports, std::vector<KyVector2>& points) {
    points.clear();
    const auto rect = [&](int i) { return viewports.getViewport(i).rect; };
    const auto bottomLeft = [&](int i) { return KyVector2{rect(i).x, rect(i).y + rect(i).height}; };
    const auto bottomRight = [&](int i) { return KyVector2{rect(i).x + rect(i).width, rect(i).y + rect(i).height}; };
    const auto topRight = [&](int i) { return KyVector2{rect(i).x + rect(i).width, rect(i).y}; };
    const auto line = [&](KyVector2 a, KyVector2 b) {
        points.push_back(a);
        points.push_back(b);
    };
    switch (viewports.getViewportCount()) {
        case 2: line(bottomLeft(0), bottomRight(0)); break;
        case 3:
            line(bottomLeft(0), bottomRight(0));
            line(topRight(1), bottomRight(1));
            break;
        case 4:
            line(bottomLeft(0), bottomRight(1));
            line(topRight(0), bottomRight(2));
            break;
        case 5:
            // Two viewports above three: the rows split at different places, so each vertical line
            // covers only its own row. This is the layout that needs all four lines of
            // kMaxSeparatorLines.
            line(bottomLeft(0), bottomRight(1));
            line(topRight(0), bottomRight(0));
            line(topRight(2), bottomRight(2));
            line(topRight(3), bottomRight(3));
            break;
        case 6:
            line(bottomLeft(0), bottomRight(2));
            line(topRight(0), bottomRight(3));
            line(topRight(1), bottomRight(4));
            break;
        default: break;
    }
}

void KySplitScreenGameMode::drawSeparators(const KyViewportManager& viewports) {
    std::vector<KyVector2> points;
    getSeparatorLines(viewports, points);
    KyGfxSort* sort = KyGfxSort::instance();
    KyGfxUtil* util = KyGfxUtil::instance();
    KyGfxSortMaterial* material = util ? util->get2dXyzMaterial(0) : nullptr;
    if (points.empty() || !sort || !material) return;
    SeparatorData lines{};
    // Caps the count at what the fixed array can hold; a new layout with more lines needs a larger
    // kMaxSeparatorLines or its last lines are dropped.
    lines.count = int32_t(std::min<size_t>(points.size() / 2, kMaxSeparatorLines));
    for (int32_t i = 0; i < lines.count * 2; ++i) {
        lines.points[i][0] = points[size_t(i)].x;
        lines.points[i][1] = points[size_t(i)].y;
        lines.points[i][2] = 0.0f;  // the near plane: drawn over the scene
    }
    sort->setFullScreenLayer(KyGfxSortFullScreenLayer::End);
    sort->setViewport(0);
    sort->setReflectionLayer(0);
    sort->setViewportLayer(KyGfxSortViewportLayer::End);
    // The callback gets its data from memory owned by the sort, since the local struct is gone
    // once this function returns. The submit below is not handed the pointer, so keep the two
    // calls together.
    void* data = sort->allocateCommandData(sizeof lines, 16);
    std::memcpy(data, &lines, sizeof lines);
    sort->submitTranslucentDrawCommand(KyGfxSortTranslucencyType::UiOpaque, material, nullptr,
                                       &drawSeparatorCallback, 1.0f);
}

KySplitScreenGameMode::KySplitScreenGameMode() {
    // Only Run has a transition on NextGameModeSet, so a mode requested during LoadLevel or Begin
    // waits until Run is reached.
    m_events.registerHandler("OnEndActionGame", [this](const KyParams&) { m_nextMode = "FrontEnd"; });
    m_events.registerHandler("OnPauseActionGame", [this](const KyParams& p) {
        // The menu exists only between a successful enter and exit; pause events at other times
        // are ignored.
        if (!m_pauseMenu) return;
        KyParams::KyAccessor in(p);
        const int32_t mask = in.verifyNextType(KyParams::kInt) ? pauseInputMask(in.getInt()) : 255;
        m_pauseMenu->pause(kPauseScreen, true, true, mask);
    });
    m_events.registerHandler("OnResumeActionGame", [this](const KyParams&) {
        if (m_pauseMenu) m_pauseMenu->unpause();
    });
    // Stays set until releaseGame clears the conditions. If it outlived the reset, the next Run
    // would go straight back to Reset.
    m_events.registerHandler("OnGameRematch", [this](const KyParams&) { m_fsm.setCondition("RematchRequested", true); });
    buildStates();
}

KySplitScreenGameMode::~KySplitScreenGameMode() = default;

void KySplitScreenGameMode::buildStates() {
    KyFSM::KyState* load = m_fsm.addState("LoadLevel");
    load->onEnter = [this] { startLoading(); };
    load->onExit = [this] { finishLoading(); };
    load->onTick = [this](float dt) { loadSlice(dt); };
    load->onDraw = [this] { drawLoading(); };
    KyFSM::KyState* begin = m_fsm.addState("Begin");
    begin->onEnter = [this] { enterBegin(); };
    begin->onTick = [this](float dt) { tickGame(dt); };
    begin->onDraw = [this] { drawGame(); };
    KyFSM::KyState* run = m_fsm.addState("Run");
    run->onTick = [this](float dt) { tickRun(dt); };
    run->onDraw = [this] { drawGame(); };
    const auto fadeOut = [] {
        if (KyFadeManager* fade = KyFadeManager::instance()) fade->startFadeOut();
    };
    KyFSM::KyState* end = m_fsm.addState("End");
    end->onEnter = fadeOut;
    end->onTick = [](float) { KyGameUtil::fadeMusicWithPicture(); };
    end->onDraw = [this] { drawGame(); };
    KyFSM::KyState* reset = m_fsm.addState("Reset");
    reset->onEnter = fadeOut;
    // Runs once the screen is dark. The old game and level go first, then nextEvent writes the new
    // project asset into the configuration, which startLoading reads as LoadLevel is entered.
    reset->onExit = [this] {
        releaseGame();
        nextEvent();
        rotateStartingGrid(document()["GameData"]["StartingGrid"]);
    };
    reset->onTick = [](float) { KyGameUtil::fadeMusicWithPicture(); };
    reset->onDraw = [this] { drawGame(); };
    KySnapViewState::add(m_fsm, [this] { enterSnapView(); }, [this] { exitSnapView(); }, true);
    // Has no callbacks: being in this state is what makes tick return the next mode.
    m_fsm.addState("Exit");

    m_fsm.addTransition("LoadLevel", "Begin", "LoadLevelFinished");
    m_fsm.addTransition("Begin", "Run", "FadeManagerInactive");
    m_fsm.addTransition("Run", "End", "NextGameModeSet");
    m_fsm.addTransition("Run", "Reset", "RematchRequested");
    m_fsm.addTransition("Run", "SnapView", "SnapViewActive");
    m_fsm.addTransition("Reset", "LoadLevel", "FadeManagerInactive");
    m_fsm.addTransition("SnapView", "Run", "!SnapViewActive");
    m_fsm.addTransition("End", "Exit", "FadeManagerInactive");
}

bool KySplitScreenGameMode::nextEvent() {
    // Takes the counter's value before raising it, so each call moves on by one event, even when
    // that event turns out to be missing.
    m_eventIndex = m_nextEventCounter++;
    KyGameConfig& config = KyGameConfig::current();
    const KyJsonContainer champ = findChampionship(config.champName);
    const KyJsonContainer& events = champ["Events"];
    const KyJsonContainer& event = events[m_eventIndex];
    std::string track;
    if (m_eventIndex >= arraySize(events) || !event["Track"].getValue(track) || track.empty()) {
        kyLog("split screen: championship %s has no event %d; back to the front end\n",
              config.champName.c_str(), int(m_eventIndex));
        // Makes startLoading ask for an empty name instead of loading the previous event's project
        // again.
        m_levelMissing = true;
        m_nextMode = "FrontEnd";
        return false;
    }
    m_levelMissing = false;
    // A track called "Bay" gives "Games/Bay_Race".
    config.projectAsset = "Games/" + track + "_Race";
    config.trackName = track;
    config.gameType = "Race";
    config.lapCount = 1;
    event["LapCount"].getValue(config.lapCount);
    config.eventName.clear();
    config.specialReward.clear();
    document()["GameData"]["EventIndex"].putValue(m_eventIndex);
    std::string title = config.champName;
    champ["Name"].getValue(title);
    setTextMacro("CHAMP_NAME", localise(title));
    // The index counts from 0 and the text from 1, so the first event reads as number 1.
    setTextMacro("CHAMP_EVENT_NUMBER", std::to_string(m_eventIndex + 1));
    setTextMacro("CHAMP_TOTAL_EVENTS", std::to_string(arraySize(events)));
    return true;
}

// Moves everyone one place on within their own group: opponents hold places 0 to o - 1 and boats
// the b places after them. With three opponents and two boats, opponents 0, 1, 2 become 1, 2, 0
// and boats 3, 4 become 4, 3. An empty group skips its loop, so there is no division by zero.
void KySplitScreenGameMode::rotateStartingGrid(KyJsonContainer& grid) {
    KyJsonContainer& opponents = grid["Opponents"];
    KyJsonContainer& boats = grid["Boats"];
    const int32_t o = arraySize(opponents);
    const int32_t b = arraySize(boats);
    for (int32_t k = 0; k < o; ++k) {
        int pos = 0;
        opponents[k]["GridPos"].getValue(pos);
        opponents[k]["GridPos"].putValue(int32_t(((int64_t(pos) + 1) % o + o) % o));
    }
    for (int32_t k = 0; k < b; ++k) {
        int pos = 0;
        boats[k]["GridPos"].getValue(pos);
        // The second modulo brings a negative remainder back into range, and the 64-bit sum cannot
        // overflow for any stored int.
        const int64_t within = ((int64_t(pos) - o + 1) % b + b) % b;
        boats[k]["GridPos"].putValue(int32_t(o + within));
    }
}

bool KySplitScreenGameMode::enter() {
    KyGameConfig& config = KyGameConfig::current();
    KyJsonContainer& doc = document();
    if (!config.champName.empty()) {
        nextEvent();
    } else {
        doc["GameData"].clear();
        config = KyGameConfig();
        config.loadFromJson(KyJsonContainer());
    }
    const KyJsonContainer& boats = static_cast<const KyJsonContainer&>(doc)["GameData"]["Boats"];
    const int32_t boatCount = arraySize(boats);
    if (boatCount == 0) {
        kyLog("split screen: no boats\n");
        return false;
    }
    int32_t humans = 0;
    for (int32_t i = 0; i < boatCount; ++i)
        if (isHumanBoat(boats[i])) ++humans;
    // Both refusals come before the viewports, the graphics level and the pause menu are touched,
    // so a false return leaves none of those to undo.
    if (humans < kMinPlayers || humans > kMaxPlayers) {
        kyLog("split screen: %d human players (%d to %d are needed)\n", int(humans), int(kMinPlayers),
              int(kMaxPlayers));
        return false;
    }
    if (KyViewportManager* viewports = KyViewportManager::instance()) {
        viewports->clearLayout();
        viewports->setViewportCount(humans);
    }
    if (KySettingsManager* settings = KySettingsManager::instance()) settings->applySplitScreenGraphicsLevel(humans);

    const int32_t opponents = int32_t(config.opponents.size());
    KyJsonContainer& grid = doc["GameData"]["StartingGrid"];
    grid.clear();
    // Opponents take the first places and boats the following ones, for example 0 to 2 and 3 to 4.
    // rotateStartingGrid relies on this split.
    for (int32_t k = 0; k < opponents; ++k) grid["Opponents"][k]["GridPos"].putValue(k);
    for (int32_t k = 0; k < boatCount; ++k) grid["Boats"][k]["GridPos"].putValue(opponents + k);

    // Before the loading starts: the loading screen's effects come from
    // "Generic".
    if (KyAssetFactory* factory = KyAssetFactory::instance()) {
        static const char* const kPermanent[][2] = {
            {"KyAudioBankAsset", "Master"}, {"KyAudioBankAsset", "Engine"}, {"KyPfxAsset", "Generic"}};
        for (const auto& asset : kPermanent)
            if (factory->doesAssetExist(asset[0], asset[1])) factory->createPermanentAsset(asset[0], asset[1]);
    }
    m_pauseMenu = std::make_unique<KyPauseMenu>();
    m_pauseMenu->setDefaultScreen(kPauseScreen);
    m_fsm.begin();

    doc.removeMember("DevRestart");
    KyJsonContainer& table = doc["ChampTable"];
    table.clear();
    int32_t teamA = 0, teamB = 0;
    if (config.teamRace)
        for (int32_t i = 0; i < boatCount; ++i) {
            int team = 0;
            boats[i]["Properties"]["Team"].getValue(team);
            (team == 0 ? teamA : teamB) += 1;
        }
    for (int32_t m = 0; m < opponents; ++m) {
        KyJsonContainer& row = table[m];
        opponentProperties(config.opponents[size_t(m)], row);
        if (!config.teamRace) continue;
        // Each opponent joins the smaller team, and a tie goes to team 1. With two boats on team 0
        // and three opponents, all three go to team 1: the counts run 2:1, 2:2, 2:3.
        if (teamA >= teamB) {
            row["Team"].putValue(1);
            ++teamB;
        } else {
            row["Team"].putValue(0);
            ++teamA;
        }
    }
    // Boats follow the opponents, because finishLoading and tickRun use the racer's index as the
    // row number.
    for (int32_t m = 0; m < boatCount; ++m) table[opponents + m] = boats[m]["Properties"];

    return true;
}

void KySplitScreenGameMode::exit() {
    KyAudio* audio = KyAudio::instance();
    if (audio) {
        // The volume is set to zero and applied before anything is torn down, and comes back only
        // after a further update at the end.
        audio->setMasterVolume(0.0f);
        audio->update();
    }
    m_fsm.end();
    m_pauseMenu.reset();
    releaseGame();
    if (KyViewportManager* viewports = KyViewportManager::instance()) viewports->clearLayout();
    if (KySettingsManager* settings = KySettingsManager::instance()) settings->reapplyGraphicsLevel();
    if (audio) {
        audio->update();
        audio->setMasterVolume(1.0f);
    }
}

// Serves both a rematch and the exit. The sort is flushed while the objects its commands may refer
// to still exist, and the game ends before the level it was built on. Both pointers are tested and
// then cleared, so a second call does no harm.
void KySplitScreenGameMode::releaseGame() {
    if (KyGfxSort* sort = KyGfxSort::instance()) sort->flush();
    if (KyGameUtil* util = KyGameUtil::instance()) util->stopMusic();
    if (m_game) {
        m_game->end();
        m_game.reset();
    }
    if (m_level) {
        m_level->release();
        if (KyProjectManager* projects = KyProjectManager::instance())
            projects->unload(m_level);
        else
            m_level->removeRef();
        m_level = nullptr;
    }
    m_fsm.clearConditions();
}

std::string KySplitScreenGameMode::tick(float dt) {
    const KyFadeManager* fade = KyFadeManager::instance();
    // A missing fade manager counts as a finished fade; otherwise Begin, End and Reset would wait
    // forever.
    m_fsm.setCondition("FadeManagerInactive", !fade || fade->getRate() == 0.0f);
    m_fsm.setCondition("NextGameModeSet", !m_nextMode.empty());
    const KyGameUtil* util = KyGameUtil::instance();
    // Without a snap view screen the condition is never set, so Run does not pause for a narrow
    // window with nothing to show.
    if (util && util->getSnapViewScreen())
        m_fsm.setCondition("SnapViewActive", KyGameUtil::isDisplayNarrow());
    m_fsm.evaluate();
    m_fsm.tick(dt);
    // Empty until Exit is reached, so the caller hears of the next mode only after the fade-out in
    // End.
    return m_fsm.isInState("Exit") ? m_nextMode : std::string();
}

void KySplitScreenGameMode::draw() { m_fsm.draw(); }

// ---- LoadLevel ----

void KySplitScreenGameMode::startLoading() {
    // A championship without this event loads nothing and goes back.
    if (!m_loader.start(m_levelMissing ? std::string() : KyGameConfig::current().projectAsset)) {
        m_levelMissing = true;
        m_nextMode = "FrontEnd";
    }
}

void KySplitScreenGameMode::loadSlice(float dt) {
    // tick evaluates transitions before it ticks the states, so this pulse is there for the next
    // frame's evaluation.
    if (m_loader.loadSlice(dt)) m_fsm.pulseCondition("LoadLevelFinished");
}

void KySplitScreenGameMode::drawLoading() { m_loader.drawLoadingScreen(); }

void KySplitScreenGameMode::finishLoading() {
    KyAssetFactory* factory = KyAssetFactory::instance();
    m_level = m_loader.finish();
    KyGameConfig& config = KyGameConfig::current();
    if (m_level) {
        // Any other game type leaves m_game null, which the tick and draw functions below allow
        // for.
        if (config.gameType == "Race") {
            if (config.teamRace) m_game = std::make_unique<KySplitScreenTeamRaceGame>(m_level, &config);
            else m_game = std::make_unique<KySplitScreenRaceGame>(m_level, &config);
        }
    } else if (!m_loader.isLevelMissing()) {
        m_nextMode = "FrontEnd";
    }
    KyJsonContainer& doc = document();
    if (m_game) {
        m_game->load(doc["GameData"]);
        m_game->begin();
    }
    // Comes after the game has loaded and begun, so the preloaded assets are still held while it
    // picks up what it needs.
    if (factory) factory->releasePreloadedAssets();
    if (m_game) {
        const KyJsonContainer& table = doc["ChampTable"];
        for (int32_t i = 0; i < m_game->getRacerCount(); ++i) {
            // Points that tickRun stored during the last event become the racer's base points in
            // this one; a row without points gives 0.
            int points = 0;
            table[i]["Points"].getValue(points);
            m_game->getRacer(i).race.basePoints = points;
        }
        kyLog("split screen: event %d, %s, %d racers\n", int(m_eventIndex), config.projectAsset.c_str(),
              int(m_game->getRacerCount()));
    }
    if (KyStorageManager* storage = KyStorageManager::instance()) storage->save(true);
    if (KyGameUtil* util = KyGameUtil::instance()) util->playMusic(1);
}

// ---- Begin, Run, End, Reset ----

void KySplitScreenGameMode::enterBegin() {
    if (KyFadeManager* fade = KyFadeManager::instance()) {
        fade->startFadeIn();
        // Adds to the hold already asked for rather than replacing it.
        fade->setHoldFrames(fade->getHoldFrames() + 3);
    }
}

void KySplitScreenGameMode::tickGame(float dt) {
    // A game tick that returns false asks for the front end; the machine then leaves by way of End
    // once it is in Run.
    if (m_game && !m_game->tick(dt)) m_nextMode = "FrontEnd";
}

// The game ticks first, so the table gets this frame's points and ranks. It is rewritten every
// frame, so it is up to date whenever a rematch releases the game.
void KySplitScreenGameMode::tickRun(float dt) {
    tickGame(dt);
    if (m_pauseMenu) m_pauseMenu->tick(dt);
    if (!m_game) return;
    KyJsonContainer& table = document()["ChampTable"];
    for (int32_t i = 0; i < m_game->getRacerCount(); ++i) {
        const KyRaceRecord& r = m_game->getRacer(i).race;
        table[i]["Points"].putValue(r.points);
        table[i]["Rank"].putValue(r.rank);
    }
    std::vector<KyRacer*> humans;
    for (int32_t i = 0; i < m_game->getRacerCount(); ++i)
        if (m_game->getRacer(i).isHuman()) humans.push_back(&m_game->getRacer(i));
    std::vector<int32_t>& pads = padList();
    KyGamePad* gamePad = KyGamePad::instance();
    // Without a game pad manager every pad reads as unplugged, so the assignments stay as they
    // are.
    assignPads(pads, int32_t(humans.size()), [gamePad](int32_t pad) {
        const KyGamePad::KyController* c = gamePad ? gamePad->getController(pad) : nullptr;
        return c && c->connected;
    });
    // Humans are matched to pads by their order among the racers. Setting them each frame lets a
    // replacement pad take over during the race.
    for (size_t j = 0; j < humans.size(); ++j) humans[j]->setPad(pads[j]);
}

void KySplitScreenGameMode::drawGame() {
    if (const KyViewportManager* viewports = KyViewportManager::instance()) drawSeparators(*viewports);
    if (m_game) m_game->draw();
    if (m_pauseMenu) m_pauseMenu->draw();
}

// ---- SnapView ----

void KySplitScreenGameMode::enterSnapView() {
    m_snapPause = std::make_unique<KyPauseRequest>();
    if (KyAudio* audio = KyAudio::instance()) audio->pauseMaster();
    // The event carries no pad, so the handler in the constructor opens the pause menu with mask
    // 255.
    if (KyEventManager* events = KyEventManager::instance()) events->broadcast("OnPauseActionGame", KyParams());
}

// Drops only the pause request and the audio pause. No resume event is sent, so nothing here
// closes the pause menu.
void KySplitScreenGameMode::exitSnapView() {
    m_snapPause.reset();
    if (KyAudio* audio = KyAudio::instance()) audio->unpauseMaster();
}
