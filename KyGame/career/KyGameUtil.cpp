#include "KyGameUtil.h"

#include "KyAssetFactory.h"
#include "KyDBAsset.h"
#include "KyGfx.h"
#include "KyStorageManager.h"
#include "KyWater.h"
#include "KyWaterQuery.h"

#include <algorithm>
#include <cmath>

namespace {
// The database's document; empty when there is none.
KyJsonContainer loadDB(const char* name) {
    KyJsonContainer data;
    KyAssetFactory::readDatabase(name, data);
    return data;
}

const KyJsonContainer& nullJson() {
    static const KyJsonContainer none;
    return none;
}

const KyJsonContainer& userData() {
    KyStorageManager* storage = KyStorageManager::instance();
    return storage ? storage->getUserData() : nullJson();
}
}  // namespace

float KyGameUtil::getDisplayAspectRatio() {
    if (s_aspectOverride > 0.0f) return s_aspectOverride;
    KyGfx* gfx = KyGfx::instance();
    if (!gfx) return 0.0f;
    int w = 0, h = 0;
    gfx->getDisplaySize(nullptr, &w, &h);
    return w > 0 && h > 0 ? float(w) / float(h) : 0.0f;
}

KyJsonContainer KyGameUtil::loadConstants() { return loadDB("ConstantDB"); }

bool KyGameUtil::getCurrentMultiEvent(std::string& name) const {
    if (m_multiEvent.empty()) return false;
    name = m_multiEvent;
    return true;
}

bool KyGameUtil::getMultiEventProgress(const std::string& name, int32_t& done, int32_t& count) const {
    const KyJsonContainer champs = loadDB("ChampDB");
    const KyJsonContainer& events = champs[name]["Events"];
    count = events.getType() == KyJsonContainer::kArray ? events.size() : 0;
    done = 0;
    return userData()["MultiEventData"][name]["Progress"].getValue(done);
}

void KyGameUtil::checkMultiEventsComplete() {
    KyStorageManager* storage = KyStorageManager::instance();
    if (!storage) return;
    KyJsonContainer& all = storage->getUserData()["MultiEventData"];
    if (all.getType() != KyJsonContainer::kObject) return;
    const KyJsonContainer champs = loadDB("ChampDB");
    std::vector<std::string> names;
    all.getMemberKeys(names);
    for (const std::string& name : names) {
        int32_t done = 0;
        static_cast<const KyJsonContainer&>(all)[name]["Progress"].getValue(done);
        const KyJsonContainer& events = champs[name]["Events"];
        const int32_t count = events.getType() == KyJsonContainer::kArray ? events.size() : 0;
        if (done == count) all.removeMember(name);
    }
}

void KyGameUtil::setUpMultiEventGame(const std::string& name, KyJsonContainer& config) const {
    int32_t done = 0, count = 0;
    getMultiEventProgress(name, done, count);
    const KyJsonContainer champs = loadDB("ChampDB");
    const KyJsonContainer& champ = champs[name];
    config = champ["Events"][done];
    if (config.getType() != KyJsonContainer::kObject) config.makeObject();
    if (champ["Opponents"].getType() == KyJsonContainer::kArray) config["Opponents"] = champ["Opponents"];
    config["Championship"].putValue(name);
}

void KyGameUtil::setUpNextMultiEventGame(KyJsonContainer& gameData) const {
    const KyJsonContainer& entry = userData()["MultiEventData"][m_multiEvent];
    KyJsonContainer& props = gameData["Boats"][0]["Properties"];
    props["Boat"] = entry["PlayerBoat"];
    props["Driver"] = entry["PlayerDriver"];
    props["DriverType"].putValue("Human");
}

bool KyGameUtil::setUpQuickRaceGame(KyJsonContainer& config, KyJsonContainer& gameData) const {
    const KyJsonContainer constants = loadConstants();
    const KyJsonContainer& quick = constants["GameConfigs"]["QuickRace"];
    config.clear();
    gameData.clear();
    if (quick.getType() != KyJsonContainer::kObject) return false;
    config = quick["Config"];
    gameData = quick["GameData"];
    if (config.getType() != KyJsonContainer::kObject) config.makeObject();
    if (gameData.getType() != KyJsonContainer::kObject) gameData.makeObject();
    return true;
}

void KyGameUtil::setUpTutorialGame(KyJsonContainer& config, KyJsonContainer&) const {
    config["GameType"].putValue("Tutorial");
}

