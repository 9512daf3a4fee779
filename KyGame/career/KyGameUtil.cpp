/*
 * Keeps the game's databases and spreadsheets loaded and answers questions from them: colours,
 * boat statistics, upgrade prices, event locks and championship standings. loadDatabases fills
 * m_db and m_sheets and then derives the kept values, which the member lookups combine with the
 * held tables. Several static functions take their documents as arguments and do the arithmetic,
 * while member overloads feed them the held data. The class also runs the music stream, whose
 * volume is a product of setting, track gain and fade, and writes championship progress into the
 * storage manager's user data.
 */
#include "KyGameUtil.h"

#include "KyAnimatedModelInstance.h"
#include "KyAssetFactory.h"
#include "KyAudio.h"
#include "KyAudioOneShot.h"
#include "KyAudioStreamPlayer.h"
#include "KyConfigManager.h"
#include "KyDBAsset.h"
#include "KyDataUtil.h"
#include "KyEventManager.h"
#include "KyEventPrerequisiteExpression.h"
#include "KyFadeManager.h"
#include "KyFontText.h"
#include "KyGfx.h"
#include "KyGfxSortKey.h"
#include "KyGameServicesManager.h"
#include "KyGfxUtil.h"
#include "KyLog.h"
#include "KyParams.h"
#include "KyProject.h"
#include "KyProjectManager.h"
#include "KyRand.h"
#include "KySkeleton.h"
#include "KySpreadsheetAsset.h"
#include "KyStorageManager.h"
#include "KyStringDB.h"
#include "KyStringUtil.h"
#include "KySys.h"
#include "KyUIScreenEntity.h"
#include "KyUtf8.h"
#include "KyWater.h"
#include "KyWaterQuery.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

// "ConstantDB" must stay first, because readKeptValues takes the constants from m_db[0]. A name's
// position here is also the index of its asset and its document.
const std::array<const char*, KyGameUtil::kDatabaseCount> KyGameUtil::kDatabaseNames = {
    "ConstantDB", "BoatDB", "DriverDB", "RagdollDB", "InputDB", "PropDB", "AbilityDB",
    "PersonalityDB", "MiniMapDB", "TrafficDB", "SeriesDB", "ChampDB", "MultiEventDB"};
const std::array<const char*, KyGameUtil::kSheetCount> KyGameUtil::kSheetNames = {
    "Achievements", "Boats", "Opponents", "Events", "Tracks", "Skins", "Decals", "Colors"};

namespace {
// One shared empty document lets the getters return a reference even when there is nothing to
// refer to.
const KyJsonContainer& nullJson() {
    static const KyJsonContainer none;
    return none;
}

// The held database, or the one the asset factory has without an instance.
KyJsonContainer loadDB(const char* name) {
    if (const KyGameUtil* util = KyGameUtil::instance()) return util->getDatabase(name);
    KyJsonContainer data;
    KyAssetFactory::readDatabase(name, data);
    return data;
}

KyJsonContainer loadSheet(const char* name) {
    if (const KyGameUtil* util = KyGameUtil::instance()) return util->getSheet(name);
    KyJsonContainer rows;
    KySpreadsheetAsset::readSheet(name, rows);
    return rows;
}

const KyJsonContainer& userData() {
    KyStorageManager* storage = KyStorageManager::instance();
    return storage ? storage->getUserData() : nullJson();
}

int sheetColumn(const KyJsonContainer& header, const std::string& title) {
    for (int c = 0; c < header.size(); ++c)
        if (header[c].getType() == KyJsonContainer::kString && header[c].asString() == title) return c;
    return -1;
}

// The first data row whose cell in the key column is that text; null when none.
const KyJsonContainer* sheetRow(const KyJsonContainer& rows, const char* keyColumn, const char* key) {
    // The result points into `rows`, so it must be used before that table is changed or replaced.
    // With duplicate keys the upper row wins.
    if (!key || rows.getType() != KyJsonContainer::kArray || rows.size() < 1) return nullptr;
    const int column = sheetColumn(rows[0], keyColumn);
    if (column < 0) return nullptr;
    for (int r = 1; r < rows.size(); ++r) {
        const KyJsonContainer& cell = rows[r][column];
        if (cell.getType() == KyJsonContainer::kString && std::strcmp(cell.asCString(), key) == 0) return &rows[r];
    }
    return nullptr;
}

bool numberCell(const KyJsonContainer& cell, float& out) {
    const uint32_t t = cell.getType();
    // Any other type returns before `out` is touched, and callers rely on that by presetting their
    // default. Text made of digits does not count as a number.
    if (t != KyJsonContainer::kInt && t != KyJsonContainer::kFloat && t != KyJsonContainer::kInt64) return false;
    return cell.getValue(out);
}

std::string stringCell(const KyJsonContainer& rows, const KyJsonContainer& row, const char* column) {
    // A missing column and a cell that holds no text look the same to the caller: both give an
    // empty string.
    const int c = sheetColumn(rows[0], column);
    return c >= 0 && row[c].getType() == KyJsonContainer::kString ? row[c].asString() : std::string();
}

// A colour channel: an int as is, a float truncated (one beyond the 64-bit
// range or not finite reads 0), a 64-bit int by its low bits; low 8 bits.
uint8_t channelOf(const KyJsonContainer& cell) {
    switch (cell.getType()) {
        case KyJsonContainer::kInt: return uint8_t(uint32_t(cell.asInt()) & 0xFFu);
        case KyJsonContainer::kInt64: return uint8_t(uint64_t(cell.asInt64()) & 0xFFu);
        case KyJsonContainer::kFloat: {
            const float f = cell.asFloat();
            if (!std::isfinite(f) || std::fabs(f) >= 9.2233720e18f) return 0;
            return uint8_t(uint64_t(int64_t(f)) & 0xFFu);
        }
        default: return 0;
    }
}

// Rounds half away from zero; false beyond the int range or for NaN.
bool roundToInt(double value, int32_t& out) {
    const double r = std::round(value);
    // The negated range test also rejects NaN, for which every comparison is false. In range, 2.5
    // gives 3 and -2.5 gives -3.
    if (!(r >= double(INT32_MIN) && r <= double(INT32_MAX))) return false;
    out = int32_t(r);
    return true;
}

uint8_t roundChannel(double value) {
    // Adding a half and truncating rounds to the nearest: 127.6 becomes 128.1 and then 128. The
    // clamp comes before the cast, so 255 + 0.5 is held at 255 and does not leave the byte range.
    return std::isfinite(value) ? uint8_t(std::clamp(value + 0.5, 0.0, 255.0)) : uint8_t(0);
}
}  // namespace

KyGameUtil::Hooks& KyGameUtil::hooks() {
    static Hooks h;
    return h;
}

