/*
 * Keeps the player's career in memory and applies its rules. resetProfile() builds a new career
 * from the databases and sheets, loadProfile() lays the saved document over it, and saveProfile()
 * writes it back; storage events trigger the last two, while save() just asks the storage to save.
 * Balances are not stored but computed from earned, purchased and spent totals plus the rewards of
 * the levels reached. Stars are likewise worked out from the saved event results. Purchases test
 * their conditions first, then charge, grant and save, in that order.
 */
#include "KyGameManager.h"

#include "KyAchievementChecks.h"
#include "KyAnalyticsManager.h"
#include "KyAssetFactory.h"
#include "KyBoatToast.h"
#include "KyDecalToast.h"
#include "KyDriverToast.h"
#include "KyFontMacros.h"
#include "KyGameData.h"
#include "KyGameUtil.h"
#include "KyGfxImageMacros.h"
#include "KyHash.h"
#include "KyJsonContainer.h"
#include "KyLog.h"
#include "KyRand.h"
#include "KyStatsManager.h"
#include "KyStorageManager.h"
#include "KyStringDB.h"
#include "KyStunt.h"
#include "KyStuntGroup.h"
#include "KyStuntManager.h"
#include "KyTextureAsset.h"
#include "KyTipManager.h"
#include "KyToastManager.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

namespace {
using KyGameData::database;
using KyGameData::sheet;
using KyGameData::userData;
using KyGameData::isNumber;

// init() indexes this by portrait slot, so there must be a path for each slot of m_portraits.
const char* const kPortraits[2] = {"UI/Story/DriverMale", "UI/Story/DriverFemale"};

// Event results sit beside the "Game" part of the user document. saveProfile() clears and rewrites
// that part alone, so the results survive it.
const KyJsonContainer& eventStats(const std::string& event) { return userData()["Stats"]["Events"][event]; }

// Saved values are taken only with a fitting type: integers from any number
// (truncated), strings from strings, bools from bools.
void readInt(const KyJsonContainer& v, int32_t& out) {
    // A value that does not fit leaves the target as it was. loadProfile() relies on this to keep
    // the defaults from resetProfile() for keys the save lacks.
    if (isNumber(v)) v.getValue(out);
}
void readString(const KyJsonContainer& v, std::string& out) { v.getValue(out); }
void readBool(const KyJsonContainer& v, bool& out) { v.getValue(out); }

// A non-zero number cell (the sheets' flags and amounts).
bool nonZeroNumber(const KyJsonContainer& v) {
    if (!isNumber(v)) return false;
    // Compared as a float, because truncating to an integer first would turn 0.5 into zero.
    if (v.getType() == KyJsonContainer::kFloat) return v.asFloat() != 0.0f;
    return v.getType() == KyJsonContainer::kInt64 ? v.asInt64() != 0 : v.asInt() != 0;
}

int32_t clampToInt(double v) {
    // NaN is the one value unequal to itself. It and out-of-range values must be caught before the
    // cast, since converting them to an integer is undefined behaviour; what remains is truncated
    // towards zero.
    if (!(v == v)) return 0;
    if (v >= double(INT32_MAX)) return INT32_MAX;
    if (v <= double(INT32_MIN)) return INT32_MIN;
    return int32_t(v);
}

// round-half-away-from-zero(x x 0.1) x 10.
int32_t roundToTens(double x) { return clampToInt(std::round(x * 0.1) * 10.0); }

// A double holds the sum of two 32-bit integers exactly, so INT32_MAX plus 1 stays at INT32_MAX
// instead of wrapping to a negative number.
int32_t addSaturated(int32_t a, int32_t b) { return clampToInt(double(a) + double(b)); }

int32_t levelingValue(int32_t row, const char* key) {
    const KyJsonContainer& rows = database("ConstantDB")["Leveling"];
    int32_t v = 0;
    // Rows count from 0 and levels from 1, so row 0 belongs to level 1. A missing row or key reads
    // as 0.
    readInt(rows[row][key], v);
    return v;
}

KyStuntGroup* findGroup(const std::string& stunt) {
    // Groups are found by the hash of their name. The callers in this file treat a null result as
    // no cost, no level and no prerequisite.
    KyStuntManager* stunts = KyStuntManager::instance();
    return stunts ? stunts->findStuntGroup(hashFnv32(stunt.c_str())) : nullptr;
}

const KyJsonContainer& abilityStage(const std::string& ability, int32_t stage) {
    const KyJsonContainer& abilities = database("AbilityDB");
    // A linear search in which the first entry of that name wins. The stage is used as the array
    // index without a shift, so stage 1 reads element 1 of "Stages".
    for (int i = 0; i < abilities.size(); ++i)
        if (abilities[i]["Name"].getType() == KyJsonContainer::kString && abilities[i]["Name"].asString() == ability)
            return abilities[i]["Stages"][stage];
    return KyJsonContainer::null;
}

std::string localized(const std::string& id) {
    KyStringDB* strings = KyStringDB::instance();
    // Without a string database the id itself serves as the text.
    return strings ? strings->getString(id.c_str()) : id;
}

std::string withSeparators(int64_t v) {
    // The sign is set aside so that just digits are counted for the commas: -1234 becomes "1234",
    // then "1,234", and gets its minus back at the end.
    std::string digits = std::to_string(v < 0 ? -v : v);
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return v < 0 ? "-" + out : out;
}

void markSkillPointsTip() {
    if (KyTipManager* tips = KyTipManager::instance()) tips->markTipShown("SpendSkillPoints");
}

void logEvent(const char* name, const char* key, const std::string& value) {
    KyJsonContainer params;
    params[key].putValue(value);
    KyAnalyticsManager::logAnalyticEvent(name, params);
}
}  // namespace

