/*
 * Turns sheet rows, rule databases, saved game data and the player's profile into two results: the
 * shared KyGameConfig::current() and a gameData JSON tree. setUpEventGame and setUpMultiEventGame
 * write the configuration and the text macros of the event screens. The gameData builders first
 * reset or load that same configuration, then read fields such as eventName, multiEventName,
 * projectAsset or splitScreenPads from it, so these have to hold the right values at that point.
 * The "Criteria" list they write has the form the results builders take as their argument. Those
 * pair target i with config.opponents[i], so the opponent list must still be the one set up for
 * that event when results are built.
 */
#include "KyGameSetup.h"

#include "KyBoatEntity.h"
#include "KyDataUtil.h"
#include "KyGameConfig.h"
#include "KyGameData.h"
#include "KyGameManager.h"
#include "KyGameMode.h"
#include "KyGameServicesManager.h"
#include "KyGameUtil.h"
#include "KyLog.h"
#include "KyRacer.h"
#include "KyRand.h"
#include "KyStorageManager.h"
#include "KyStringUtil.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {
using KyGameData::sheet;
using KyGameData::database;
using KyGameData::userData;
using KyGameData::isNumber;

// One shared empty value that outlives every caller, so lookups can return a reference even when
// there is no row or column. The readers below then turn it into "", 0 or false by its type.
const KyJsonContainer& nullJson() {
    static const KyJsonContainer none;
    return none;
}

KyJsonContainer& gameDataRoot() {
    static KyJsonContainer none;
    KyStorageManager* storage = KyStorageManager::instance();
    return storage ? storage->getGameData() : (none = KyJsonContainer());
}

// Reads the three numeric types as one. Text, booleans and empty values give 0, so a caller that
// must tell 0 from "not a number" has to check the type itself.
double asNumber(const KyJsonContainer& v) {
    switch (v.getType()) {
        case KyJsonContainer::kInt: return double(v.asInt());
        case KyJsonContainer::kInt64: return double(v.asInt64());
        case KyJsonContainer::kFloat: return double(v.asFloat());
        default: return 0.0;
    }
}

// A number held at the int range (NaN reads 0).
int32_t wholeNumber(double v) {
    if (!(v == v)) return 0;
    // Truncation goes toward zero, so 2.9 gives 2 and -2.9 gives -2. The clamp comes before the
    // cast because converting an out-of-range double to int32_t is undefined behaviour; 1e10
    // becomes 2147483647.
    return int32_t(std::clamp(std::trunc(v), double(INT32_MIN), double(INT32_MAX)));
}

// Numbers are not converted: a cell holding the number 7 reads as an empty string here, the same
// as a blank one.
std::string text(const KyJsonContainer& v) {
    return v.getType() == KyJsonContainer::kString ? v.asString() : std::string();
}

// The cell `offset` columns after the column titled `title` in the event's row.
const KyJsonContainer& cellAfter(const KyJsonContainer& rows, const KyJsonContainer* row, const char* title,
                                 int offset) {
    // Blocks such as "Opponents" and "Criteria" are found by the title of their first column and
    // then read by position, so the columns of a block must stay next to each other in the sheet.
    if (!row) return nullJson();
    const int column = KyGameUtil::findSheetColumn(rows, title);
    return column < 0 ? nullJson() : (*row)[column + offset];
}

const KyJsonContainer* eventRow(const std::string& event) {
    return KyGameUtil::findSheetRow(sheet("Events"), "Event", event.c_str());
}

const KyJsonContainer& eventCell(const KyJsonContainer* row, const char* column) {
    return row ? KyGameUtil::sheetCell(sheet("Events"), *row, column) : nullJson();
}

// Tolerates a fractional cell by truncating it, so 3.0 and 3.7 both read as 3. Flags built on this
// are true for a number of 1 or more, or -1 or less.
int32_t intCell(const KyJsonContainer& v) { return isNumber(v) ? wholeNumber(asNumber(v)) : 0; }

// Returns the properties of boat 0, creating each level that is absent or has the wrong type. An
// existing boat is kept with its other properties, so callers overwrite only the keys they set.
KyJsonContainer& firstBoatProperties(KyJsonContainer& gameData) {
    KyJsonContainer& boats = gameData["Boats"];
    if (boats.getType() != KyJsonContainer::kArray) boats.makeArray();
    if (boats.size() == 0) boats.append();
    KyJsonContainer& props = boats[0]["Properties"];
    if (props.getType() != KyJsonContainer::kObject) props.makeObject();
    return props;
}