KyGameUtil::KyGameUtil() {
    KyConfigManager* config = KyConfigManager::instance();
    if (!config) return;
    // The handlers only report later changes, so the present values are read once below. They are
    // registered under `this`, the key by which the destructor removes them.
    config->addFloatHandler("Settings/EffectVolume", this, [this](float v) { applyEffectVolume(v); });
    config->addFloatHandler("Settings/MusicVolume", this, [this](float v) {
        m_musicVolume = v;
        applyMusicVolume();
        kyLog("KyGameUtil: music volume %.2f (the stream at %.2f)\n", double(v), double(getMusicVolume()));
    });
    applyEffectVolume(config->getFloat("Settings/EffectVolume"));
    // Only stored, since no stream exists yet; playMusic applies it once one is loaded.
    m_musicVolume = config->getFloat("Settings/MusicVolume");
}

KyGameUtil::~KyGameUtil() {
    if (KyConfigManager* config = KyConfigManager::instance()) {
        // The handlers captured `this`, so they must be gone before the object is.
        config->removeFloatHandler("Settings/EffectVolume", this);
        config->removeFloatHandler("Settings/MusicVolume", this);
    }
    releaseDatabases();
}

bool KyGameUtil::init() {
    loadDatabases();
    m_randomChars.clear();
    if (KyStringDB* strings = KyStringDB::instance())
        KyUtf8::convertUtf8StringToWideString(strings->getString("Random_Characters").c_str(), m_randomChars);
    return true;
}

void KyGameUtil::postInit() {
    const KySys* sys = KySys::instance();
    KyProjectManager* projects = KyProjectManager::instance();
    // A project that is already loaded ends the call here, so a second postInit does not load it
    // twice.
    if (m_snapViewProject || !sys || !sys->hasSnapView() || !projects) return;
    m_snapViewProject = projects->load("Screens/WindowsSnapView");
    if (!m_snapViewProject) return;
    m_snapViewProject->initialize();
    m_snapView = m_snapViewProject->getRootEntity();
}

void KyGameUtil::release() {
    if (m_snapViewProject) {
        // Compared while the project still exists. A view that is not this project's root entity
        // is left in place.
        if (m_snapView == m_snapViewProject->getRootEntity()) m_snapView = nullptr;
        m_snapViewProject->release();
        // The manager takes the project back when there is one; otherwise the reference held here
        // is dropped directly.
        if (KyProjectManager* projects = KyProjectManager::instance())
            projects->unload(m_snapViewProject);
        else
            m_snapViewProject->removeRef();
        m_snapViewProject = nullptr;
    }
    m_music.reset();
    releaseDatabases();
}

void KyGameUtil::loadDatabases() {
    KyAssetFactory* factory = KyAssetFactory::instance();
    auto load = [&](const char* type, const char* name, KyAsset*& asset) {
        // A slot that is already filled keeps its asset, so a second call creates nothing twice.
        // The documents are refilled all the same, which replaces anything put there by
        // setDatabase or setSheet.
        if (!asset && factory && factory->doesAssetExist(type, name)) asset = factory->createAsset(type, name);
        if (!asset) kyLog("KyGameUtil: no asset \"%s\"\n", name);
        return asset;
    };
    for (int i = 0; i < kDatabaseCount; ++i) {
        KyAsset* asset = load(KyDBAsset::kTypeRecord.className, kDatabaseNames[i], m_dbAssets[i]);
        // Cleared even when no asset was found, so a missing database reads as empty and not as
        // its earlier contents.
        m_db[i].clear();
        if (asset) m_db[i] = static_cast<const KyDBAsset*>(asset)->getData();
    }
    for (int i = 0; i < kSheetCount; ++i) {
        KyAsset* asset = load(KySpreadsheetAsset::kTypeRecord.className, kSheetNames[i], m_sheetAssets[i]);
        m_sheets[i].clear();
        if (asset) static_cast<const KySpreadsheetAsset*>(asset)->copyRows(m_sheets[i]);
    }
    int32_t found = 0;
    for (KyAsset* a : m_dbAssets) found += a ? 1 : 0;
    for (KyAsset* a : m_sheetAssets) found += a ? 1 : 0;
    kyLog("KyGameUtil: %d of %d databases and sheets loaded\n", found, kDatabaseCount + kSheetCount);
    // Must follow the loops, as it reads the constants that they fill.
    readKeptValues();
}

// Gives back the asset references only. The documents in m_db and m_sheets are not cleared here,
// but isDatabaseLoaded answers false from now on because it looks at the asset slots.
void KyGameUtil::releaseDatabases() {
    KyAssetFactory* factory = KyAssetFactory::instance();
    for (auto* list : {m_dbAssets.data(), m_sheetAssets.data()}) {
        // One loop serves both arrays; comparing the start pointers tells which length applies.
        const int count = list == m_dbAssets.data() ? kDatabaseCount : kSheetCount;
        for (int i = 0; i < count; ++i) {
            if (list[i] && factory) factory->releaseAsset(list[i]);
            list[i] = nullptr;
        }
    }
}

void KyGameUtil::reloadDatabases() {
    // The release has to come first, because loadDatabases keeps filled slots and would reuse the
    // old assets. The event goes out last, so listeners that query in their handler see the new
    // tables.
    releaseDatabases();
    loadDatabases();
    if (KyEventManager* events = KyEventManager::instance()) events->broadcast("OnReloadDBs", KyParams());
}

int KyGameUtil::databaseIndex(const char* name) const {
    // Testing the name in the loop condition makes a null name fall through to -1 without reaching
    // strcmp.
    for (int i = 0; name && i < kDatabaseCount; ++i)
        if (std::strcmp(kDatabaseNames[i], name) == 0) return i;
    return -1;
}

int KyGameUtil::sheetIndex(const char* name) const {
    for (int i = 0; name && i < kSheetCount; ++i)
        if (std::strcmp(kSheetNames[i], name) == 0) return i;
    return -1;
}

const KyJsonContainer& KyGameUtil::getDatabase(const char* name) const {
    const int i = databaseIndex(name);
    // This refers to the held slot itself, so setDatabase or a reload changes what the holder of
    // the reference sees.
    return i < 0 ? nullJson() : m_db[i];
}

const KyJsonContainer& KyGameUtil::getSheet(const char* name) const {
    const int i = sheetIndex(name);
    return i < 0 ? nullJson() : m_sheets[i];
}

bool KyGameUtil::isDatabaseLoaded(const char* name) const {
    // Databases are searched before sheets. The answer concerns the asset, so a document supplied
    // through setDatabase alone still counts as not loaded.
    if (const int i = databaseIndex(name); i >= 0) return m_dbAssets[i] != nullptr;
    if (const int i = sheetIndex(name); i >= 0) return m_sheetAssets[i] != nullptr;
    return false;
}