int32_t KyGameManager::Boat::getStatLevel(const std::string& stat) const {
    // The four names are also the keys used for upgrade prices. An unknown name reads as 0 here
    // and is ignored by setStatLevel().
    if (stat == "Accel") return accel;
    if (stat == "Speed") return speed;
    if (stat == "Handling") return handling;
    if (stat == "Boost") return boost;
    return 0;
}

void KyGameManager::Boat::setStatLevel(const std::string& stat, int32_t level) {
    if (stat == "Accel") accel = level;
    else if (stat == "Speed") speed = level;
    else if (stat == "Handling") handling = level;
    else if (stat == "Boost") boost = level;
}

KyGameManager::KyGameManager() {
    // Gives the object a complete new career straight away, before the storage has announced any
    // user data.
    resetProfile();
    // The profile is copied into the user document when the storage signals a save, so changes
    // made in memory need no writing of their own.
    m_events.registerHandler("OnStorageManagerSave", [this](const KyParams&) { saveProfile(); });
    m_events.registerHandler("OnStorageManagerUserDataChanged", [this](const KyParams&) { loadProfile(); });
    // The toast types are registered just this once, so the toast manager must exist before this
    // object is created.
    if (KyToastManager* toasts = KyToastManager::instance()) {
        toasts->registerToastType(KyBoatToast::kType, "Screens/Toast_Boat");
        toasts->registerToastType(KyDriverToast::kType, "Screens/Toast_Driver");
        toasts->registerToastType(KyDecalToast::kType, "Screens/Toast_Decal");
    }
}

KyGameManager::~KyGameManager() { release(); }

bool KyGameManager::init() {
    // Slots that are already filled are skipped, so a repeated init() does not create the same
    // texture twice.
    if (KyAssetFactory* factory = KyAssetFactory::instance())
        for (size_t i = 0; i < m_portraits.size(); ++i)
            if (!m_portraits[i]) m_portraits[i] = factory->createAsset<KyTextureAsset>(kPortraits[i]);
    updateStoryDriverMacros();
    // The rows are copied into m_difficulties, from which the difficulty factors are then taken.
    readDifficulties();
    return true;
}

void KyGameManager::release() {
    KyAssetFactory* factory = KyAssetFactory::instance();
    for (KyAsset*& portrait : m_portraits) {
        if (portrait && factory) factory->releaseAsset(portrait);
        // Cleared even when the factory is gone, so a second release() does nothing and a later
        // init() can load the portraits again.
        portrait = nullptr;
    }
}

void KyGameManager::readDifficulties() {
    const KyJsonContainer& rows = database("ConstantDB")["Game"]["CareerDifficulties"];
    for (int i = 0; i < kDifficultyCount; ++i) {
        // A fresh object for each row makes a missing cell fall back to the type's default instead
        // of inheriting the previous row's value.
        CareerDifficulty d;
        const KyJsonContainer& row = rows[i];
        if (isNumber(row["OpponentStatModifier"])) row["OpponentStatModifier"].getValue(d.opponentStatModifier);
        if (isNumber(row["StuntScoreFactor"])) row["StuntScoreFactor"].getValue(d.stuntScoreFactor);
        if (isNumber(row["SlalomTimeFactor"])) row["SlalomTimeFactor"].getValue(d.slalomTimeFactor);
        readInt(row["SlalomGatesMissedModifier"], d.slalomGatesMissedModifier);
        readBool(row["StatsCappingEnabled"], d.statsCappingEnabled);
        m_difficulties[size_t(i)] = d;
    }
}