const KyJsonContainer& multiEventEntry(const std::string& name) { return userData()["MultiEventData"][name]; }

// The event a championship plays at its progress.
std::string multiEventEvent(const std::string& name) {
    // Progress stays 0 when getValue writes nothing, so a championship without a stored entry
    // plays its first event.
    int32_t progress = 0;
    multiEventEntry(name)["Progress"].getValue(progress);
    const std::string event = text(database("MultiEventDB")[name]["Events"][progress]);
    // Logged but not fatal: the empty name is returned and used by the callers as it is.
    if (event.empty()) kyLog("KyGameSetup: MultiEventDB has no event %d for %s\n", int(progress), name.c_str());
    return event;
}

// The colour starts as opaque black, which is what gets written when there is no KyGameUtil to
// look the name up.
void putColor(KyJsonContainer& out, const std::string& colorName) {
    KyColor color(0, 0, 0, 255);
    if (const KyGameUtil* util = KyGameUtil::instance()) util->lookupColor(colorName.c_str(), color);
    KyDataUtil::putValue(out, color);
}
}  // namespace

std::string KyGameSetup::formatPrize(int32_t amount) {
    char buffer[32];
    KyStringUtil::formatMoney(1, amount, 0, buffer, int(sizeof buffer));
    return buffer;
}

// Each field is assigned even when the row is missing, so values of a previously chosen event do
// not linger in the shared configuration.
void KyGameSetup::readEventRow(const std::string& event, KyGameConfig& config) {
    const KyJsonContainer* row = eventRow(event);
    config.gameType = text(eventCell(row, "Type"));
    config.projectAsset = text(eventCell(row, "ProjectAsset"));
    config.trackName = text(eventCell(row, "Track"));
    config.lapCount = intCell(eventCell(row, "Laps"));
    config.bossBattle = intCell(eventCell(row, "Boss")) != 0;
    config.noCops = intCell(eventCell(row, "NoCops")) != 0;
}

// The type is passed separately from the row because in a championship the two differ: the
// opponents come from the championship's row while the type comes from the event being played.
void KyGameSetup::readOpponents(const std::string& rowEvent, const std::string& gameType, KyGameConfig& config) {
    const KyJsonContainer& rows = sheet("Events");
    const KyJsonContainer* row = eventRow(rowEvent);
    config.specialReward = text(eventCell(row, "SpecialReward"));
    config.opponents.clear();
    const KyGameManager* profile = KyGameManager::instance();
    // In these two types the "Criteria" cells are scores or times to beat, not stat levels, so
    // they must not end up in statLevel.
    const bool targets = gameType == "Stunt" || gameType == "Slalom";
    for (int32_t k = 0; k < kEventColumns; ++k) {
        const std::string name = text(cellAfter(rows, row, "Opponents", k));
        // The list ends at the first gap. With names in columns 0, 1 and 3, only the first two
        // become opponents.
        if (name.empty()) break;
        const float value = float(asNumber(cellAfter(rows, row, "Criteria", k)));
        KyGameConfig::Opponent o;
        o.name = name;
        o.statLevel = targets ? 0.0f : profile ? profile->applyOpponentStatModifier(value) : value;
        config.opponents.push_back(o);
    }
}