bool KyGameUtil::setDatabase(const char* name, const KyJsonContainer& doc) {
    const int i = databaseIndex(name);
    if (i < 0) return false;
    m_db[i] = doc;
    // The kept values come from the constants and would go stale if that document were replaced
    // without this. setSheet needs no such step, as nothing kept is derived from a sheet.
    readKeptValues();
    return true;
}

bool KyGameUtil::setSheet(const char* name, const KyJsonContainer& rows) {
    const int i = sheetIndex(name);
    if (i < 0) return false;
    m_sheets[i] = rows;
    return true;
}

void KyGameUtil::readKeptValues() {
    const KyJsonContainer& constants = m_db[0];
    const KyAssetFactory* factory = KyAssetFactory::instance();
    readNameLists(constants, factory ? factory->getSku() : std::string(), m_boatNames, m_driverNames);
    KyDataUtil::getValue(constants["Graphics"]["Ambient Color"], m_ambient);
    KyDataUtil::getValue(constants["Graphics"]["Diffuse Color"], m_diffuse);
    m_highlightRate = 1.0f;
    // numberCell leaves the preset 1 for a missing or non-numeric cell. The second test handles a
    // stored number that is not finite, which would ruin the sine in highlightColorAt.
    if (!numberCell(constants["UI"]["HighlightRate"], m_highlightRate) || !std::isfinite(m_highlightRate))
        m_highlightRate = 1.0f;
    const KyJsonContainer& game = constants["Game"];
    m_maxBoatStatValue = game["MaxBoatStatValue"].asFloat();
    m_numBoatStatLevels = game["NumBoatStatLevels"].asInt();
    m_numDifficulties = game["NumDifficulties"].asInt();
    // Forgotten here so that a count that is still bad in the new constants is logged once more.
    m_reportedCounts.clear();
}

void KyGameUtil::reportBadCount(const char* key) const {
    // These lookups can be asked again and again, so each key is logged once until the constants
    // are read anew.
    if (std::find(m_reportedCounts.begin(), m_reportedCounts.end(), key) != m_reportedCounts.end()) return;
    m_reportedCounts.emplace_back(key);
    kyLog("KyGameUtil: ConstantDB \"Game\"/\"%s\" is too small to divide by\n", key);
}

void KyGameUtil::readNameLists(const KyJsonContainer& constants, const std::string& sku,
                               std::vector<std::string>& boats, std::vector<std::string>& drivers) {
    const KyJsonContainer& names = constants["Names"];
    const KyJsonContainer& skuNames = sku.empty() ? nullJson() : names[sku.c_str()];
    auto fill = [&](const char* key, std::vector<std::string>& out) {
        out.clear();
        // The choice is made per list, not per section: if the sku's section has "Boats" but no
        // "Drivers", the boats come from it and the drivers from the general names.
        const KyJsonContainer& list = skuNames.hasMember(key) ? skuNames[key] : names[key];
        if (list.getType() != KyJsonContainer::kArray) return;
        for (int32_t i = 0; i < list.size(); ++i)
            if (list[i].getType() == KyJsonContainer::kString) out.push_back(list[i].asString());
    };
    fill("Boats", boats);
    fill("Drivers", drivers);
}

// Colours and skins.

bool KyGameUtil::lookupColor(const KyJsonContainer& rows, const char* name, KyColor& out) {
    // Set before the search, so a caller that ignores the result still has a usable colour.
    // getSkinColors depends on this.
    out = KyColor{0, 0, 0, 255};
    const KyJsonContainer* row = sheetRow(rows, "Name", name);
    if (!row) return false;
    const KyJsonContainer& header = rows[0];
    auto channel = [&](const char* column) {
        const int c = sheetColumn(header, column);
        return c < 0 ? uint8_t(0) : channelOf((*row)[c]);
    };
    out = KyColor{channel("R"), channel("G"), channel("B"), 255};
    return true;
}

bool KyGameUtil::lookupColor(const char* name, KyColor& out) const { return lookupColor(getSheet("Colors"), name, out); }

int KyGameUtil::findSheetColumn(const KyJsonContainer& rows, const char* title) {
    return title ? sheetColumn(rows[0], title) : -1;
}

const KyJsonContainer* KyGameUtil::findSheetRow(const KyJsonContainer& rows, const char* keyColumn, const char* key) {
    return sheetRow(rows, keyColumn, key);
}

const KyJsonContainer& KyGameUtil::sheetCell(const KyJsonContainer& rows, const KyJsonContainer& row,
                                             const char* column) {
    const int c = findSheetColumn(rows, column);
    return c >= 0 ? row[c] : KyJsonContainer::null;
}

bool KyGameUtil::findAchievement(int32_t id, const std::string& column, std::string& platformName,
                                 std::string& decal) const {
    const KyJsonContainer& rows = getSheet("Achievements");
    const int idColumn = findSheetColumn(rows, "ID");
    if (idColumn < 0) return false;
    for (int r = 1; r < rows.size(); ++r) {
        const KyJsonContainer& cell = rows[r][idColumn];
        const uint32_t t = cell.getType();
        if (t != KyJsonContainer::kInt && t != KyJsonContainer::kInt64 && t != KyJsonContainer::kFloat) continue;
        // A float cell is compared as a double, which holds both sides exactly: 12.0 matches id 12
        // and 12.5 matches no id.
        const bool match = t == KyJsonContainer::kFloat   ? double(cell.asFloat()) == double(id)
                           : t == KyJsonContainer::kInt64 ? cell.asInt64() == int64_t(id)
                                                          : cell.asInt() == id;
        if (!match) continue;
        // The outputs are emptied only once a row matches, so after a false return they still hold
        // what the caller put there.
        platformName.clear();
        decal.clear();
        sheetCell(rows, rows[r], column.c_str()).getValue(platformName);
        sheetCell(rows, rows[r], "Decal").getValue(decal);
        return true;
    }
    return false;
}

bool KyGameUtil::getSkinNames(const std::string& skin, std::string& decal, std::string& color1, std::string& color2,
                              std::string& color3) const {
    const KyJsonContainer& rows = getSheet("Skins");
    const KyJsonContainer* row = sheetRow(rows, "Name", skin.c_str());
    if (!row) return false;
    // From here on the skin counts as found; a name that its row lacks is simply left empty.
    decal = stringCell(rows, *row, "Decal");
    color1 = stringCell(rows, *row, "Color1");
    color2 = stringCell(rows, *row, "Color2");
    color3 = stringCell(rows, *row, "Color3");
    return true;
}

bool KyGameUtil::getSkinColors(const std::string& skin, std::string& decal, KyColor& color1, KyColor& color2,
                               KyColor& color3) const {
    std::string names[3];
    if (!getSkinNames(skin, decal, names[0], names[1], names[2])) return false;
    // The results are not checked: a colour name that is not in the sheet gives opaque black, and
    // the skin is still reported as found.
    lookupColor(names[0].c_str(), color1);
    lookupColor(names[1].c_str(), color2);
    lookupColor(names[2].c_str(), color3);
    return true;
}