// Builds the state of a new career, which is also the base that loadProfile() reads over. Pending
// rewards are not touched here; loadProfile() deals with those.
void KyGameManager::resetProfile() {
    m_currency = Currency();
    m_experience = m_skillPointsSpent = m_skillPointsPurchased = 0;
    const KyGameUtil* util = KyGameUtil::instance();

    m_boats.clear();
    m_currentBoat.clear();
    const KyJsonContainer& boatDB = database("BoatDB");
    const KyJsonContainer& boatRows = sheet("Boats");
    if (util)
        for (const std::string& name : util->getBoatNames()) {
            Boat& boat = m_boats[name];
            boat = Boat();
            boat.name = name;
            if (const KyJsonContainer* row = KyGameUtil::findSheetRow(boatRows, "Name", name.c_str())) {
                readInt(KyGameUtil::sheetCell(boatRows, *row, "Min Stat Level"), boat.minStatLevel);
                readInt(KyGameUtil::sheetCell(boatRows, *row, "Max Stat Level"), boat.maxStatLevel);
            }
            // Must follow the sheet lookup, because the minimum read there is the starting level:
            // a minimum of 2 starts the four stats at 2. Without a sheet row the defaults of Boat
            // apply.
            boat.accel = boat.speed = boat.handling = boat.boost = boat.minStatLevel;
            std::string skin;
            readString(boatDB[name]["DefaultSkin"], skin);
            // The database names one skin; this call splits it into the decal and the three
            // colours that the profile stores separately.
            util->getSkinNames(skin, boat.decalName, boat.color1, boat.color2, boat.color3);
            // Drawn anew at every reset, but a saved number replaces it in loadProfile(), so a
            // stored career keeps its own.
            boat.decalNumber = KyRand::global().range(20, 100);
            bool owned = false;
            readBool(boatDB[name]["Owned Career"], owned);
            boat.isOwned = owned;
            // The first owned boat in the order of getBoatNames() becomes the current one. If none
            // is owned the name stays empty.
            if (owned && m_currentBoat.empty()) m_currentBoat = name;
        }

    m_drivers.clear();
    m_currentDriver.clear();
    m_playerIsFemale = false;
    const KyJsonContainer& driverDB = database("DriverDB");
    if (util)
        for (const std::string& name : util->getDriverNames()) {
            Driver& driver = m_drivers[name];
            driver = Driver{name, false};
            readBool(driverDB[name]["Owned Career"], driver.isOwned);
            // The same first-owned rule as for boats.
            if (driver.isOwned && m_currentDriver.empty()) m_currentDriver = name;
        }

    m_ownedStunts.clear();
    // Free stunts that need no more than level 1 belong to the player from the start; a level 1
    // stunt that costs a point does not.
    if (const KyStuntManager* stunts = KyStuntManager::instance())
        for (const auto& group : stunts->getTable().getGroups())
            if (group->level <= 1 && group->cost == 0) m_ownedStunts.insert(group->name);

    // An ability without an entry counts as stage 0 in getAbilityStage(), so an empty map means
    // nothing has been bought.
    m_abilities.clear();

    m_decals.clear();
    const KyJsonContainer& decalRows = sheet("Decals");
    // Starts at 1 because row 0 of a sheet holds no entry of its own; cells are found by column
    // title through sheetCell().
    for (int r = 1; r < decalRows.size(); ++r) {
        std::string name;
        readString(KyGameUtil::sheetCell(decalRows, decalRows[r], "Name"), name);
        Decal& decal = m_decals[name];
        decal.name = name;
        decal.isOwned = nonZeroNumber(KyGameUtil::sheetCell(decalRows, decalRows[r], "Owned"));
        decal.hidden = nonZeroNumber(KyGameUtil::sheetCell(decalRows, decalRows[r], "Hidden"));
        // Settled here from the sheet, before loadProfile() changes isOwned. A decal won later
        // therefore stays earnable and counts in getGameProgress(), while one owned from the start
        // or hidden does not.
        decal.earnable = !decal.isOwned && !decal.hidden;
    }

    m_careerDifficulty = kDefaultDifficulty;
}

void KyGameManager::loadProfile() {
    // Clears what the previous profile had in memory; otherwise its stunts and abilities would mix
    // with the loaded ones, which are added to the containers.
    resetProfile();
    const KyJsonContainer& game = userData()["Game"];
    readInt(game["SC"]["Earned"], m_currency.earned);
    readInt(game["SC"]["Purchased"], m_currency.purchased);
    readInt(game["SC"]["Spent"], m_currency.spent);
    readInt(game["Experience"], m_experience);
    readInt(game["SkillPointsSpent"], m_skillPointsSpent);
    readInt(game["SkillPointsPurchased"], m_skillPointsPurchased);
    readString(game["CurBoatName"], m_currentBoat);
    readString(game["CurDriverName"], m_currentDriver);
    readBool(game["PlayerIsFemale"], m_playerIsFemale);

    // Walks the known boats rather than the saved ones: a boat new to the database keeps its
    // defaults, and a saved boat the database no longer has is dropped.
    for (auto& [name, boat] : m_boats) {
        const KyJsonContainer& saved = game["Boats"][name];
        readBool(saved["IsOwned"], boat.isOwned);
        readString(saved["DecalName"], boat.decalName);
        readInt(saved["DecalNumber"], boat.decalNumber);
        readString(saved["Color1"], boat.color1);
        readString(saved["Color2"], boat.color2);
        readString(saved["Color3"], boat.color3);
        readInt(saved["Accel"], boat.accel);
        readInt(saved["Speed"], boat.speed);
        readInt(saved["Handling"], boat.handling);
        readInt(saved["Boost"], boat.boost);
    }
    for (auto& [name, driver] : m_drivers) readBool(game["Drivers"][name]["IsOwned"], driver.isOwned);
    for (auto& [name, decal] : m_decals) readBool(game["Decals"][name]["IsOwned"], decal.isOwned);

    // Added to the free stunts from the reset; the set absorbs duplicates, and entries that are
    // not strings are skipped.
    const KyJsonContainer& stunts = game["OwnedStunts"];
    for (int i = 0; i < stunts.size(); ++i)
        if (stunts[i].getType() == KyJsonContainer::kString) m_ownedStunts.insert(stunts[i].asString());

    const KyJsonContainer& abilities = game["Abilities"];
    std::vector<std::string> keys;
    // The names come from the save here, since the reset leaves no abilities to walk over. A stage
    // that is not a number is stored as 0.
    abilities.getMemberKeys(keys);
    for (const std::string& key : keys) {
        int32_t stage = 0;
        readInt(abilities[key], stage);
        m_abilities[key] = stage;
    }

    // Goes through the setter so that an out-of-range saved value is clamped. Without a number the
    // default difficulty stays.
    if (isNumber(game["CareerDifficulty"])) setCareerDifficulty(game["CareerDifficulty"].asInt());
    // Has to come after "PlayerIsFemale" is read, because the names and portraits depend on it.
    updateStoryDriverMacros();

    // Rewards a result screen had not finished counting when the program
    // ended: the saved result owes them, so they are credited now (and
    // reach disk with the next save).
    int32_t currency = 0, experience = 0;
    readInt(game["PendingRewards"]["Currency"], currency);
    readInt(game["PendingRewards"]["Experience"], experience);
    // Zeroed because the amounts are credited below. If they stayed pending, the next save would
    // write them again and the following load would pay them twice.
    m_pendingCurrency = m_pendingExperience = 0;
    if (currency > 0 || experience > 0) {
        if (currency > 0) m_currency.earned = addSaturated(m_currency.earned, currency);
        // Uses the normal path, so a level reached through these rewards still triggers its
        // achievements and analytics. Experience at the top level is ignored as usual.
        if (experience > 0) addExperience(experience);
        kyLog("career: %d currency and %d experience of an unfinished result screen credited\n",
              int(std::max(currency, 0)), int(std::max(experience, 0)));
    }
}