// Fills the label and prize macros for places 1 to 3. With prizes on, the amounts are the
// profile's currency rewards; with it off, they are points from ConstantDB. The labels depend on
// the game type: a score, a time, or the localised place name.
void KyGameSetup::setPlaceLabels(const std::string& event, const std::string& gameType, bool prizes) {
    const KyJsonContainer& rows = sheet("Events");
    const KyJsonContainer* row = eventRow(event);
    const KyGameManager* profile = KyGameManager::instance();
    const KyJsonContainer& points = database("ConstantDB")["PointsTable"];
    for (int32_t n = 1; n <= 3; ++n) {
        const KyJsonContainer& criterion = cellAfter(rows, row, "Criteria", n - 1);
        char label[64];
        if (gameType == "Stunt") {
            const int32_t score = wholeNumber(asNumber(criterion));
            KyStringUtil::formatInteger(profile ? profile->applyStuntScoreFactor(score) : score, label,
                                        int(sizeof label));
        } else if (gameType == "Slalom") {
            const float seconds = float(asNumber(criterion));
            const int32_t total = wholeNumber(profile ? profile->applySlalomTimeFactor(seconds) : seconds);
            // Whole seconds are split into minutes and two-digit seconds: 65.9 is truncated to 65
            // and shown as "1:05". The abs keeps a minus sign out of the seconds part.
            std::snprintf(label, sizeof label, "%d:%02d", total / 60, std::abs(total % 60));
        } else {
            std::snprintf(label, sizeof label, "%s",
                          KyGameMode::localise("Place_" + std::to_string(n)).c_str());
        }
        std::string prize, shown = label;
        if (prizes) {
            const int32_t amount = profile ? profile->getEventCurrencyReward(event, n) : 0;
            // A place without a currency reward blanks its label too. The points branch has no
            // such rule, so a points value of 0 is displayed as "0".
            if (amount == 0) shown.clear();
            else prize = formatPrize(amount);
        } else {
            int32_t value = 0;
            points[n - 1].getValue(value);
            prize = std::to_string(value);
        }
        const std::string macro = "CURRENT_EVENT_PLACE_" + std::to_string(n);
        // Both macros are set for every place, including with empty text; skipping the empty ones
        // would leave the previous event's text on screen.
        KyGameMode::setTextMacro((macro + "_LABEL").c_str(), shown);
        KyGameMode::setTextMacro((macro + "_PRIZE").c_str(), prize);
    }
}

// The order matters: readEventRow fills config.gameType, which the next two calls use to decide
// how the "Criteria" cells are to be read.
void KyGameSetup::setUpEventGame(const std::string& event) {
    KyGameConfig& config = KyGameConfig::current();
    config.eventName = event;
    readEventRow(event, config);
    readOpponents(event, config.gameType, config);
    setPlaceLabels(event, config.gameType, true);
}

void KyGameSetup::setUpMultiEventGame(const std::string& name) {
    KyGameConfig& config = KyGameConfig::current();
    const std::string event = multiEventEvent(name);
    config.eventName = event;
    readEventRow(event, config);
    // Looks up the championship's own name as a row of "Events", not the name of the event. The
    // stat levels therefore come from the championship row's "Criteria", while setPlaceLabels
    // below uses those of the event.
    readOpponents(name, config.gameType, config);
    setPlaceLabels(event, config.gameType, false);
}

void KyGameSetup::appendCriteria(const std::string& event, KyJsonContainer& gameData) {
    const KyJsonContainer& rows = sheet("Events");
    const KyJsonContainer* row = eventRow(event);
    KyJsonContainer& criteria = gameData["Criteria"];
    // Starts a fresh list, so targets of an earlier set-up cannot mix with this event's.
    criteria.makeArray();
    for (int32_t k = 0; k < kEventColumns; ++k) {
        const KyJsonContainer& cell = cellAfter(rows, row, "Criteria", k);
        // Cells of other types are skipped and later ones move up. Target i matches the opponent
        // in column i only as long as the row has no such gap before it.
        const auto t = cell.getType();
        if (t == KyJsonContainer::kInt || t == KyJsonContainer::kFloat || t == KyJsonContainer::kString)
            criteria.append() = cell;
    }
}

