#include "KyGameUtil.h"

#include "KyAssetFactory.h"
#include "KyDBAsset.h"
#include "KyGfx.h"
#include "KyStorageManager.h"
#include "KyWater.h"
#include "KyWaterQuery.h"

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

void KyGameUtil::buildOpponentBoatData(const std::string& name, int32_t statLevel, KyJsonContainer& out) {
    out.clear();
    KyJsonContainer& props = out["Properties"];
    props["DriverType"].putValue("AI");
    props["OpponentName"].putValue(name);
    props["StatLevel"].putValue(statLevel);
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