// Replaces whatever was pending rather than adding to it. Negative amounts count as nothing owed.
void KyGameManager::setPendingRewards(int32_t currency, int32_t experience) {
    m_pendingCurrency = std::max(currency, 0);
    m_pendingExperience = std::max(experience, 0);
}

void KyGameManager::takePendingReward(int32_t kind, int32_t amount) {
    int32_t& owed = kind == 0 ? m_pendingCurrency : m_pendingExperience;
    // Lowers the debt as rewards are paid out: 300 owed less 120 leaves 180, and an amount of 500
    // leaves 0. A negative amount changes nothing. Kind 0 is currency and any other value is
    // experience.
    owed = amount >= owed ? 0 : owed - std::max(amount, 0);
}

void KyGameManager::clearPendingReward(int32_t kind) { (kind == 0 ? m_pendingCurrency : m_pendingExperience) = 0; }

void KyGameManager::saveProfile() {
    KyStorageManager* storage = KyStorageManager::instance();
    if (!storage) return;
    KyJsonContainer& game = storage->getUserData()["Game"];
    // Starting from an empty object removes stale entries. This matters for "PendingRewards",
    // which is written just while something is owed and must disappear once it has been paid.
    game.clear();
    game["SC"]["Earned"].putValue(m_currency.earned);
    game["SC"]["Purchased"].putValue(m_currency.purchased);
    game["SC"]["Spent"].putValue(m_currency.spent);
    game["Experience"].putValue(m_experience);
    if (m_pendingCurrency > 0 || m_pendingExperience > 0) {
        game["PendingRewards"]["Currency"].putValue(m_pendingCurrency);
        game["PendingRewards"]["Experience"].putValue(m_pendingExperience);
    }
    game["SkillPointsSpent"].putValue(m_skillPointsSpent);
    game["SkillPointsPurchased"].putValue(m_skillPointsPurchased);
    game["CurBoatName"].putValue(m_currentBoat);
    game["CurDriverName"].putValue(m_currentDriver);
    game["PlayerIsFemale"].putValue(m_playerIsFemale);
    KyJsonContainer& boats = game["Boats"];
    // Makes the member an object even when there are no boats to write into it; the drivers,
    // decals and abilities below do the same.
    boats.makeObject();
    for (const auto& [name, boat] : m_boats) {
        KyJsonContainer& b = boats[name];
        b["IsOwned"].putValue(boat.isOwned);
        b["DecalName"].putValue(boat.decalName);
        b["DecalNumber"].putValue(boat.decalNumber);
        b["Color1"].putValue(boat.color1);
        b["Color2"].putValue(boat.color2);
        b["Color3"].putValue(boat.color3);
        b["Accel"].putValue(boat.accel);
        b["Speed"].putValue(boat.speed);
        b["Handling"].putValue(boat.handling);
        b["Boost"].putValue(boat.boost);
    }
    KyJsonContainer& drivers = game["Drivers"];
    drivers.makeObject();
    for (const auto& [name, driver] : m_drivers) drivers[name]["IsOwned"].putValue(driver.isOwned);
    KyJsonContainer& decals = game["Decals"];
    decals.makeObject();
    for (const auto& [name, decal] : m_decals) decals[name]["IsOwned"].putValue(decal.isOwned);
    KyJsonContainer& stunts = game["OwnedStunts"];
    stunts.makeArray();
    for (const std::string& stunt : m_ownedStunts) stunts.append().putValue(stunt);
    KyJsonContainer& abilities = game["Abilities"];
    abilities.makeObject();
    for (const auto& [name, stage] : m_abilities) abilities[name].putValue(stage);
    game["CareerDifficulty"].putValue(m_careerDifficulty);
}