KyColor KyGameUtil::highlightColorAt(double seconds, float rate, const KyColor& highlight, float alpha) {
    // The wave is shifted from -1..1 to 0..1 and used as the share of the highlight colour, the
    // rest being white. At rate 1 it is 0.5 at 0 s, 1 (pure highlight) at 0.25 s and 0 (white) at
    // 0.75 s. For a channel of 100 a share of 0.5 gives 177.5, stored as 178.
    double c = (std::sin(2.0 * M_PI * double(rate) * seconds) + 1.0) * 0.5;
    if (!std::isfinite(c)) c = 0.0;
    auto mix = [c](uint8_t channel) { return double(channel) * c + 255.0 * (1.0 - c); };
    // Alpha is mixed and rounded like the colours, then scaled by the caller's factor: 255 with a
    // factor of 0.5 is 127.5 and stores as 128.
    const double a = double(roundChannel(mix(highlight.a))) * double(alpha);
    return KyColor{roundChannel(mix(highlight.r)), roundChannel(mix(highlight.g)), roundChannel(mix(highlight.b)),
                   roundChannel(std::isfinite(a) ? a : 0.0)};
}

KyColor KyGameUtil::getHighlightColor(float alpha) const {
    const KySys* sys = KySys::instance();
    return highlightColorAt(sys ? sys->getTime() : 0.0, m_highlightRate, m_highlight, alpha);
}

// Boat statistics.

bool KyGameUtil::getBoatStatValue(const KyJsonContainer& sheet, int32_t numStatLevels, const std::string& boat,
                                  float level, const std::string& stat, float& out) {
    // The interpolation divides by the number of levels less one, so a single level would mean
    // dividing by zero.
    if (numStatLevels < 2) return false;
    const KyJsonContainer* row = sheetRow(sheet, "Name", boat.c_str());
    if (!row) return false;
    const int minCol = sheetColumn(sheet[0], "Min " + stat);
    const int maxCol = sheetColumn(sheet[0], "Max " + stat);
    float lo = 0.0f, hi = 0.0f;
    if (minCol < 0 || maxCol < 0 || !numberCell((*row)[minCol], lo) || !numberCell((*row)[maxCol], hi)) return false;
    // A straight line from the minimum at level 0 to the maximum at the last level: from 2 to 10
    // over 5 levels, level 3 gives 2 + 8 * 3 / 4 = 8. The level is not clamped, so one outside the
    // range extends the line. It may be fractional.
    const float value = lo + (hi - lo) * level / float(numStatLevels - 1);
    if (!std::isfinite(value)) return false;
    out = value;
    return true;
}

bool KyGameUtil::getBoatStatValue(const std::string& boat, float level, const std::string& stat, float& out) const {
    // Tested here as well as in the static overload, because only the member version can log the
    // bad constant.
    if (m_numBoatStatLevels < 2) {
        reportBadCount("NumBoatStatLevels");
        return false;
    }
    return getBoatStatValue(getSheet("Boats"), m_numBoatStatLevels, boat, level, stat, out);
}

bool KyGameUtil::getBoatPerformance(const KyJsonContainer& sheet, const KyJsonContainer& boatDB, int32_t numStatLevels,
                                    float maxStatValue, const std::string& boat, float level, const std::string& stat,
                                    const std::string& performance, float& out) {
    float v = 0.0f;
    if (!(maxStatValue > 0.0f) || !getBoatStatValue(sheet, numStatLevels, boat, level, stat, v)) return false;
    const KyJsonContainer& range = boatDB["Default"]["Performance"][performance.c_str()];
    float lo = 0.0f, hi = 0.0f;
    if (range.getType() != KyJsonContainer::kArray || range.size() != 2 || !numberCell(range[0], lo) ||
        !numberCell(range[1], hi))
        return false;
    // Places the statistic, as a share of its maximum, on the performance range: 5 out of 10 on a
    // range of 20 to 40 gives 30. A range written high to low works too and falls as the statistic
    // rises.
    const float value = lo + (hi - lo) * v / maxStatValue;
    if (!std::isfinite(value)) return false;
    out = value;
    return true;
}

bool KyGameUtil::getBoatPerformance(const std::string& boat, float level, const char* stat, const char* performance,
                                    float& out) {
    const KyGameUtil* util = instance();
    if (!util || !stat || !performance) return false;
    // These reports do not end the call; the static overload below refuses the same values and
    // returns false.
    if (util->m_numBoatStatLevels < 2) util->reportBadCount("NumBoatStatLevels");
    if (!(util->m_maxBoatStatValue > 0.0f)) util->reportBadCount("MaxBoatStatValue");
    return getBoatPerformance(util->getSheet("Boats"), util->getDatabase("BoatDB"), util->m_numBoatStatLevels,
                              util->m_maxBoatStatValue, boat, level, stat, performance, out);
}

int32_t KyGameUtil::maxStatLevelForDifficulty(int32_t levels, int32_t difficulties, int32_t difficulty) {
    if (levels <= 0 || difficulties <= 0) return 0;
    // The integer division drops the remainder: 10 levels over 3 difficulties give steps of 3, so
    // difficulties 0, 1 and 2 are capped at levels 2, 5 and 8. The 64-bit product cannot overflow
    // for any difficulty.
    const int64_t value = int64_t(levels / difficulties) * (int64_t(difficulty) + 1) - 1;
    // Fewer stat levels than difficulties would give -1, a boat below its
    // own minimum stats; a cap is always one of the levels there are.
    return int32_t(std::clamp<int64_t>(value, 0, levels - 1));
}

int32_t KyGameUtil::getMaxStatLevelForDifficulty(int32_t difficulty) const {
    if (m_numBoatStatLevels <= 0) reportBadCount("NumBoatStatLevels");
    if (m_numDifficulties <= 0) reportBadCount("NumDifficulties");
    return maxStatLevelForDifficulty(m_numBoatStatLevels, m_numDifficulties, difficulty);
}

int32_t KyGameUtil::upgradePrice(float lo, float hi, int32_t level, float priceFactor, int32_t levels) {
    if (levels <= 2) return 0;
    // The price runs from `lo` at level 0 to `hi` at level `levels - 2`, the last one that still
    // has a level above it. With 100 to 500, 6 levels and level 2 the base is 400 * 2 / 4 + 100 =
    // 300.
    const double base = (double(hi) - double(lo)) * double(level) / double(levels - 2) + double(lo);
    int32_t tens = 0;
    // Rounds to a multiple of ten by working in tens: 300 at a factor of 1.24 is 372, so 37.2
    // becomes 37 and the price 370. The limits ensure that the multiplication below fits the int
    // range; a price beyond it gives 0.
    if (!roundToInt(base * double(priceFactor) * 0.1, tens) || tens > INT32_MAX / 10 || tens < INT32_MIN / 10) return 0;
    return tens * 10;
}