void KyGameUtil::buildOpponentBoatData(const std::string& name, float statLevel, KyJsonContainer& out) {
    out.clear();
    KyJsonContainer& props = out["Properties"];
    props["DriverType"].putValue("AI");
    props["OpponentName"].putValue(name);
    // The whole level; a value outside the int range is held at its end.
    const float whole = std::isfinite(statLevel) ? std::clamp(std::trunc(statLevel), -2147483648.0f, 2147483520.0f) : 0.0f;
    props["StatLevel"].putValue(int32_t(whole));
    for (const char* stat : {"Accel", "Speed", "Handling", "Boost"}) props[stat].putValue(statLevel);
    const KyJsonContainer sheet = loadDB("Opponents");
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
        for (const char* key : {"Boat", "Driver", "DisplayName"}) {
            const int c = column(key);
            if (c >= 0 && row[c].getType() == KyJsonContainer::kString && !row[c].asString().empty())
                props[key].putValue(row[c].asString());
        }
        return;
    }
}

void KyGameUtil::placeBoatOnWater(const KyVector3& position, const KyVector3& forward, const KyAabb& box,
                                  KyMatrix& out, bool lift, bool upwardsOnly) {
    KyVector3 y{forward.x, forward.y, 0.0f};
    if (!(y.x * y.x + y.y * y.y > 1e-12f)) y = KyVector3(0.0f, 1.0f, 0.0f);
    y.normalize();
    const KyVector3 up{0.0f, 0.0f, 1.0f};
    const KyVector3 x = cross(y, up).normalized();
    out = KyMatrix();
    out.setRow(0, x, 0.0f);
    out.setRow(1, y, 0.0f);
    out.setRow(2, cross(x, y), 0.0f);
    KyVector3 p = position;
    if (lift) {
        if (const KyWater* water = KyWater::instance()) {
            KyWaterRenderVertex v;
            water->getHeightAndSlopeAtPoint(v, position);
            if (v.height != kKyNoWaterHeight) {
                const float z = v.height + (box.max.z - box.min.z) * 0.25f;
                if (!upwardsOnly || z > p.z) p.z = z;
            }
        }
    }
    out.setTranslation(p);
}

namespace {
int sheetColumn(const KyJsonContainer& header, const std::string& title) {
    for (int c = 0; c < header.size(); ++c)
        if (header[c].getType() == KyJsonContainer::kString && header[c].asString() == title) return c;
    return -1;
}

bool numberCell(const KyJsonContainer& cell, float& out) {
    const uint32_t t = cell.getType();
    if (t != KyJsonContainer::kInt && t != KyJsonContainer::kFloat && t != KyJsonContainer::kInt64) return false;
    return cell.getValue(out);
}
}  // namespace

bool KyGameUtil::getBoatStatValue(const KyJsonContainer& sheet, int32_t numStatLevels, const std::string& boat,
                                  float level, const std::string& stat, float& out) {
    if (sheet.getType() != KyJsonContainer::kArray || sheet.size() < 1 || numStatLevels < 2) return false;
    const KyJsonContainer& header = sheet[0];
    const int nameCol = sheetColumn(header, "Name");
    const int minCol = sheetColumn(header, "Min " + stat);
    const int maxCol = sheetColumn(header, "Max " + stat);
    if (nameCol < 0 || minCol < 0 || maxCol < 0) return false;
    for (int r = 1; r < sheet.size(); ++r) {
        const KyJsonContainer& row = sheet[r];
        if (row[nameCol].getType() != KyJsonContainer::kString || row[nameCol].asString() != boat) continue;
        float lo = 0.0f, hi = 0.0f;
        if (!numberCell(row[minCol], lo) || !numberCell(row[maxCol], hi)) return false;
        const float value = lo + (hi - lo) * level / float(numStatLevels - 1);
        if (!std::isfinite(value)) return false;
        out = value;
        return true;
    }
    return false;
}

bool KyGameUtil::getBoatPerformance(const KyJsonContainer& sheet, const KyJsonContainer& boatDB, int32_t numStatLevels,
                                    float maxStatValue, const std::string& boat, float level, const std::string& stat,
                                    const std::string& performance, float& out) {
    float v = 0.0f;
    if (!getBoatStatValue(sheet, numStatLevels, boat, level, stat, v)) return false;
    const KyJsonContainer& range = boatDB["Default"]["Performance"][performance.c_str()];
    if (range.getType() != KyJsonContainer::kArray || range.size() != 2 || maxStatValue == 0.0f) return false;
    float lo = 0.0f, hi = 0.0f;
    if (!numberCell(range[0], lo) || !numberCell(range[1], hi)) return false;
    const float value = lo + (hi - lo) * v / maxStatValue;
    if (!std::isfinite(value)) return false;
    out = value;
    return true;
}

bool KyGameUtil::getBoatPerformance(const std::string& boat, float level, const char* stat, const char* performance,
                                    float& out) {
    const KyJsonContainer constants = loadConstants();
    int32_t levels = 0;
    float maxValue = 0.0f;
    constants["Game"]["NumBoatStatLevels"].getValue(levels);
    numberCell(constants["Game"]["MaxBoatStatValue"], maxValue);
    return getBoatPerformance(loadDB("Boats"), loadDB("BoatDB"), levels, maxValue, boat, level, stat, performance,
                              out);
}