void KyGameManager::save() const {
    if (KyStorageManager* storage = KyStorageManager::instance()) storage->save(true);
}

// Levels and rewards.

int32_t KyGameManager::getMaxLevel() const { return database("ConstantDB")["Leveling"].size(); }

int32_t KyGameManager::getLevelForExperience(int32_t experience) const {
    const int32_t n = getMaxLevel();
    // Row i holds the experience at which level i + 1 begins, and the rows must ascend. With
    // thresholds 0, 100 and 250, 99 gives level 1, 100 gives level 2 and 250 gives level 3. An
    // empty table gives level 0.
    for (int32_t i = 1; i < n; ++i)
        if (experience < levelingValue(i, "Experience")) return i;
    return n;
}

// Takes the level as row index without a shift, which gives the experience where the next level
// begins: with thresholds 0, 100 and 250, level 1 gives 100.
int32_t KyGameManager::getLevelExperience(int32_t level) const { return levelingValue(level, "Experience"); }

int32_t KyGameManager::getLevelStartExperience(int32_t level) const {
    // One row lower than getLevelExperience(), so the two together bound a level: for thresholds 0
    // and 100, level 1 runs from 0 to 100.
    return levelingValue(level - 1, "Experience");
}

int32_t KyGameManager::getExperienceToNextLevel() const {
    // At level 1 with 40 experience and the next threshold at 100, this gives 60. The subtraction
    // is done in double so it cannot overflow.
    return clampToInt(double(levelingValue(getLevel(), "Experience")) - double(m_experience));
}

int32_t KyGameManager::getSkillPointsEarned() const {
    int64_t sum = 0;
    // Adds up the rows of the levels reached, level 1 included, so level 3 sums rows 0 to 2.
    // Nothing is credited at level-up, and a change to the table also changes the points of
    // existing careers.
    for (int32_t i = 0, level = getLevel(); i < level; ++i) sum += levelingValue(i, "SkillPoints");
    return clampToInt(double(sum));
}

int32_t KyGameManager::getCurrencyEarned() const {
    // The stored total covers currency earned outside of levelling; level rewards are added here.
    // Crediting them to m_currency.earned as well would count them twice.
    int64_t sum = m_currency.earned;
    for (int32_t i = 0, level = getLevel(); i < level; ++i) sum += levelingValue(i, "Currency");
    return clampToInt(double(sum));
}

void KyGameManager::addExperience(int32_t amount) {
    const int32_t n = getMaxLevel();
    const int32_t level = getLevel();
    // At the top level further experience is discarded.
    if (level >= n) return;
    m_experience = addSaturated(m_experience, amount);
    const int32_t newLevel = getLevel();
    // Comparing the levels before and after also covers a jump over several levels, which is
    // reported once with the final level. The level's currency and skill points need no action, as
    // the balances derive them.
    if (newLevel <= level) return;
    // Drops the surplus at the top: with a last threshold of 250, 300 becomes 250.
    if (newLevel == n) m_experience = levelingValue(n - 1, "Experience");
    markSkillPointsTip();
    KyAchievementChecks::checkLevelAchievements();
    KyJsonContainer params;
    params["Level"].putValue(newLevel);
    KyAnalyticsManager::logAnalyticEvent("LevelUp", params);
}

namespace {
int32_t eventReward(const std::string& event, int32_t place, const char* scaleKey, const char* amountKey) {
    const KyJsonContainer& rows = sheet("Events");
    const KyJsonContainer* row = KyGameUtil::findSheetRow(rows, "Event", event.c_str());
    if (!row) return 0;
    // A boss event pays for first place and nothing else.
    if (nonZeroNumber(KyGameUtil::sheetCell(rows, *row, "Boss")) && place != 1) return 0;
    float scale = 0.0f, amount = 0.0f;
    // Places count from 1 and the scale array from 0, so first place reads element 0. A missing
    // scale or amount stays 0 and makes the reward 0.
    const KyJsonContainer& scaleCell = database("ConstantDB")["Games"][scaleKey][place - 1];
    if (isNumber(scaleCell)) scaleCell.getValue(scale);
    const KyJsonContainer& amountCell = KyGameUtil::sheetCell(rows, *row, amountKey);
    if (isNumber(amountCell)) amountCell.getValue(amount);
    // A scale of 0.5 and an amount of 252 give 126, which is rounded to 130.
    return roundToTens(double(scale) * double(amount));
}
}  // namespace

int32_t KyGameManager::getEventCurrencyReward(const std::string& event, int32_t place) const {
    return eventReward(event, place, "MoneyScale", "Currency");
}

int32_t KyGameManager::getEventExperienceReward(const std::string& event, int32_t place) const {
    return eventReward(event, place, "ExpScale", "EXP");
}

int32_t KyGameManager::getCurrencyBalance() const {
    // For example 500 earned, 100 purchased and 150 spent leave 450. The sum is formed in double
    // and clamped once at the end, so no intermediate step can overflow.
    return clampToInt(double(getCurrencyEarned()) + double(m_currency.purchased) - double(m_currency.spent));
}