int32_t KyGameUtil::getUpgradePrice(const std::string& boat, const std::string& stat) const {
    if (m_numBoatStatLevels <= 2) {
        reportBadCount("NumBoatStatLevels");
        return 0;
    }
    // Without the hook every statistic is priced as if at level 0.
    const int32_t level = hooks().getStatLevel ? hooks().getStatLevel(boat, stat) : 0;
    float factor = 0.0f;
    const KyJsonContainer& boats = getSheet("Boats");
    if (const KyJsonContainer* row = sheetRow(boats, "Name", boat.c_str())) {
        const int c = sheetColumn(boats[0], "Price Factor");
        // A boat that is not in the sheet, or one without a numeric factor, keeps the factor 0 and
        // so gets the price 0.
        if (c >= 0) numberCell((*row)[c], factor);
    }
    const KyJsonContainer& range = getDatabase("ConstantDB")["Game"]["UpgradePrices"][stat.c_str()];
    float lo = 0.0f, hi = 0.0f;
    // A bound that is not a number leaves its preset 0, so an unlisted statistic costs nothing.
    numberCell(range[0], lo);
    numberCell(range[1], hi);
    return upgradePrice(lo, hi, level, factor, m_numBoatStatLevels);
}

// Display and scene helpers.

float KyGameUtil::getVerticalFov() {
    float degrees = 0.0f;
    numberCell(loadConstants()["Camera"]["VerticalFOV"], degrees);
    // Converts degrees to radians with pi / 180: 60 gives about 1.047. A missing constant gives 0.
    return degrees * 0.017453292f;
}

float KyGameUtil::getDisplayAspectRatio() {
    if (s_aspectOverride > 0.0f) return s_aspectOverride;
    KyGfx* gfx = KyGfx::instance();
    if (!gfx) return 0.0f;
    int w = 0, h = 0;
    gfx->getDisplaySize(nullptr, &w, &h);
    // 0 stands for an unknown display size, so a caller must test for it before dividing by the
    // ratio.
    return w > 0 && h > 0 ? float(w) / float(h) : 0.0f;
}

void KyGameUtil::applyShadowSplits(const char* name) const {
    const KyJsonContainer& splits = getDatabase("ConstantDB")["ShadowSplits"][name ? name : ""];
    // Fewer than three numbers, or no hook to receive them, leaves the current splits as they are.
    if (splits.getType() != KyJsonContainer::kArray || splits.size() < 3 || !hooks().setShadowSplits) return;
    hooks().setShadowSplits(splits[0].asFloat(), splits[1].asFloat(), splits[2].asFloat());
}

const std::string& KyGameUtil::makeRevealText(const std::string& text, int32_t n) {
    // The returned reference is to this member, so it holds only until the next call. For n of 0
    // or less the text goes back with its macros unexpanded.
    m_revealText = text;
    if (n <= 0) return m_revealText;
    static const std::vector<KyFontMacroHandler*> none;
    const KyGfxUtil* gfx = KyGfxUtil::instance();
    const std::vector<KyFontMacroHandler*>& handlers = gfx ? gfx->getFontDraw().getMacroHandlers() : none;
    // The expansion gives up after a bounded number of passes, so a macro
    // that keeps producing "[[" cannot hold the game here.
    const std::string expanded = KyFontText::expandMacros(text, handlers);
    std::u16string wide;
    KyUtf8::convertUtf8StringToWideString(expanded.c_str(), wide);
    // Counted after the expansion and in UTF-16 units, so macro source text does not take up
    // reveal steps. The finished text is shown only once n exceeds its length: "HELLO" still ends
    // in a random character at n = 5 and is whole at n = 6.
    if (int64_t(wide.size()) < n) {
        m_revealText = expanded;
        return m_revealText;
    }
    // Keeps n - 1 real units and leaves the last place for a random one: "HELLO" at n = 3 becomes
    // "HE" and one random character. With no random characters loaded it is just "HE".
    wide.resize(size_t(n - 1));
    if (!m_randomChars.empty())
        wide.push_back(m_randomChars[size_t(KyRand::global().range(0, int(m_randomChars.size())))]);
    m_revealText.clear();
    KyUtf8::convertWideStringToUtf8String(wide.c_str(), m_revealText);
    return m_revealText;
}

void KyGameUtil::formatDistanceText(float metres, char* text, size_t capacity) {
    if (!text || capacity == 0) return;
    char number[32];
    int32_t whole = 0;
    const bool km = metres >= 100000.0f;
    // From 100000 m on the number is in whole kilometres, so 123456 becomes 123. A value that the
    // int range cannot hold is pinned to its end by sign, and NaN takes the upper end because its
    // comparison is false.
    if (!roundToInt(km ? double(metres) * 0.001 : double(metres), whole)) whole = metres < 0.0f ? INT32_MIN : INT32_MAX;
    KyStringUtil::formatInteger(whole, number, int(sizeof(number)));
    std::snprintf(text, capacity, "%s%s", number, km ? " km" : " m");
}

void KyGameUtil::applyBigHeadScale(KyAnimatedModelInstance& instance, const std::string& driver) const {
    const KySkeleton* skeleton = instance.skeleton;
    if (!skeleton) return;
    const int32_t bone = skeleton->getBoneIndex("Neck");
    // The bone index is used on two arrays below, so it is checked against the instance as well as
    // the matrix list.
    if (bone < 0 || bone >= instance.getBoneCount() || bone >= int32_t(instance.boneMatrices.size())) return;
    float scale = 3.0f;
    // The preset 3 stands unless the driver's entry has a number of its own.
    numberCell(getDatabase("DriverDB")[driver.c_str()]["Big Head Scale"], scale);
    KyMatrix grow;
    grow.m[0][0] = grow.m[1][1] = grow.m[2][2] = scale;
    KyMatrix* skinning = instance.skinningMatrices[instance.writeIndex].data();
    // Read from left to right: the inverse bind matrix brings a vertex into the bone's space, the
    // scale grows it about the bone's origin, and the bone matrix puts it back in place.
    // boneMatrices is not changed, so the scale reaches no other bone from here. It must run after
    // the frame's skinning matrices are filled, or they would overwrite it.
    skinning[bone] = skeleton->getInverseBindMatrices()[bone] * grow * instance.boneMatrices[bone];
}