// Writes into an existing object key by key and leaves unknown keys alone. It reads statLevelCap
// from the shared configuration, so callers reset the configuration before calling it.
void KyGameSetup::fillPlayerBoatData(KyJsonContainer& props, const std::string& boat, const std::string& driver) {
    if (props.getType() != KyJsonContainer::kObject) props.makeObject();
    const KyGameManager* profile = KyGameManager::instance();
    const KyGameManager::Boat* record = profile ? profile->findBoat(boat) : nullptr;
    // Fallback for a boat the profile has no record of, or for no profile at all: the
    // default-constructed record supplies paint and stats, while "Boat" still gets the requested
    // name.
    const KyGameManager::Boat none;
    const KyGameManager::Boat& b = record ? *record : none;
    props["Boat"].putValue(boat);
    props["Driver"].putValue(driver);
    props["DriverType"].putValue("Human");
    props["DecalName"].putValue(b.decalName);
    props["DecalNumber"].putValue(b.decalNumber);
    putColor(props["Color1"], b.color1);
    putColor(props["Color2"], b.color2);
    putColor(props["Color3"], b.color3);
    // The cap only lowers values: with a cap of 5, a stat of 7 is written as 5 and a stat of 3
    // stays 3.
    const int32_t cap = KyGameConfig::current().statLevelCap;
    props["Accel"].putValue(std::min(b.accel, cap));
    props["Speed"].putValue(std::min(b.speed, cap));
    props["Handling"].putValue(std::min(b.handling, cap));
    props["Boost"].putValue(std::min(b.boost, cap));
    const KyJsonContainer& abilities = database("AbilityDB");
    for (const char* ability : {"StuntBoost", "BoostStart", "Drafting"}) {
        // A missing ability counts at stage 0.
        const int32_t stage = profile ? profile->getAbilityStage(ability) : 0;
        float bonus = 0.0f;
        // AbilityDB is a list, so the entry is searched by its "Name". An ability that is not
        // listed, or whose stage has no numeric "Bonus", gets 0. The result is stored under the
        // name plus "Ability", for example "DraftingAbility".
        for (int i = 0; i < abilities.size(); ++i) {
            if (text(abilities[i]["Name"]) != ability) continue;
            const KyJsonContainer& v = abilities[i]["Stages"][stage]["Bonus"];
            bonus = float(asNumber(v));
            break;
        }
        props[(std::string(ability) + "Ability").c_str()].putValue(bonus);
    }
    props["OwnAllStunts"].putValue(false);
    props["DisplayName"].putValue(KyGameMode::localise(driver));
}

void KyGameSetup::setUpCareerGame(KyJsonContainer& gameData) {
    KyGameConfig& config = KyGameConfig::current();
    config.resetForCareerEvent();
    const KyGameManager* profile = KyGameManager::instance();
    KyJsonContainer& props = firstBoatProperties(gameData);
    fillPlayerBoatData(props, profile ? profile->getCurrentBoatName() : std::string(),
                       profile ? profile->getCurrentDriverName() : std::string());
    kyLog("career: the player races %s with %s, decal \"%s\" number %d\n", text(props["Boat"]).c_str(),
          text(props["Driver"]).c_str(), text(props["DecalName"]).c_str(), intCell(props["DecalNumber"]));
    appendCriteria(config.eventName, gameData);
}

// Takes boat and driver from the championship's saved entry, not from the profile's current
// choice. config.multiEventName must name the championship, since both the entry and the next
// event are found through it.
void KyGameSetup::setUpNextMultiEventGame(KyJsonContainer& gameData) {
    KyGameConfig& config = KyGameConfig::current();
    config.resetForMultiEvent();
    const KyJsonContainer& entry = multiEventEntry(config.multiEventName);
    fillPlayerBoatData(firstBoatProperties(gameData), text(entry["PlayerBoat"]), text(entry["PlayerDriver"]));
    appendCriteria(multiEventEvent(config.multiEventName), gameData);
}

void KyGameSetup::setUpChallengeGame(KyJsonContainer& gameData) {
    KyGameConfig::current().resetForChallenge();
    const KyGameManager* profile = KyGameManager::instance();
    KyJsonContainer& props = firstBoatProperties(gameData);
    // Has to run before the gamer tag is written, because it sets "DisplayName" to the localised
    // driver name. That name remains when there is no services manager.
    fillPlayerBoatData(props, profile ? profile->getCurrentBoatName() : std::string(),
                       profile ? profile->getCurrentDriverName() : std::string());
    if (const KyGameServicesManager* services = KyGameServicesManager::instance())
        props["DisplayName"].putValue(services->getGamerTag());
}