int32_t KyGameManager::getSkillPointBalance() const {
    return clampToInt(double(getSkillPointsEarned()) + double(m_skillPointsPurchased) - double(m_skillPointsSpent));
}

// Difficulty factors.

float KyGameManager::applyOpponentStatModifier(float stat) const {
    // The modifier is added, not multiplied, unlike the time and score factors below.
    return stat + getDifficultyRow().opponentStatModifier;
}

int32_t KyGameManager::applySlalomGatesMissedModifier(int32_t count) const {
    return addSaturated(count, getDifficultyRow().slalomGatesMissedModifier);
}

float KyGameManager::applySlalomTimeFactor(float seconds) const {
    // Rounded to whole seconds: 42 seconds at a factor of 1.2 are 50.4 and become 50.
    return std::round(seconds * getDifficultyRow().slalomTimeFactor);
}

int32_t KyGameManager::applyStuntScoreFactor(int32_t score) const {
    // Rounded to tens: 1234 points at a factor of 1.5 are 1851 and become 1850.
    return roundToTens(double(score) * double(getDifficultyRow().stuntScoreFactor));
}

void KyGameManager::setCareerDifficulty(int32_t difficulty) {
    // Keeps the value within the rows that readDifficulties() fills, whether it comes from a
    // caller or from a save.
    m_careerDifficulty = difficulty < 0 ? 0 : difficulty > kDifficultyCount - 1 ? kDifficultyCount - 1 : difficulty;
}

// Stars and progress.

template <typename F> void KyGameManager::forEachStarRow(F&& f) const {
    const KyJsonContainer& rows = sheet("Events");
    for (int r = 1; r < rows.size(); ++r) {
        const KyJsonContainer& row = rows[r];
        // Events without an experience amount take no part in stars or progress. The boss flag is
        // passed on because the star counts leave bosses out, while isSeriesWon() includes them.
        if (!nonZeroNumber(KyGameUtil::sheetCell(rows, row, "EXP"))) continue;
        std::string series, event;
        readString(KyGameUtil::sheetCell(rows, row, "Series"), series);
        readString(KyGameUtil::sheetCell(rows, row, "Event"), event);
        f(series, event, nonZeroNumber(KyGameUtil::sheetCell(rows, row, "Boss")));
    }
}

int32_t KyGameManager::getEventStars(const std::string& event) const {
    int32_t place = 0;
    if (!eventStats(event)["Place"].getValue(place)) return 0;
    // First place earns 3 stars, second 2, third 1 and later places none; the clamp keeps the
    // result between 0 and 3. An event without a saved place has already returned 0.
    const int32_t stars = 4 - place;
    return stars < 0 ? 0 : stars > 3 ? 3 : stars;
}

bool KyGameManager::isEventWon(const std::string& event) const {
    int32_t place = 0;
    // The lookup comes first, so an event without a result is not won.
    return eventStats(event)["Place"].getValue(place) && place == 1;
}

int32_t KyGameManager::getSeriesStarsEarned(const std::string& series) const {
    if (!KyStatsManager::instance()) return 0;
    int32_t stars = 0;
    forEachStarRow([&](const std::string& s, const std::string& event, bool boss) {
        if (!boss && s == series) stars += getEventStars(event);
    });
    return stars;
}

int32_t KyGameManager::getSeriesStarsMax(const std::string& series) const {
    int32_t count = 0;
    forEachStarRow([&](const std::string& s, const std::string&, bool boss) { count += !boss && s == series; });
    // Four events that are not bosses make 12, the denominator that goes with
    // getSeriesStarsEarned().
    return 3 * count;
}

bool KyGameManager::isSeriesWon(const std::string& series) const {
    // One unwon event, boss or not, turns this false. A series with no matching rows stays won.
    bool won = true;
    forEachStarRow([&](const std::string& s, const std::string& event, bool) {
        if (s == series && !isEventWon(event)) won = false;
    });
    return won;
}

void KyGameManager::getTotalStars(int32_t& earned, int32_t& possible) const {
    earned = possible = 0;
    forEachStarRow([&](const std::string&, const std::string& event, bool boss) {
        // Bosses give no stars, so they must be left out of both totals or full progress could not
        // be reached.
        if (boss) return;
        earned += getEventStars(event);
        possible += 3;
    });
}

float KyGameManager::getGameProgress() const {
    int32_t earned = 0, possible = 0;
    getTotalStars(earned, possible);
    for (const auto& [name, decal] : m_decals) {
        if (!decal.earnable) continue;
        // An earnable decal weighs as much as one star: 10 of 30 stars and 2 of 10 decals give 12
        // / 40 = 0.3.
        possible += 1;
        earned += decal.isOwned ? 1 : 0;
    }
    // With nothing to earn the progress is 0, which avoids a division by zero.
    return possible > 0 ? float(earned) / float(possible) : 0.0f;
}