int32_t KyGameUtil::trackVoteChoice(const std::vector<int32_t>& votes, int32_t choices, int32_t cycle, int32_t slot) {
    if (votes.empty()) return 0;
    const int64_t n = int64_t(votes.size());
    const int64_t c = std::min<int64_t>(choices, n);
    // Each cycle moves on by one full set of choices and wraps round the list: with 5 votes and 3
    // choices, cycle 1 offers indices 3, 4 and 0 for slots 0 to 2. The 64-bit arithmetic keeps a
    // high cycle count from overflowing.
    int64_t index = (int64_t(slot) + c * int64_t(cycle)) % n;
    // The remainder takes the sign of the dividend, so a negative slot or cycle needs this to land
    // inside the list.
    if (index < 0) index += n;
    return votes[size_t(index)];
}

int32_t KyGameUtil::getTrackVoteChoice(int32_t slot) const {
    const int32_t choices = getDatabase("ConstantDB")["Game"]["NetGameTrackVoteChoices"].asInt();
    return trackVoteChoice(m_trackVotes, choices, m_voteCycle, slot);
}

void KyGameUtil::tickSnapViewScreen(float dt) const {
    if (!m_snapView || !m_snapView->isA<KyUIScreenEntity>()) return;
    // No pad reaches it: the player's input waits for the race.
    static_cast<KyUIScreenEntity*>(m_snapView)->tick(dt, 0);
}

void KyGameUtil::drawSnapViewScreen() const {
    if (!m_snapView || !m_snapView->isA<KyUIScreenEntity>()) return;
    auto* screen = static_cast<KyUIScreenEntity*>(m_snapView);
    screen->setFullScreenLayer(KyGfxSortFullScreenLayer::MessageBox);
    screen->draw();
}

// Audio.

void KyGameUtil::playUISfx(int32_t sound) {
    static const char* const kSounds[] = {"UI/Navigate", "UI/Select", "UI/Back"};
    if (sound >= 0 && sound < 3) playOneShotEvent(kSounds[sound]);
}

bool KyGameUtil::playMusic(int32_t kind) {
    // Returning before the stored index moves means that a request made during playback does not
    // skip a track.
    if (isMusicPlaying()) return false;
    const KyJsonContainer& constants = getDatabase("ConstantDB");
    const KyJsonContainer* entry = nullptr;
    if (kind == 0) {
        entry = &constants["FrontEndMusic"];
    } else if (kind == 1) {
        const KyJsonContainer& list = constants["MusicList"];
        const int32_t count = list.getType() == KyJsonContainer::kArray ? list.size() : 0;
        KyStorageManager* storage = KyStorageManager::instance();
        if (count == 0 || !storage) return false;
        // The order and index live in the game data, not in this object, so the sequence goes on
        // from where the stored data left it. Nothing here saves them.
        KyJsonContainer& music = storage->getGameData()["Music"];
        KyJsonContainer& order = music["Order"];
        KyJsonContainer& index = music["Index"];
        // A stored order that does not fit this list (another list after a
        // reload) is made anew.
        bool fits = order.getType() == KyJsonContainer::kArray && order.size() == count;
        // Every entry is later used as an index into the list, so one value out of range discards
        // the whole order.
        for (int32_t i = 0; fits && i < count; ++i) fits = order[i].asInt() >= 0 && order[i].asInt() < count;
        if (fits) {
            // Steps to the next track and wraps: in a list of 5, index 4 is followed by 0. A
            // negative stored index is treated as 0 first.
            index.putValue(int32_t((int64_t(std::max(index.asInt(), 0)) + 1) % count));
        } else {
            std::vector<int> shuffled(size_t(count), 0);
            m_musicRand.createShuffleArray(count, shuffled.data());
            order.clear();
            for (int v : shuffled) order.append().putValue(int32_t(v));
            index.putValue(int32_t(0));
        }
        entry = &list[order[index.asInt()].asInt()];
    } else {
        return false;
    }
    m_musicStream.clear();
    (*entry)["Stream"].getValue(m_musicStream);
    float decibels = 0.0f;
    numberCell((*entry)["Volume"], decibels);
    // A gain past +-100 dB is no music volume anybody means.
    m_musicGain = std::isfinite(decibels) ? std::pow(10.0f, std::clamp(decibels, -100.0f, 100.0f) * 0.05f) : 1.0f;
    if (m_musicStream.empty()) return false;
    // The player is created on first use and then kept, so stopping or changing tracks only
    // reloads it.
    if (!m_music) m_music = std::make_unique<KyAudioStreamPlayer>();
    if (!m_music->load(m_musicStream.c_str(), true) || !m_music->play(false)) {
        // The failed stream is unloaded so that a later call starts clean. For the shuffled list
        // the index has already moved, so that call tries the next track.
        m_music->unload();
        kyLog("KyGameUtil: the music stream \"%s\" does not play\n", m_musicStream.c_str());
        return false;
    }
    // Must be reset before the volume is applied; otherwise a track started after a fade to black
    // would stay silent.
    m_musicFade = 1.0f;
    applyMusicVolume();
    kyLog("KyGameUtil: playing \"%s\"\n", m_musicStream.c_str());
    return true;
}

void KyGameUtil::stopMusic() {
    if (m_music) {
        m_music->stop();
        m_music->unload();
    }
    m_musicFade = 1.0f;
}

bool KyGameUtil::isMusicPlaying() const { return m_music && m_music->isPlaying(); }

void KyGameUtil::setMusicFade(float amount) {
    // The argument says how far the music is faded out, while the member holds what remains: 0.25
    // leaves 0.75. A value that is not finite counts as no fade.
    m_musicFade = std::isfinite(amount) ? 1.0f - std::clamp(amount, 0.0f, 1.0f) : 1.0f;
    applyMusicVolume();
}

void KyGameUtil::fadeMusicWithPicture() {
    KyGameUtil* util = instance();
    // Copies the picture's fade amount as it is at this moment, so it has to be called repeatedly
    // to follow a running fade.
    if (const KyFadeManager* fade = KyFadeManager::instance(); util && fade) util->setMusicFade(fade->getAmount());
}

// A setting of 0.8, a track gain of 0.5 and a fade of 0.75 give 0.3.
float KyGameUtil::getMusicVolume() const { return m_musicVolume * m_musicGain * m_musicFade; }

void KyGameUtil::applyMusicVolume() {
    // A change made while nothing is loaded is not lost: the factors are members, and playMusic
    // applies them after loading.
    if (m_music && m_music->isLoaded()) m_music->setVolume(getMusicVolume());
}

void KyGameUtil::applyEffectVolume(float volume) const {
    KyAudio* audio = KyAudio::instance();
    if (!audio) return;
    audio->setBusVolume("bus:/game", volume);
    audio->setBusVolume("bus:/ui", volume);
}

KyJsonContainer KyGameUtil::loadConstants() { return loadDB("ConstantDB"); }

// Championships and event set-ups.

