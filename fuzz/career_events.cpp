// libs: ky_games
// Career events from the content and the saves, as one text of JSON parts
// between "%%" lines: the "Events" rows, the "Opponents" rows, MultiEventDB,
// an event's "Results" and the user data ("Stats", "MultiEventData"). Every
// event, series and championship the documents name is set up and its lock
// asked; the results (and target results for every event's criteria) go
// through the championship standings. The set-ups must leave at most seven
// opponents from an event row and at most eight ranked rows in a table.
#include "KyGameConfig.h"
#include "KyGameSetup.h"
#include "KyGameUtil.h"
#include "KyJsonContainer.h"
#include "KyJsonReader.h"
#include "KyRacer.h"
#include "KySheetFuzz.h"
#include "KyStorageManager.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {
class FuzzPlayer final : public KyRacer {
public:
    const std::string& getName() const override { return m_name; }
    KyMatrix getWorldTransform() const override { return KyMatrix(); }
    void setWorldTransform(const KyMatrix&) override {}
    KyTrackSector* getCurrentSector() const override { return nullptr; }
    int32_t getCheckpointIndex() const override { return 0; }
    void setCheckpointIndex(int32_t) override {}
    bool isHuman() const override { return true; }
    bool isAi() const override { return false; }

private:
    std::string m_name = "Player";
};

KyJsonContainer part(const std::vector<std::string>& parts, size_t i) {
    KyJsonContainer doc;
    KyJsonReader reader;
    if (i >= parts.size() || !reader.loadFromString(doc, parts[i])) doc.clear();
    return doc;
}

void check(bool ok) {
    if (!ok) std::abort();
}

// The text cells of the first columns of the first rows: the names to try.
std::vector<std::string> names(const KyJsonContainer& rows) {
    std::vector<std::string> out{"", "Event"};
    for (int r = 0; rows.getType() == KyJsonContainer::kArray && r < rows.size() && r < 32; ++r)
        for (int c = 0; c < rows[r].size() && c < 4; ++c)
            if (rows[r][c].getType() == KyJsonContainer::kString) out.push_back(rows[r][c].asString());
    return out;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    KyStorageManager::create();
    KyGameUtil::create();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<std::string> parts = splitParts(std::string(reinterpret_cast<const char*>(data), size));
    KyGameUtil& util = *KyGameUtil::instance();
    KyStorageManager& storage = *KyStorageManager::instance();
    const KyJsonContainer events = part(parts, 0), multiEvents = part(parts, 2), results = part(parts, 3);
    util.setSheet("Events", events);
    util.setSheet("Opponents", part(parts, 1));
    util.setDatabase("MultiEventDB", multiEvents);
    util.setDatabase("ConstantDB", KyJsonContainer());
    storage.getUserData() = part(parts, 4);
    storage.getGameData().clear();

    KyGameConfig& config = KyGameConfig::current();
    FuzzPlayer player;
    player.race.finished = true;
    player.race.raceTime = 61.5;
    player.race.stuntScore = 2500;
    for (const std::string& name : names(events)) {
        util.isEventLocked(name);
        util.isSeriesLocked(name);
        config = KyGameConfig();
        KyGameSetup::setUpEventGame(name);
        check(config.opponents.size() <= size_t(KyGameSetup::kEventColumns));
        KyJsonContainer gameData;
        KyGameSetup::setUpCareerGame(gameData);
        check(gameData["Criteria"].size() <= KyGameSetup::kEventColumns);
        const KyJsonContainer& criteria = static_cast<const KyJsonContainer&>(gameData)["Criteria"];
        KyJsonContainer rows;
        KyGameSetup::buildSlalomResults(criteria, &player, rows);
        KyGameSetup::buildStuntResults(criteria, &player, rows);
        const int32_t place = KyGameSetup::computeStuntPlace(criteria, player.race.stuntScore);
        check(place >= 1 && place <= criteria.size() + 1);
    }
    std::vector<std::string> champs;
    if (multiEvents.getType() == KyJsonContainer::kObject) multiEvents.getMemberKeys(champs);
    champs.push_back("");
    for (size_t i = 0; i < champs.size() && i < 16; ++i) {
        const std::string& name = champs[i];
        config = KyGameConfig();
        util.setCurrentMultiEventName(name);
        config.multiEventName = name;
        KyGameSetup::setUpMultiEventGame(name);
        KyJsonContainer gameData;
        KyGameSetup::setUpNextMultiEventGame(gameData);
        util.updateMultiEventStandings(results);
        const KyJsonContainer& table =
            static_cast<const KyJsonContainer&>(storage.getUserData())["MultiEventData"][name]["Table"];
        check(table.getType() != KyJsonContainer::kArray || table.size() <= 8);
        util.getMultiEventPlayerRank(name);
        util.advanceMultiEvent();
    }
    util.checkMultiEventsComplete();
    util.setCurrentMultiEventName("");
    return 0;
}