void KyGameManager::getBestResultText(const std::string& event, const std::string& type, std::string& text) const {
    const KyJsonContainer& entry = eventStats(event);
    if (type == "Race") {
        float seconds = 0.0f;
        // Without a usable result the text is left as the caller set it; the same holds for an
        // unknown type.
        if (!isNumber(entry["Time"]) || !entry["Time"].getValue(seconds)) return;
        const int32_t whole = clampToInt(seconds);
        char buffer[32];
        // Fractions of a second are cut off: 83.7 becomes 83 and prints "1:23". Adding 60 before
        // the second remainder keeps the seconds field from going negative.
        std::snprintf(buffer, sizeof buffer, "%d:%02d", whole / 60, (whole % 60 + 60) % 60);
        text = buffer;
    } else if (type == "Stunt" || type == "Elimination") {
        // Elimination events are judged by the place reached, stunt events by the score.
        const KyJsonContainer& v = entry[type == "Stunt" ? "Score" : "Place"];
        if (!isNumber(v)) return;
        text = withSeparators(v.asInt());
    }
}

// Stunts and abilities.

int32_t KyGameManager::getStuntCost(const std::string& stunt) const {
    const KyStuntGroup* group = findGroup(stunt);
    return group ? group->cost : 0;
}

int32_t KyGameManager::getStuntLevel(const std::string& stunt) const {
    const KyStuntGroup* group = findGroup(stunt);
    return group ? group->level : 0;
}

bool KyGameManager::canAffordStunt(const std::string& stunt) const {
    return getSkillPointBalance() >= getStuntCost(stunt);
}

bool KyGameManager::isStuntLevelReached(const std::string& stunt) const { return getLevel() >= getStuntLevel(stunt); }

bool KyGameManager::isStuntPrerequisiteOwned(const std::string& stunt) const {
    const KyStuntGroup* group = findGroup(stunt);
    // Without a group, a stunt in it or a parent there is nothing to own first. The first stunt
    // speaks for the whole group.
    if (!group || group->stunts.empty() || !group->stunts.front()->parent) return true;
    const KyStuntGroup* parentGroup = group->stunts.front()->parent->group;
    return parentGroup && isStuntOwned(parentGroup->name);
}

int32_t KyGameManager::getAbilityStageCost(const std::string& ability, int32_t stage) const {
    int32_t v = 0;
    readInt(abilityStage(ability, stage)["Cost"], v);
    return v;
}

int32_t KyGameManager::getAbilityStageLevel(const std::string& ability, int32_t stage) const {
    int32_t v = 0;
    readInt(abilityStage(ability, stage)["Level"], v);
    return v;
}

int32_t KyGameManager::getAbilityStage(const std::string& ability) const {
    auto it = m_abilities.find(ability);
    return it == m_abilities.end() ? 0 : it->second;
}

// Purchases and unlocks.

bool KyGameManager::purchaseStunt(const std::string& stunt) {
    // The conditions are tested before anything changes, so a refusal leaves the profile
    // untouched. An owned stunt is refused and cannot be charged twice.
    if (isStuntOwned(stunt) || !canAffordStunt(stunt) || !isStuntLevelReached(stunt) ||
        !isStuntPrerequisiteOwned(stunt))
        return false;
    m_skillPointsSpent = addSaturated(m_skillPointsSpent, getStuntCost(stunt));
    m_ownedStunts.insert(stunt);
    // Follows both the charge and the grant, so a save cannot hold one without the other.
    save();
    markSkillPointsTip();
    logEvent("PurchasedStunt", "Stunt", stunt);
    return true;
}

bool KyGameManager::purchaseAbilityStage(const std::string& ability, int32_t stage) {
    const int32_t current = getAbilityStage(ability);
    const int32_t cost = getAbilityStageCost(ability, stage);
    // Stages are bought one at a time and in order: from stage 1, stage 2 passes, stage 1 fails
    // the first test and stage 3 the last.
    if (current >= stage || getSkillPointBalance() < cost || getLevel() < getAbilityStageLevel(ability, stage) ||
        current < stage - 1)
        return false;
    m_skillPointsSpent = addSaturated(m_skillPointsSpent, cost);
    m_abilities[ability] = stage;
    save();
    markSkillPointsTip();
    // Name and stage number are joined into a single value, so each stage is logged separately.
    logEvent("PurchasedAbility", "Ability", ability + std::to_string(stage));
    return true;
}

bool KyGameManager::purchaseUpgrade(const std::string& stat) {
    // Upgrades apply to the current boat. The pointer leads into the map, so the change below
    // lands directly in the profile.
    Boat* boat = findBoat(m_currentBoat);
    if (!boat || !boat->isOwned || boat->getStatLevel(stat) >= boat->maxStatLevel) return false;
    const KyGameUtil* util = KyGameUtil::instance();
    const int32_t price = util ? util->getUpgradePrice(boat->name, stat) : 0;
    if (getCurrencyBalance() < price) return false;
    m_currency.spent = addSaturated(m_currency.spent, price);
    // One purchase raises the stat by one level; the earlier comparison with the maximum keeps it
    // from going past.
    boat->setStatLevel(stat, boat->getStatLevel(stat) + 1);
    save();
    KyAchievementChecks::checkAnyBoatUpgradedAchievement();
    return true;
}

