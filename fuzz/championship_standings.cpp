// libs: ky_games
// The saved data as the game reads it back: one JSON text taken as the user
// data (and as the shared and this-run documents). A championship's table
// and an event's results ({"Table", "Results", "PointsTable"}) must leave at
// most 8 rows ranked 1, 2, ... with their points in descending order. Then
// the readers of the documents run over whatever they hold: the persistent
// script variables of every kind and storage choice (a read leaves the
// document as it was), the statistics ("Stats": event places and running
// totals) and the championships in progress ("MultiEventData": progress,
// the player's rank, the next event's set-up, standings, completion), with
// the shipped championship and constants tables. The documents then save
// into blobs that read back equal.
#include "KyFuzzContent.h"
#include "KyGameUtil.h"
#include "KyJsonContainer.h"
#include "KyJsonReader.h"
#include "KyParams.h"
#include "KyPersistentBooleanEntity.h"
#include "KyPersistentIntegerEntity.h"
#include "KyPersistentOneShotFilterEntity.h"
#include "KyPersistentStringEntity.h"
#include "KyScriptComponent.h"
#include "KyStatsManager.h"
#include "KyStorageManager.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {
constexpr const char* kChampDB = R"({"SampleChamp": {"Events": [{"Track": "Sample", "LapCount": 1},
    {"Track": "Sample", "LapCount": 2}], "Opponents": [{"Name": "Rival", "StatLevel": 2}]}})";
constexpr const char* kConstantDB = R"({"PointsTable": [10, 8, 6, 5, 4, 3, 2, 1]})";

void checkStandings(const KyJsonContainer& doc) {
    KyJsonContainer table = doc["Table"];
    const bool array = table.getType() == KyJsonContainer::kArray;
    KyGameUtil::updateStandings(table, doc["Results"], doc["PointsTable"]);
    if (!array) return;
    if (table.size() > 8) std::abort();
    int32_t previous = INT32_MAX;
    for (int i = 0; i < table.size(); ++i) {
        int32_t rank = 0, points = 0;
        if (!table[i]["Rank"].getValue(rank) || rank != i + 1) std::abort();
        if (!table[i]["Points"].getValue(points) || points > previous) std::abort();
        previous = points;
    }
}

std::vector<std::string> memberNames(const KyJsonContainer& object, const char* extra) {
    std::vector<std::string> names{extra};
    for (int i = 0; i < object.numMembers() && i < 6; ++i) names.push_back(object.getMemberKey(i));
    return names;
}

KyRetVal fire(KyEntity* entity, const char* input, const KyParams& params = KyParams{}) {
    KyScriptComponent* script = entity->getComponent<KyScriptComponent>();
    KyScriptPlug* plug = script ? script->getPlug(input) : nullptr;
    if (!plug || !plug->isInput()) std::abort();
    return plug->execute(params);
}

// Every kind of persistent variable under each name the documents hold, for
// each storage choice: its reads change nothing, its writes land.
void persistentVariables(KyStorageManager& storage, const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        for (int choice = 0; choice < 3; ++choice) {
            KyJsonContainer props;
            props["Name"].putValue(name);
            props["Save"].putValue(choice == 1);
            props["Cloud Save"].putValue(choice == 2);
            KyJsonContainer& document =
                choice == 2 ? storage.getUserData() : choice == 1 ? storage.getSharedData() : storage.getGameData();
            KyEntity* entities[] = {KyPersistentBooleanEntity::create(nullptr), KyPersistentIntegerEntity::create(nullptr),
                                    KyPersistentStringEntity::create(nullptr),
                                    KyPersistentOneShotFilterEntity::create(nullptr)};
            for (KyEntity* e : entities) e->getProperties().loadJson(props);
            const KyJsonContainer before = document;
            const bool b = fire(entities[0], "Get").boolValue;
            const int32_t n = fire(entities[1], "Get").intValue;
            const std::string s = fire(entities[2], "Get").stringValue ? fire(entities[2], "Get").stringValue : "";
            if (!(document == before)) std::abort();
            KyParams p;
            p.addBool(!b);
            fire(entities[0], "Set", p);
            KyParams q;
            q.addInt(n ^ 1);
            fire(entities[1], "Set", q);
            KyParams r;
            r.addString((s + "x").c_str());
            fire(entities[2], "Set", r);
            fire(entities[3], "In");
            fire(entities[3], "In");
            fire(entities[3], "Reset");
            fire(entities[3], "SetShot");
            for (KyEntity* e : entities) e->removeRef();
        }
    }
}

void statistics(const KyJsonContainer& stats) {
    KyStatsManager manager;
    const KyJsonContainer& events = stats["Events"];
    for (const std::string& event : memberNames(events, "Harbour")) {
        int32_t place = -7;
        manager.getEventPlace(event, place);
        KyRaceTotals totals;
        totals.finished = true;
        totals.place = 2;
        totals.time = 61.25f;
        totals.distance = 1200.0f;
        totals.longestJump = 18.0f;
        totals.wipeouts = 1;
        totals.stuntScore = 300;
        totals.boat = "Sample";
        totals.driver = event;
        totals.stunts = {{"Backflip", 2}, {event, 1}};
        manager.recordRaceResult(event, totals);
        manager.recordStuntResult(event, totals);
        manager.recordMultiEventResult(event, totals, 1);
    }
}

void championships(KyStorageManager& storage) {
    KyGameUtil util;
    std::vector<std::string> names =
        memberNames(static_cast<const KyJsonContainer&>(storage.getUserData())["MultiEventData"], "SampleChamp");
    const KyJsonContainer results = static_cast<const KyJsonContainer&>(storage.getUserData())["Results"];
    for (const std::string& name : names) {
        int32_t done = 0, count = 0;
        util.getMultiEventProgress(name, done, count);
        util.getMultiEventPlayerRank(name);
        util.setCurrentMultiEventName(name);
        util.updateMultiEventStandings(results);
        util.advanceMultiEvent();
    }
    util.checkMultiEventsComplete();
    util.setCurrentMultiEventName("");
}

void saveAndReadBack(const KyJsonContainer& document) {
    KyArray<uint8_t> blob;
    if (!KyStorageManager::writeBlob(document, blob)) return;
    KyJsonContainer back;
    if (!KyStorageManager::readBlob(blob.data(), uint32_t(blob.size()), back) || !(back == document)) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    kyfuzz::startContent({{"MultiEventDB", kChampDB}, {"ConstantDB", kConstantDB}});
    KyStorageManager::create();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    KyJsonContainer doc;
    KyJsonReader reader;
    if (!reader.loadFromString(doc, text)) return 0;
    checkStandings(doc);

    KyStorageManager& storage = *KyStorageManager::instance();
    storage.getUserData() = doc;
    storage.getSharedData() = doc;
    storage.getGameData() = doc;
    std::vector<std::string> names = memberNames(doc["PersistentData"], "Unlocked");
    names.push_back("");
    persistentVariables(storage, names);
    statistics(static_cast<const KyJsonContainer&>(storage.getUserData())["Stats"]);
    championships(storage);
    saveAndReadBack(storage.getUserData());
    saveAndReadBack(storage.getSharedData());
    return 0;
}