void KyGameSetup::fillBoatFromQuickRaceConfig(int32_t difficulty, KyJsonContainer& props) {
    if (props.getType() != KyJsonContainer::kObject) props.makeObject();
    const KyGameManager* profile = KyGameManager::instance();
    // The cast selects the const operator[], so these lookups read the saved data without using
    // the overload that setters write through.
    const KyJsonContainer& quick = static_cast<const KyJsonContainer&>(gameDataRoot())["QuickRaceConfig"];
    std::string boat = profile ? profile->getCurrentBoatName() : std::string();
    std::string driver = profile ? profile->getCurrentDriverName() : std::string();
    // The profile's names are loaded first and act as defaults: they stand wherever getValue
    // writes nothing.
    quick["BoatName"].getValue(boat);
    quick["DriverName"].getValue(driver);
    props["Boat"].putValue(boat);
    props["Driver"].putValue(driver);
    props["DecalName"].putValue(text(quick["DecalName"]));
    props["DecalNumber"].putValue(intCell(quick["DecalNumber"]));
    for (const char* color : {"Color1", "Color2", "Color3"}) putColor(props[color], text(quick[color]));
    const KyGameUtil* util = KyGameUtil::instance();
    const int32_t level = util ? util->getMaxStatLevelForDifficulty(difficulty) : 0;
    // All four stats get the same level, and the boat's own record is not consulted. A human racer
    // here depends on the difficulty alone.
    for (const char* stat : {"Accel", "Speed", "Handling", "Boost"}) props[stat].putValue(level);
    props["DriverType"].putValue("Human");
    props["DisplayName"].putValue(KyGameMode::localise(driver));
    kyLog("quick race: the player races %s with %s\n", boat.c_str(), driver.c_str());
}

// Replaces config.opponents with a random pick from the matching rows. Call it only once the human
// boats are in `boats`, because their number decides how many places are left.
void KyGameSetup::selectQuickRaceOpponents(const KyJsonContainer& boats, int32_t difficulty) {
    const KyJsonContainer& rows = sheet("Opponents");
    const int nameCol = KyGameUtil::findSheetColumn(rows, "Name");
    const int difficultyCol = KyGameUtil::findSheetColumn(rows, "Difficulty");
    std::vector<std::string> found;
    // Row 0 holds the column titles, so the search starts at 1. If either column is missing the
    // loop does not run and the opponent list ends up empty.
    for (int r = 1; nameCol >= 0 && difficultyCol >= 0 && r < rows.size(); ++r) {
        const KyJsonContainer& d = rows[r][difficultyCol];
        if (d.getType() == KyJsonContainer::kInt && d.asInt() == difficulty) found.push_back(text(rows[r][nameCol]));
    }
    std::vector<int> order(found.size());
    if (!found.empty()) KyRand::global().createShuffleArray(int(found.size()), order.data());
    const int32_t placed = boats.getType() == KyJsonContainer::kArray ? boats.size() : 0;
    // Limited by both the free places and the rows found, which keeps the index into `order` in
    // range. With one boat placed and ten rows found, seven opponents are chosen; with eight or
    // more boats, none.
    const int32_t n = std::max(0, std::min(kMaxRacers - placed, int32_t(found.size())));
    KyGameConfig& config = KyGameConfig::current();
    const KyJsonContainer& range = database("ConstantDB")["Game"]["QuickRaceOpponents"][config.difficulty];
    const float minStat = float(asNumber(range["MinStat"])), maxStat = float(asNumber(range["MaxStat"]));
    config.opponents.clear();
    for (int32_t i = 0; i < n; ++i) {
        // Spreads the levels evenly. For three opponents with MaxStat 10 and MinStat 4, t is 0,
        // 0.5 and 1, giving 10, 7 and 4. The check for fewer than two also avoids dividing by
        // zero.
        const float t = n < 2 ? 1.0f : float(i) / float(n - 1);
        KyGameConfig::Opponent o;
        o.name = found[size_t(order[size_t(i)])];
        o.statLevel = maxStat + (minStat - maxStat) * t;
        config.opponents.push_back(o);
    }
}

void KyGameSetup::setUpQuickRaceGame(KyJsonContainer& gameData) {
    KyGameConfig& config = KyGameConfig::current();
    config.resetForQuickRace();
    // The boat is created before the opponents are chosen, so it is counted as one of the places
    // taken.
    fillBoatFromQuickRaceConfig(config.difficulty, firstBoatProperties(gameData));
    selectQuickRaceOpponents(gameData["Boats"], config.difficulty);
}