namespace {
// Shared by boats, drivers and decals. It takes over the toast, which is either passed to the
// toast manager or deleted on each path. True means the entry exists, even if it was already
// owned; an unknown name gives false.
template <typename T> bool unlockEntry(std::map<std::string, T>& map, const std::string& name, KyToast* toast,
                                       void (*save)()) {
    auto it = map.find(name);
    if (it == map.end() || it->second.isOwned) {
        delete toast;
        return it != map.end();
    }
    // Marked and saved before the toast appears, so the unlock does not depend on the toast being
    // shown.
    it->second.isOwned = true;
    save();
    if (KyToastManager* toasts = KyToastManager::instance()) toasts->showToast(toast);
    else delete toast;
    return true;
}

// A free function with the effect of KyGameManager::save(), since unlockEntry() takes a plain
// function pointer.
void saveNow() {
    if (KyStorageManager* storage = KyStorageManager::instance()) storage->save(true);
}
}  // namespace

bool KyGameManager::unlockBoat(const std::string& boat) {
    // Noted beforehand because unlockEntry() also answers true for a boat that was already owned,
    // and the achievements should be checked for new boats alone.
    const bool wasOwned = findBoat(boat) && findBoat(boat)->isOwned;
    if (!unlockEntry(m_boats, boat, new KyBoatToast(boat), &saveNow)) return false;
    if (!wasOwned) KyAchievementChecks::checkOwnedBoatCountAchievements();
    return true;
}

bool KyGameManager::unlockDriver(const std::string& driver) {
    return unlockEntry(m_drivers, driver, new KyDriverToast(driver), &saveNow);
}

bool KyGameManager::unlockDecal(const std::string& decal) {
    return unlockEntry(m_decals, decal, new KyDecalToast(decal), &saveNow);
}

void KyGameManager::setCurrentBoat(const std::string& boat) {
    const Boat* b = findBoat(boat);
    // An unknown or unowned boat is ignored and the earlier choice stays. Nothing is saved here;
    // the choice goes out with the next save.
    if (b && b->isOwned) m_currentBoat = boat;
}

void KyGameManager::setCurrentDriver(const std::string& driver) {
    auto it = m_drivers.find(driver);
    if (it != m_drivers.end() && it->second.isOwned) m_currentDriver = driver;
}

KyGameManager::Boat* KyGameManager::findBoat(const std::string& name) {
    auto it = m_boats.find(name);
    // The pointer stays valid while the map keeps the entry. resetProfile() clears the map, and
    // loadProfile() calls it, so do not hold the pointer across a load.
    return it == m_boats.end() ? nullptr : &it->second;
}

const KyGameManager::Boat* KyGameManager::findBoat(const std::string& name) const {
    auto it = m_boats.find(name);
    return it == m_boats.end() ? nullptr : &it->second;
}

int32_t KyGameManager::getBoatStatLevel(const std::string& boat, const std::string& stat) const {
    const Boat* b = findBoat(boat);
    return b ? b->getStatLevel(stat) : 0;
}

// The story driver.

std::string KyGameManager::resolveStoryDriver(const std::string& name) const {
    // Player and protege are roles filled by opposite drivers. With a female player "DriverPlayer"
    // gives "DriverFemale" and "DriverProtege" gives "DriverMale"; other names pass through
    // unchanged.
    if (name == "DriverPlayer") return m_playerIsFemale ? "DriverFemale" : "DriverMale";
    if (name == "DriverProtege") return m_playerIsFemale ? "DriverMale" : "DriverFemale";
    return name;
}

std::string KyGameManager::storyRoleOfDriver(const std::string& name) const {
    // The inverse of resolveStoryDriver() under the same flag, so the two mappings must be changed
    // together.
    if (name == "DriverMale") return m_playerIsFemale ? "DriverProtege" : "DriverPlayer";
    if (name == "DriverFemale") return m_playerIsFemale ? "DriverPlayer" : "DriverProtege";
    return name;
}

// Publishes the current role assignment to images and texts. It has to run again whenever
// m_playerIsFemale changes, as loadProfile() does.
void KyGameManager::updateStoryDriverMacros() const {
    const std::string player = resolveStoryDriver("DriverPlayer");
    const std::string protege = resolveStoryDriver("DriverProtege");
    if (KyGfxImageMacros* images = KyGfxImageMacros::instance()) {
        // Screens can refer to the fixed macro name while the texture behind it follows the
        // player's choice.
        images->setMacroTextureAsset("UIMacro/DriverPlayer", ("UI/Story/" + player).c_str());
        images->setMacroTextureAsset("UIMacro/DriverProtege", ("UI/Story/" + protege).c_str());
    }
    if (KyFontMacros* text = KyFontMacros::instance()) {
        // The texts are looked up now and not when drawn, so different strings in the database
        // take effect at the next call.
        text->setMacro("PLAYER_DRIVER_NAME", localized(player).c_str());
        text->setMacro("PROTEGE_DRIVER_NAME", localized(protege).c_str());
        text->setMacro("PLAYER_DRIVER_DESC", localized(player + "_Desc").c_str());
        text->setMacro("PROTEGE_DRIVER_DESC", localized(protege + "_Desc").c_str());
    }
}
