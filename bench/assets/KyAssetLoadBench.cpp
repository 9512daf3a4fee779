// A cold load of every sample asset through a fresh asset factory, three
// ways in one run: from the content package, from the baked-asset cache, and
// by baking from the sources under data/ (the cache emptied first). Each
// iteration times the loads only; starting and stopping the factory are not
// timed. items_per_second counts assets.
#include "KyAssetFactory.h"
#include "KyPosixFile.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

enum class Road { Package, Cache, Bake };

// A copy of data/ whose cache the benchmarks fill and empty.
const std::string& sourceRoot() {
    static const std::string root = [] {
        char pattern[] = "/tmp/kyloadbenchXXXXXX";
        if (!mkdtemp(pattern)) std::exit(1);
        fs::copy(std::string(KY_SOURCE_DIR) + "/data", pattern, fs::copy_options::recursive);
        return std::string(pattern) + "/";
    }();
    return root;
}

struct Started {
    KyPosixFile* files = nullptr;
    KyAssetFactory* factory = nullptr;
};

Started start(const std::string& root) {
    Started s;
    s.files = KyPosixFile::create();
    s.files->init(root, "");
    s.factory = KyAssetFactory::create();
    if (!s.factory->init(nullptr, "Full")) {
        std::fprintf(stderr, "bench: the asset factory does not start on %s\n", root.c_str());
        std::exit(1);
    }
    return s;
}

void stop(Started& s) {
    s.factory->preRelease();
    s.factory->release();
    s.factory->resetInstance();
    delete s.factory;
    s.files->resetInstance();
    delete s.files;
}

// Loads every asset the database lists; answers how many loaded.
int loadAll(KyAssetFactory& factory, std::vector<KyAsset*>& held) {
    for (const std::string& type : factory.getTypeNames())
        for (const std::string& name : factory.getAssetNames(type.c_str()))
            if (KyAsset* asset = factory.createAsset(type.c_str(), name.c_str())) held.push_back(asset);
    return int(held.size());
}

void coldLoad(benchmark::State& state, Road road) {
    const std::string root = road == Road::Package ? std::string(KY_BINARY_DIR) + "/content/" : sourceRoot();
    if (road == Road::Cache) {  // fill the cache once
        Started warm = start(root);
        std::vector<KyAsset*> held;
        loadAll(*warm.factory, held);
        for (KyAsset* a : held) warm.factory->releaseAsset(a);
        stop(warm);
    }
    int64_t assets = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (road == Road::Bake) fs::remove_all(root + "BakedAssets");
        Started s = start(root);
        std::vector<KyAsset*> held;
        state.ResumeTiming();
        assets += loadAll(*s.factory, held);
        state.PauseTiming();
        const KyAssetFactory::LoadCounts counts = s.factory->getLoadCounts();
        const int expected = road == Road::Package ? counts.package : road == Road::Cache ? counts.cache : counts.baked;
        if (expected != int(held.size())) state.SkipWithError("an asset came another way");
        for (KyAsset* a : held) s.factory->releaseAsset(a);
        stop(s);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(assets);
}

void BM_ColdLoadFromPackage(benchmark::State& state) { coldLoad(state, Road::Package); }
void BM_ColdLoadFromCache(benchmark::State& state) { coldLoad(state, Road::Cache); }
void BM_ColdLoadByBaking(benchmark::State& state) { coldLoad(state, Road::Bake); }

}  // namespace

BENCHMARK(BM_ColdLoadFromPackage)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ColdLoadFromCache)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ColdLoadByBaking)->Unit(benchmark::kMicrosecond);