void KyGameSetup::setUpSplitScreenGame(KyJsonContainer& gameData) {
    KyGameConfig& config = KyGameConfig::current();
    config.resetForSplitScreen();
    const KyJsonContainer& root = static_cast<const KyJsonContainer&>(gameDataRoot());
    const KyJsonContainer& chosen = root["SplitScreenConfig"];
    const KyJsonContainer& teams = root["SplitScreenTeams"];
    const KyGameUtil* util = KyGameUtil::instance();
    const int32_t level = util ? util->getMaxStatLevelForDifficulty(config.difficulty) : 0;
    KyJsonContainer& boats = gameData["Boats"];
    // Unlike the single-player set-ups, no existing boat is reused: leftovers beyond the number of
    // pads would count as racers and take places from opponents.
    boats.clear();
    boats.makeArray();
    // Pad, saved player choice and team share the index i, so these three lists must be kept in
    // the same order.
    for (int32_t i = 0; i < int32_t(config.splitScreenPads.size()); ++i) {
        const KyJsonContainer& player = chosen[i];
        KyJsonContainer& props = boats[i]["Properties"];
        props["Boat"].putValue(text(player["Boat"]));
        for (const char* stat : {"Accel", "Speed", "Handling", "Boost"}) props[stat].putValue(level);
        props["Driver"].putValue(text(player["Driver"]));
        props["DriverType"].putValue("Human");
        props["Skin"].putValue(text(player["Skin"]));
        props["DecalNumber"].putValue(intCell(player["DecalNumber"]));
        if (config.teamRace) props["Team"].putValue(intCell(teams[i]));
        char name[128];
        std::snprintf(name, sizeof name, "%s %d", KyGameMode::localise("Common_Player").c_str(), int(i + 1));
        props["DisplayName"].putValue(name);
        char team[32] = "";
        if (config.teamRace) std::snprintf(team, sizeof team, ", team %d", int(intCell(teams[i])));
        kyLog("split screen: player %d races %s with %s in %s on pad %d%s\n", int(i + 1),
              text(player["Boat"]).c_str(), text(player["Driver"]).c_str(), text(player["Skin"]).c_str(),
              int(config.splitScreenPads[size_t(i)]), team);
    }
    selectQuickRaceOpponents(boats, config.difficulty);
}

// Track, opponent and boat all come from the ConstantDB entry named by config.projectAsset, which
// is read after the reset. A missing entry is logged and leaves an empty track and no opponents.
void KyGameSetup::setUpTutorialGame(KyJsonContainer& gameData) {
    KyGameConfig& config = KyGameConfig::current();
    config.resetForTutorial();
    const KyJsonContainer& tutorial = database("ConstantDB")["Tutorial"][config.projectAsset];
    if (tutorial.getType() != KyJsonContainer::kObject)
        kyLog("KyGameSetup: ConstantDB \"Tutorial\" has no entry %s\n", config.projectAsset.c_str());
    config.gameType = "Tutorial";
    config.trackName = text(tutorial["Track"]);
    config.opponents.clear();
    const KyJsonContainer& opponent = tutorial["Opponent"];
    if (opponent.getType() == KyJsonContainer::kObject) {
        KyGameConfig::Opponent o;
        o.name = text(opponent["Name"]);
        o.statLevel = float(asNumber(opponent["StatLevel"]));
        config.opponents.push_back(o);
    }
    KyJsonContainer& props = firstBoatProperties(gameData);
    // This replaces the whole properties object, so "Driver" and "DriverType" are written after
    // it; set earlier, they would be lost.
    if (tutorial["PlayerBoat"].getType() == KyJsonContainer::kObject) props = tutorial["PlayerBoat"];
    const KyGameManager* profile = KyGameManager::instance();
    props["Driver"].putValue(profile ? profile->resolveStoryDriver("DriverPlayer") : std::string("DriverPlayer"));
    props["DriverType"].putValue("Human");
}

void KyGameSetup::setUpAttractGame(KyJsonContainer& gameData) {
    const KyJsonContainer& attract = database("ConstantDB")["GameConfigs"]["Attract"];
    KyGameConfig::current().loadFromJson(attract);
    // The same entry serves as both configuration and gameData. The assignment discards whatever
    // gameData held before, and the line below ensures an object even when the entry is missing.
    gameData = attract;
    if (gameData.getType() != KyJsonContainer::kObject) gameData.makeObject();
}

