// A purchase saves the whole user data at once: the time of one upgrade with
// its save, against packing the same two documents into save blobs without
// writing them (the baseline), over a profile with a large "Stats" section.
#include "KyEventManager.h"
#include "KyGameManager.h"
#include "KyGameUtil.h"
#include "KyJsonReader.h"
#include "KyStorageManager.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {
// Keeps the blobs in memory, as a disk write would take them.
class MemoryBackEnd final : public KyStorageManager::KyGameInterface {
public:
    bool save(const KyArray<uint8_t>& shared, const KyArray<uint8_t>& user) override {
        bytes = shared.size() + user.size();
        return true;
    }
    void cloudSave(const KyArray<uint8_t>&) override {}
    int64_t bytes = 0;
};

KyJsonContainer json(const char* text) {
    KyJsonContainer doc;
    KyJsonReader().loadFromString(doc, text);
    return doc;
}

struct ProfileWorld {
    ProfileWorld() {
        KyEventManager::create();
        storage = KyStorageManager::create();
        util = KyGameUtil::create();
        util->setDatabase("ConstantDB", json(R"({"Names": {"Boats": ["BoatA", "BoatB", "BoatC"],
            "Drivers": ["DriverMale", "DriverFemale"]}, "Game": {"NumBoatStatLevels": 10,
            "UpgradePrices": {"Speed": [100, 100]}}, "Leveling": [{"Experience": 0}]})"));
        util->setDatabase("BoatDB", json(R"({"BoatA": {"Owned Career": true}})"));
        util->setSheet("Boats", json(R"([["Name", "Price Factor", "Min Stat Level", "Max Stat Level"],
            ["BoatA", 1, 0, 2000000000]])"));
        // A long career: 2000 events, 400 stunt groups, 100 boats and drivers.
        KyJsonContainer& stats = storage->getUserData()["Stats"];
        for (int i = 0; i < 2000; ++i) {
            KyJsonContainer& e = stats["Events"]["Event" + std::to_string(i)];
            e["Place"].putValue(1 + i % 8);
            e["Score"].putValue(i * 37);
        }
        for (int i = 0; i < 400; ++i) stats["Stunts"]["Stunt" + std::to_string(i)]["Count"].putValue(i);
        for (int i = 0; i < 100; ++i) {
            stats["Boats"]["Boat" + std::to_string(i)]["TotalTime"].putValue(float(i) * 61.5f);
            stats["Drivers"]["Driver" + std::to_string(i)]["TotalTime"].putValue(float(i) * 12.25f);
        }
        game = KyGameManager::create();
        game->loadProfile();
        game->currency().purchased = 2000000000;
        storage->setGameInterface(&backEnd);
        storage->setSavingEnabled(true);
    }
    KyStorageManager* storage = nullptr;
    KyGameUtil* util = nullptr;
    KyGameManager* game = nullptr;
    MemoryBackEnd backEnd;
};

ProfileWorld& world() {
    static ProfileWorld w;
    return w;
}

void BM_PurchaseUpgradeWithItsSave(benchmark::State& state) {
    ProfileWorld& w = world();
    for (auto _ : state) {
        // Spent goes back each time so the purchase never runs out of money.
        w.game->currency().spent = 0;
        benchmark::DoNotOptimize(w.game->purchaseUpgrade("Speed"));
    }
    state.counters["blob_bytes"] = double(w.backEnd.bytes);
}

void BM_PackTheSameDocumentsUnwritten(benchmark::State& state) {
    ProfileWorld& w = world();
    w.game->saveProfile();
    for (auto _ : state) {
        KyArray<uint8_t> shared, user;
        benchmark::DoNotOptimize(KyStorageManager::writeBlob(w.storage->getSharedData(), shared));
        benchmark::DoNotOptimize(KyStorageManager::writeBlob(w.storage->getUserData(), user));
    }
}
}  // namespace

BENCHMARK(BM_PackTheSameDocumentsUnwritten)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PurchaseUpgradeWithItsSave)->Unit(benchmark::kMicrosecond);
