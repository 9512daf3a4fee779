#include "KyGameUtil.h"

#include "KyAssetFactory.h"
#include "KyAudioStreamPlayer.h"
#include "KyConfigManager.h"
#include "KyDBAsset.h"
#include "KyGfx.h"
#include "KyStorageManager.h"
#include "KyWater.h"
#include "KyWaterQuery.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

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

KyGameUtil::KyGameUtil() = default;

KyGameUtil::~KyGameUtil() = default;

bool KyGameUtil::init() {
    if (KyConfigManager* config = KyConfigManager::instance())
        config->addFloatHandler("Settings/MusicVolume", this, [this](float) { applyMusicVolume(); });
    return true;
}

void KyGameUtil::release() {
    if (KyConfigManager* config = KyConfigManager::instance()) config->removeFloatHandler("Settings/MusicVolume", this);
    m_music.reset();
}

bool KyGameUtil::playMusic(int32_t kind) {
    if (isMusicPlaying()) return false;
    const KyJsonContainer constants = loadConstants();
    const KyJsonContainer* entry = &constants["FrontEndMusic"];
    if (kind != 0) {
        const KyJsonContainer& list = constants["MusicList"];
        const int32_t count = list.getType() == KyJsonContainer::kArray ? list.size() : 0;
        if (count == 0) return false;
        if (m_musicIndex < 0 || m_musicIndex >= count) m_musicIndex = 0;
        entry = &list[m_musicIndex];
        m_musicIndex = (m_musicIndex + 1) % count;
    }
    m_musicStream.clear();
    (*entry)["Stream"].getValue(m_musicStream);
    float decibels = 0.0f;
    (*entry)["Volume"].getValue(decibels);
    // A gain past +-100 dB is no music volume anybody means.
    m_musicGain = std::isfinite(decibels) ? std::pow(10.0f, std::clamp(decibels, -100.0f, 100.0f) / 20.0f) : 1.0f;
    if (m_musicStream.empty()) return false;
    if (!m_music) m_music = std::make_unique<KyAudioStreamPlayer>();
    if (!m_music->load(m_musicStream.c_str(), true) || !m_music->play(false)) {
        m_music->unload();
        return false;
    }
    applyMusicVolume();
    return true;
}

void KyGameUtil::stopMusic() {
    if (m_music) m_music->unload();
    m_musicFade = 1.0f;
}

bool KyGameUtil::isMusicPlaying() const { return m_music && m_music->isPlaying(); }

void KyGameUtil::setMusicFade(float amount) {
    m_musicFade = std::isfinite(amount) ? 1.0f - std::clamp(amount, 0.0f, 1.0f) : 1.0f;
    applyMusicVolume();
}

float KyGameUtil::getMusicVolume() const {
    const KyConfigManager* config = KyConfigManager::instance();
    const float setting = config ? config->getFloat("Settings/MusicVolume") : 1.0f;
    return setting * m_musicGain * m_musicFade;
}

void KyGameUtil::applyMusicVolume() {
    if (m_music && m_music->isLoaded()) m_music->setVolume(getMusicVolume());
}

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

void KyGameUtil::advanceMultiEvent() {
    KyStorageManager* storage = KyStorageManager::instance();
    if (m_multiEvent.empty() || !storage) return;
    KyJsonContainer& progress = storage->getUserData()["MultiEventData"][m_multiEvent]["Progress"];
    int32_t done = 0;
    progress.getValue(done);
    if (done < INT32_MAX) progress.putValue(done + 1);
}

int32_t KyGameUtil::getMultiEventPlayerRank(const std::string& name) const {
    const KyJsonContainer& table = userData()["MultiEventData"][name]["Table"];
    if (table.getType() != KyJsonContainer::kArray) return -1;
    for (int i = 0; i < table.size(); ++i) {
        bool player = false;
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
    const KyJsonContainer constants = loadConstants();
    updateStandings(storage->getUserData()["MultiEventData"][m_multiEvent]["Table"], results,
                    constants["PointsTable"]);
}

void KyGameUtil::updateStandings(KyJsonContainer& table, const KyJsonContainer& results,
                                 const KyJsonContainer& points) {
    if (table.getType() != KyJsonContainer::kArray) return;
    constexpr int kMaxRows = 8;
    const int rows = std::min(table.size(), kMaxRows);
    auto placeOf = [&](const KyJsonContainer& row) {
        std::string opponent;
        row["Opponent"].getValue(opponent);
        for (int r = 0; r < results.size(); ++r) {
            const KyJsonContainer& e = results[r];
            std::string other;
            bool player = false;
            e["Player"].getValue(player);
            const bool match = opponent.empty() ? player : e["Opponent"].getValue(other) && other == opponent;
            if (!match) continue;
            int32_t place = 0;
            e["Place"].getValue(place);
            return place;
        }
        return 0;
    };
    std::vector<KyJsonContainer> ordered;
    for (int j = 0; j < rows; ++j) {
        KyJsonContainer row = static_cast<const KyJsonContainer&>(table)[j];
        // A row that is no object holds nothing to keep: it becomes an empty row.
        if (row.getType() != KyJsonContainer::kObject) row.makeObject();
        int32_t base = 0, add = 0;
        row["BasePoints"].getValue(base);
        const int32_t place = placeOf(row);
        if (place >= 1 && place <= points.size()) points[place - 1].getValue(add);
        row["Points"].putValue(int32_t(std::clamp<int64_t>(int64_t(base) + add, INT32_MIN, INT32_MAX)));
        ordered.push_back(std::move(row));
    }
    std::stable_sort(ordered.begin(), ordered.end(), [](const KyJsonContainer& a, const KyJsonContainer& b) {
        int32_t pa = 0, pb = 0;
        a["Points"].getValue(pa);
        b["Points"].getValue(pb);
        return pa > pb;
    });
    table.clear();
    table.makeArray();
    for (size_t i = 0; i < ordered.size(); ++i) {
        ordered[i]["Rank"].putValue(int32_t(i) + 1);
        table.append() = ordered[i];
    }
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