// The result tells only whether the index is valid. A configured opponent without a sheet row
// still returns true, with empty texts and number 0; on false the output arguments are left
// untouched.
bool KyGameSetup::getOpponentInfo(int32_t index, std::string& displayName, std::string& boat, std::string& skin,
                                  int32_t& number) {
    const KyGameConfig& config = KyGameConfig::current();
    if (index < 0 || size_t(index) >= config.opponents.size()) return false;
    const KyJsonContainer& rows = sheet("Opponents");
    const KyJsonContainer* row = KyGameUtil::findSheetRow(rows, "Name", config.opponents[size_t(index)].name.c_str());
    auto cell = [&](const char* column) -> const KyJsonContainer& {
        return row ? KyGameUtil::sheetCell(rows, *row, column) : nullJson();
    };
    displayName = text(cell("DisplayName"));
    boat = text(cell("Boat"));
    skin = text(cell("Skin"));
    number = intCell(cell("Number"));
    return true;
}

namespace {
// Anything but an array counts as no targets, in which case the place functions below return 1.
int32_t criteriaCount(const KyJsonContainer& criteria) {
    return criteria.getType() == KyJsonContainer::kArray ? criteria.size() : 0;
}

// A target as a number: numeric text reads as its number.
double targetValue(const KyJsonContainer& v) {
    // strtod reads the leading number, so "61.5" gives 61.5, and text that does not start with a
    // number gives 0.
    if (v.getType() == KyJsonContainer::kString) return std::strtod(v.asCString(), nullptr);
    return asNumber(v);
}

// The allowance grows with the target's index. Without a profile the best target permits 0 missed
// gates, the second 1 and the third 2.
int32_t gatesAllowed(int32_t i) {
    const KyGameManager* profile = KyGameManager::instance();
    return profile ? profile->applySlalomGatesMissedModifier(i) : i;
}

float slalomTarget(const KyJsonContainer& v) {
    const KyGameManager* profile = KyGameManager::instance();
    const float seconds = float(targetValue(v));
    return profile ? profile->applySlalomTimeFactor(seconds) : seconds;
}

int32_t stuntTarget(const KyJsonContainer& v) {
    const KyGameManager* profile = KyGameManager::instance();
    const int32_t score = wholeNumber(targetValue(v));
    if (profile) return profile->applyStuntScoreFactor(score);
    // Without a profile the neutral factor: still a multiple of ten.
    return wholeNumber(std::round(double(score) * 0.1) * 10.0);
}
}  // namespace

int32_t KyGameSetup::computeSlalomPlace(const KyJsonContainer& criteria, int32_t gatesMissed, double time) {
    const int32_t n = criteriaCount(criteria);
    // Whole hundredths, compared as doubles so that no target is too large.
    const double own = std::trunc(time * 100.0);
    // One target must be met in both gates and time. With a target of 61.5 s after the factor, a
    // run of 61.509 s truncates to the same 6150 hundredths and meets it, while 61.519 s gives
    // 6151 and misses it.
    for (int32_t i = 0; i < n; ++i)
        if (gatesAllowed(i) >= gatesMissed && std::trunc(double(slalomTarget(criteria[i])) * 100.0) >= own)
            return i + 1;
    return n + 1;
}

int32_t KyGameSetup::computeStuntPlace(const KyJsonContainer& criteria, int32_t score) {
    const int32_t n = criteriaCount(criteria);
    // Depends on the targets being sorted from highest to lowest, since the first one reached ends
    // the search. For targets 3000, 2000 and 1000, a score of 2500 gives place 2 and a score of
    // 500 gives place 4.
    for (int32_t i = 0; i < n; ++i)
        if (score >= stuntTarget(criteria[i])) return i + 1;
    return n + 1;
}