bool KyGameUtil::getCurrentMultiEvent(std::string& name) const {
    if (m_multiEvent.empty()) return false;
    name = m_multiEvent;
    return true;
}

bool KyGameUtil::getMultiEventProgress(const std::string& name, int32_t& done, int32_t& count) const {
    const KyJsonContainer champs = loadDB("MultiEventDB");
    const KyJsonContainer& events = champs[name]["Events"];
    // The count is filled in even when no progress is stored; the return value speaks only for the
    // stored progress.
    count = events.getType() == KyJsonContainer::kArray ? events.size() : 0;
    done = 0;
    return userData()["MultiEventData"][name]["Progress"].getValue(done);
}

void KyGameUtil::advanceMultiEvent() {
    KyStorageManager* storage = KyStorageManager::instance();
    if (m_multiEvent.empty() || !storage) return;
    KyJsonContainer& progress = storage->getUserData()["MultiEventData"][m_multiEvent]["Progress"];
    int32_t done = 0;
    progress.getValue(done);
    // Progress stops at the highest int instead of overflowing.
    if (done < INT32_MAX) progress.putValue(done + 1);
    // Saved at once: a run that stops before the next event neither plays
    // this one again nor skips the next.
    storage->save(false);
}

int32_t KyGameUtil::getMultiEventPlayerRank(const std::string& name) const {
    const KyJsonContainer& table = userData()["MultiEventData"][name]["Table"];
    if (table.getType() != KyJsonContainer::kArray) return -1;
    for (int i = 0; i < table.size(); ++i) {
        bool player = false;
        // Only a row marked as the player's counts, and the first one decides. Without a table,
        // such a row or a stored rank the answer is -1.
        if (!table[i]["Player"].getValue(player) || !player) continue;
        int32_t rank = -1;
        table[i]["Rank"].getValue(rank);
        return rank;
    }
    return -1;
}

void KyGameUtil::updateMultiEventStandings(const KyJsonContainer& results) {
    KyStorageManager* storage = KyStorageManager::instance();
    if (m_multiEvent.empty() || !storage) return;
    updateStandings(storage->getUserData()["MultiEventData"][m_multiEvent]["Table"], results,
                    getDatabase("ConstantDB")["PointsTable"]);
    storage->save(false);
}

void KyGameUtil::updateStandings(KyJsonContainer& table, const KyJsonContainer& results,
                                 const KyJsonContainer& points) {
    // The standings are rebuilt from "BasePoints", which is never written here, so running the
    // same results twice gives the same totals instead of adding the points again.
    if (table.getType() != KyJsonContainer::kArray) return;
    constexpr int kMaxRows = 8;
    // Rows past the eighth are lost, because the table is later cleared and rebuilt from those
    // read here.
    const int rows = std::min(table.size(), kMaxRows);
    // A row's 0-based place in the results; -1 when no result row is its.
    auto placeOf = [&](const KyJsonContainer& row) {
        std::string opponent;
        row["Opponent"].getValue(opponent);
        for (int r = 0; r < results.size(); ++r) {
            const KyJsonContainer& e = results[r];
            std::string other;
            bool player = false;
            e["Player"].getValue(player);
            // A table row without an opponent's name is taken as the player's and matched by the
            // "Player" mark; other rows are matched by name.
            const bool match = opponent.empty() ? player : e["Opponent"].getValue(other) && other == opponent;
            if (!match) continue;
            int32_t place = -1;
            e["Place"].getValue(place);
            return place;
        }
        return -1;
    };
    std::vector<KyJsonContainer> ordered;
    for (int j = 0; j < rows; ++j) {
        KyJsonContainer row = static_cast<const KyJsonContainer&>(table)[j];
        // A row that is no object holds nothing to keep: it becomes an empty row.
        if (row.getType() != KyJsonContainer::kObject) row.makeObject();
        int32_t base = 0, add = 0;
        row["BasePoints"].getValue(base);
        const int32_t place = placeOf(row);
        // A row without a result of its own scores nothing.
        if (place >= 0 && place < points.size()) points[place].getValue(add);
        // Summed in 64 bits and then clamped: a base of 10 and 6 points for the place give 16, and
        // extreme values stop at the int limits.
        row["Points"].putValue(int32_t(std::clamp<int64_t>(int64_t(base) + add, INT32_MIN, INT32_MAX)));
        ordered.push_back(std::move(row));
    }
    // A stable sort keeps rows with equal points in their earlier table order, so ties do not swap
    // places from one update to the next.
    std::stable_sort(ordered.begin(), ordered.end(), [](const KyJsonContainer& a, const KyJsonContainer& b) {
        int32_t pa = 0, pb = 0;
        a["Points"].getValue(pa);
        b["Points"].getValue(pb);
        return pa > pb;
    });
    table.clear();
    table.makeArray();
    for (size_t i = 0; i < ordered.size(); ++i) {
        // Ranks follow the position, starting at 1, so tied rows still get different ranks: 15, 12
        // and 12 points rank 1, 2 and 3.
        ordered[i]["Rank"].putValue(int32_t(i) + 1);
        table.append() = ordered[i];
    }
}

void KyGameUtil::checkMultiEventsComplete() {
    KyStorageManager* storage = KyStorageManager::instance();
    if (!storage) return;
    KyJsonContainer& all = storage->getUserData()["MultiEventData"];
    if (all.getType() != KyJsonContainer::kObject) return;
    const KyJsonContainer champs = loadDB("MultiEventDB");
    std::vector<std::string> names;
    // The keys are gathered first because the loop removes members from the same object.
    all.getMemberKeys(names);
    for (const std::string& name : names) {
        int32_t done = 0;
        static_cast<const KyJsonContainer&>(all)[name]["Progress"].getValue(done);
        const KyJsonContainer& events = champs[name]["Events"];
        const int32_t count = events.getType() == KyJsonContainer::kArray ? events.size() : 0;
        // With 5 events, stored progress of 5 removes the entry and 3 keeps it. The user data is
        // changed in memory only; unlike advanceMultiEvent, nothing is saved here.
        if (done == count) all.removeMember(name);
    }
}

// Event locks.

namespace {
std::string textCell(const KyJsonContainer& rows, int row, int column) {
    // Indices outside the table give empty text, which lets isEventLocked ask for the row above
    // without checking that there is one.
    if (column < 0 || row < 0 || row >= rows.size()) return std::string();
    const KyJsonContainer& cell = rows[row][column];
    return cell.getType() == KyJsonContainer::kString ? cell.asString() : std::string();
}

// The first data row whose cell in `column` is `text`; -1 when none.
int findDataRow(const KyJsonContainer& rows, int column, const std::string& text) {
    if (column < 0) return -1;
    for (int r = 1; r < rows.size(); ++r) {
        const KyJsonContainer& cell = rows[r][column];
        if (cell.getType() == KyJsonContainer::kString && cell.asString() == text) return r;
    }
    return -1;
}
}  // namespace