// `place` is the player's 1-based place as computed from the same criteria. The rows are written
// in target order with the player last, so readers must sort by "Place" to get the ranking.
void KyGameSetup::buildTargetResults(const KyJsonContainer& criteria, const KyRacer* player, int32_t place,
                                     bool stunt, KyJsonContainer& results) {
    results.clear();
    results.makeArray();
    const KyGameConfig& config = KyGameConfig::current();
    const KyGameUtil* util = KyGameUtil::instance();
    const int32_t n = criteriaCount(criteria);
    for (int32_t i = 0; i < n; ++i) {
        std::string displayName, boat, skin;
        int32_t number = 0;
        // A target without a configured opponent gets no row, but the places of the others are not
        // closed up.
        if (!getOpponentInfo(i, displayName, boat, skin, number)) continue;
        KyJsonContainer& row = results.append();
        row["Name"].putValue(KyGameMode::localise(displayName));
        row["Boat"].putValue(boat);
        // Uses the same helpers as the place functions, so the table shows exactly the targets the
        // player was measured against.
        if (stunt) row["Score"].putValue(stuntTarget(criteria[i]));
        else {
            row["GatesMissed"].putValue(gatesAllowed(i));
            row["TotalTime"].putValue(slalomTarget(criteria[i]));
        }
        row["Player"].putValue(false);
        row["Opponent"].putValue(config.opponents[size_t(i)].name);
        // Leaves a gap for the player. With three targets and place 2, the targets get 0, 2 and 3
        // and the player's row below gets 1.
        row["Place"].putValue(i < place - 1 ? i : i + 1);
        row["HasFinished"].putValue(true);
        std::string decal;
        KyColor c1, c2, c3;
        // Decal name and colours are written only when the skin is known; otherwise those keys are
        // absent from the row.
        if (util && !skin.empty() && util->getSkinColors(skin, decal, c1, c2, c3)) {
            row["DecalName"].putValue(decal);
            KyDataUtil::putValue(row["Color1"], c1);
            KyDataUtil::putValue(row["Color2"], c2);
            KyDataUtil::putValue(row["Color3"], c3);
        }
        row["DecalNumber"].putValue(number);
    }
    if (!player) return;
    KyJsonContainer& row = results.append();
    row["Name"].putValue(player->getName());
    // The racer may have no boat entity; the row is still complete except for its three colours,
    // which are then left out.
    const KyBoatEntity* boat = player->getBoatEntity();
    row["Boat"].putValue(boat ? boat->boatName : std::string());
    if (stunt) row["Score"].putValue(player->race.stuntScore);
    else row["GatesMissed"].putValue(player->race.gatesMissed);
    row["TotalTime"].putValue(float(player->race.raceTime));
    row["Player"].putValue(true);
    row["Place"].putValue(place - 1);
    row["DecalName"].putValue(boat ? boat->getPaintDecalName() : std::string());
    row["DecalNumber"].putValue(boat ? boat->decalNumber : 0);
    row["HasFinished"].putValue(player->race.finished && !player->race.dnf);
    if (boat) {
        KyDataUtil::putValue(row["Color1"], boat->getPaintColor(0));
        KyDataUtil::putValue(row["Color2"], boat->getPaintColor(1));
        KyDataUtil::putValue(row["Color3"], boat->getPaintColor(2));
    }
}

void KyGameSetup::buildSlalomResults(const KyJsonContainer& criteria, const KyRacer* player,
                                     KyJsonContainer& results) {
    // Without a player the place is one past the last target, so no target is shifted and they
    // keep places 0 to n - 1.
    const int32_t place = player ? computeSlalomPlace(criteria, player->race.gatesMissed, player->race.raceTime)
                                 : criteriaCount(criteria) + 1;
    buildTargetResults(criteria, player, place, false, results);
}

void KyGameSetup::buildStuntResults(const KyJsonContainer& criteria, const KyRacer* player,
                                    KyJsonContainer& results) {
    const int32_t place =
        player ? computeStuntPlace(criteria, player->race.stuntScore) : criteriaCount(criteria) + 1;
    buildTargetResults(criteria, player, place, true, results);
}

// Both separators are treated alike, so only the order of tokens matters.
// "Boat.BoatB;Decal.Anchor" gives two pairs, but a doubled separator adds an empty token and
// shifts all pairs after it.
bool KyGameSetup::grantSpecialReward(const std::string& reward) {
    std::vector<std::string> tokens;
    std::string token;
    for (char c : reward) {
        if (c == '.' || c == ';') {
            tokens.push_back(token);
            token.clear();
        } else {
            token += c;
        }
    }
    tokens.push_back(token);
    KyGameManager* profile = KyGameManager::instance();
    if (!profile) return false;
    bool any = false;
    // Testing i + 1 instead of subtracting from the size keeps an odd last token out, such as the
    // empty one after a trailing ';'.
    for (size_t i = 0; i + 1 < tokens.size(); i += 2) {
        const std::string& kind = tokens[i];
        const std::string& name = tokens[i + 1];
        // The unlock call stands before `any` on purpose: the other way round, || would skip the
        // call once an earlier pair had unlocked something.
        if (kind == "Boat") any = profile->unlockBoat(name) || any;
        else if (kind == "Driver") any = profile->unlockDriver(name) || any;
        else if (kind == "Decal") any = profile->unlockDecal(name) || any;
    }
    return any;
}