bool KyGameUtil::isEventLocked(const std::string& event) const {
    return isEventLocked(getSheet("Events"), userData(), event);
}

bool KyGameUtil::isEventLocked(const KyJsonContainer& events, const KyJsonContainer& user, const std::string& event) {
    if (events.getType() != KyJsonContainer::kArray || events.size() < 1) return false;
    const KyJsonContainer& header = events[0];
    const int eventCol = sheetColumn(header, "Event");
    const int found = findDataRow(events, eventCol, event);
    // An event that is not in the sheet lands on the header row.
    const int row = found < 0 ? 0 : found;
    const std::string prerequisite = textCell(events, row, sheetColumn(header, "Prerequisite"));
    // An event without a formula is open from the start.
    if (prerequisite.empty()) return false;
    KyEventPrerequisiteExpression expression(user);
    // The previous event is simply the one in the row above, so the order of the rows in the sheet
    // is part of the rules.
    expression.setVariable("PrevEvent", textCell(events, row - 1, eventCol));
    // A formula that does not evaluate leaves its event open.
    if (!expression.parse(prerequisite.c_str())) return false;
    // The formula states when the event is open. For PlaceInEvent(PrevEvent, 3) a best place of 2
    // is true and unlocks it, while a previous event never placed in counts as 99 and keeps it
    // locked.
    return !expression.getResult();
}

bool KyGameUtil::isSeriesLocked(const std::string& series) const {
    return isSeriesLocked(getSheet("Events"), userData(), series);
}

bool KyGameUtil::isSeriesLocked(const KyJsonContainer& events, const KyJsonContainer& user, const std::string& series) {
    if (events.getType() != KyJsonContainer::kArray || events.size() < 1) return false;
    const KyJsonContainer& header = events[0];
    const int found = findDataRow(events, sheetColumn(header, "Series"), series);
    // A series is as locked as the first of its events in the sheet; later ones are not looked at.
    return isEventLocked(events, user, textCell(events, found < 0 ? 0 : found, sheetColumn(header, "Event")));
}

void KyGameUtil::buildOpponentBoatData(const std::string& name, float statLevel, KyJsonContainer& out) {
    out.clear();
    KyJsonContainer& props = out["Properties"];
    // These values are written before the sheet is consulted, so an opponent that is not listed
    // still gets a computer driver, a name and stats.
    props["DriverType"].putValue("AI");
    props["OpponentName"].putValue(name);
    // The whole level; a value outside the int range is held at its end.
    const float whole = std::isfinite(statLevel) ? std::clamp(std::trunc(statLevel), -2147483648.0f, 2147483520.0f) : 0.0f;
    // The upper limit above is the largest float below 2^31. The int maximum itself would round up
    // to 2^31 as a float and overflow in this cast.
    props["StatLevel"].putValue(int32_t(whole));
    // The four statistics keep the fraction that the whole level drops: 2.5 is stored as 2.5 here
    // but as 2 in "StatLevel".
    for (const char* stat : {"Accel", "Speed", "Handling", "Boost"}) props[stat].putValue(statLevel);
    const KyJsonContainer sheet = loadSheet("Opponents");
    if (sheet.getType() != KyJsonContainer::kArray || sheet.size() < 1) return;
    const KyJsonContainer& header = sheet[0];
    auto column = [&](const char* title) {
        for (int c = 0; c < header.size(); ++c)
            if (header[c].getType() == KyJsonContainer::kString && header[c].asString() == title) return c;
        return -1;
    };
    const int nameCol = column("Name");
    if (nameCol < 0) return;
    for (int r = 1; r < sheet.size(); ++r) {
        const KyJsonContainer& row = sheet[r];
        if (row[nameCol].getType() != KyJsonContainer::kString || row[nameCol].asString() != name) continue;
        for (const char* key : {"Boat", "Driver", "DisplayName", "Skin"}) {
            const int c = column(key);
            // An empty cell writes no property, so it cannot replace a default with blank text.
            if (c >= 0 && row[c].getType() == KyJsonContainer::kString && !row[c].asString().empty())
                props[key].putValue(row[c].asString());
        }
        // The name shown is the display name's text where the string table has one.
        if (props["DisplayName"].getType() == KyJsonContainer::kString)
            if (KyStringDB* strings = KyStringDB::instance();
                strings && strings->hasString(props["DisplayName"].asCString()))
                props["DisplayName"].putValue(strings->getString(props["DisplayName"].asCString()));
        // The racing number, whole; a value outside the int range is held at its end.
        const int numberCol = column("Number");
        float number = 0.0f;
        if (numberCol >= 0 && numberCell(row[numberCol], number) && std::isfinite(number))
            props["DecalNumber"].putValue(int32_t(std::clamp(std::trunc(number), -2147483648.0f, 2147483520.0f)));
        return;
    }
    kyLog("KyGameUtil: no opponent %s in the Opponents sheet; it races the default boat\n", name.c_str());
}

void KyGameUtil::placeBoatOnWater(const KyVector3& position, const KyVector3& forward, const KyAabb& box,
                                  KyMatrix& out, bool lift, bool upwardsOnly) {
    const KyVector3 up{0.0f, 0.0f, 1.0f};
    KyVector3 y = forward;
    // With z up, forward x up points to the boat's right: facing +Y gives +X.
    KyVector3 x = cross(y, up);
    // A forward without a horizontal part has no side: face +Y instead.
    if (!(x.lengthSquared() > 1e-12f)) {
        y = KyVector3(0.0f, 1.0f, 0.0f);
        x = cross(y, up);
    }
    // Only the side vector is normalized here. Row 1 takes `forward` as given, so it should be a
    // unit vector or the matrix will stretch the boat along its length.
    x.normalize();
    out = KyMatrix();
    out.setRow(0, x, 0.0f);
    out.setRow(1, y, 0.0f);
    // Built from the other two rows instead of using straight up, so the three axes stay at right
    // angles when the forward direction is pitched.
    out.setRow(2, cross(x, y).normalized(), 0.0f);
    KyVector3 p = position;
    if (lift) {
        if (const KyWater* water = KyWater::instance()) {
            KyWaterRenderVertex v;
            water->getHeightAndSlopeAtPoint(v, position);
            // Where there is no water the given height is kept.
            if (v.height > kKyNoWaterHeight) {
                // Sets the origin a quarter of the box height above the surface: a box 2 high on
                // water at 1 goes to 1.5. With `upwardsOnly` a boat already higher, say at 3, is
                // not pulled down.
                const float z = v.height + (box.max.z - box.min.z) * 0.25f;
                if (!upwardsOnly || z > p.z) p.z = z;
            }
        }
    }
    out.setTranslation(p);
}
