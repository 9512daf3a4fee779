// 10,000 foliage entities drawn through their buckets (four textures, plain
// and fogged: eight buckets, so every batch stays under the scratch pad's
// limit) against the same 10,000 records appended to one array and copied
// into one command, on the recording device with the foliage shaders
// loaded. Only the main thread's part is timed: the entities' draw
// callbacks and the bucket submission, or the appends and the copy; the
// queue is drawn and emptied between frames. One run times both and
// reports the ratio as the counter "buckets_over_array".
#include "KyAssetFactory.h"
#include "KyArray.h"
#include "KyFastContainerData.h"
#include "KyFoliageEntity.h"
#include "KyFoliageManager.h"
#include "KyGfxDrawParams.h"
#include "KyGfxSort.h"
#include "KyGfxUtil.h"
#include "KyJsonContainer.h"
#include "KyJsonReader.h"
#include "KyLightManager.h"
#include "KyNullGfx.h"
#include "KyPosixFile.h"
#include "KyShaderAsset.h"
#include "KyTextureAsset.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

namespace {
// Builds 10,000 foliage entities on a small engine set up in a temporary directory, then times two
// ways of queueing them. open copies the assets, creates the components, loads the entities from
// generated JSON and keeps the instance records they yield for one eye position. Each iteration
// then runs frameThroughBuckets and frameIntoOneArray, which read the clock around their own
// queueing and call drainQueue afterwards, so neither starts on the other's commands. close takes
// everything down again and also copes with a scene that opened only part way.
constexpr int kFoliageBenchEntities = 10000;
// The entity loop picks from these with a literal i % 4, so a change in their number has to be
// made there too.
const char* const kFoliageBenchTextures[] = {"Foliage/Reeds", "Foliage/Leaves", "Foliage/TreeImpostor",
                                             "Foliage/Debris"};

// Handed to the factory's init as a callback; the type names have to match the keys of the
// Assets.json that open writes.
void registerFoliageBenchTypes() {
    KyAssetFactory* f = KyAssetFactory::instance();
    f->registerType("KyShaderAsset", &KyShaderAsset::create, &KyShaderAsset::schema, &KyShaderAsset::bake,
                    KyShaderAsset::kVersion, true);
    f->registerType("KyTextureAsset", &KyTextureAsset::create, &KyTextureAsset::schema, &KyTextureAsset::bake,
                    KyTextureAsset::kVersion, true);
}

// Does no drawing. The baseline's clock stops after the submission, so what runs when the queue is
// flushed does not count.
void foliageBenchArrayCallback(void* data) { benchmark::DoNotOptimize(data); }

struct FoliageBenchScene {
    bool open() {
        namespace fs = std::filesystem;
        // mkdtemp overwrites the X's in place, so this has to be a writable array. If it fails,
        // root stays empty and close removes no directory.
        char pattern[] = "/tmp/kyfoliagebenchXXXXXX";
        if (!mkdtemp(pattern)) return false;
        root = std::string(pattern) + "/";
        const fs::path data = fs::path(KY_SOURCE_DIR) / "data";
        for (const char* dir : {"Data/Shaders", "Data/Textures"}) {
            fs::create_directories(root + dir);
            fs::copy(data / dir, root + dir, fs::copy_options::recursive);
        }
        fs::create_directories(root + "Data/AssetLists");
        for (const char* list : {"Shaders.json", "Textures.json"})
            fs::copy_file(data / "Data/AssetLists" / list, root + "Data/AssetLists/" + list);
        // The temporary streams close at the end of each statement, so both files are written out
        // before the components below are set up.
        std::ofstream(root + "GameInfo.json") << R"({"Package": {"Assets": "Data/AssetLists/Assets.json"}})";
        std::ofstream(root + "Data/AssetLists/Assets.json")
            << R"({"KyShaderAsset": "Data/AssetLists/Shaders.json", "KyTextureAsset": "Data/AssetLists/Textures.json"})";
        file = KyPosixFile::create();
        file->init(root, "");
        gfx = KyNullGfx::create();
        if (!gfx->init(nullptr)) return false;
        factory = KyAssetFactory::create();
        if (!factory->init(&registerFoliageBenchTypes, "Full")) return false;
        sort = KyGfxSort::create();
        if (!sort->init(false)) return false;
        sort->postInit();
        util = KyGfxUtil::create();
        if (!util->init()) return false;
        lights = KyLightManager::create();
        foliage = KyFoliageManager::create();
        if (!foliage->init() || !foliage->getPipeline(1).isLoaded()) return false;
        for (int i = 0; i < kFoliageBenchEntities; ++i) {
            // A grid of 100 by 100, 2 units apart: entity 257 is in column 57 and row 2, so x =
            // 114 - 100 = 14 and y = 4 + 10 = 14.
            const float x = float(i % 100) * 2.0f - 100.0f, y = float(i / 100) * 2.0f + 10.0f;
            // The texture changes with each entity and the fog with every fourth, which spreads
            // them evenly over the eight combinations: i = 5 takes texture 1 with fog, as 5 / 4 is
            // 1, and i = 8 is back at texture 0 without fog.
            const std::string json = std::string(R"({"Properties": {"Texture Asset": ")") +
                                     kFoliageBenchTextures[i % 4] + R"(", "Fog Enabled": )" +
                                     ((i / 4) % 2 ? "true" : "false") +
                                     R"(}, "Components": {"KyTransformComponent": {"Properties": {"Position": {"X": )" +
                                     std::to_string(x) + R"(, "Y": )" + std::to_string(y) +
                                     R"(, "Z": 0}, "Scale": {"X": 0.6, "Y": 0.6, "Z": 0.9}}}}})";
            KyJsonContainer doc;
            KyJsonReader reader;
            if (!reader.loadFromString(doc, json.c_str())) return false;
            auto* e = new KyFoliageEntity();
            e->setName("Reed" + std::to_string(i));
            const KyFastContainerData block(doc);
            e->load(block.getRoot());
            e->finishLoad(nullptr, 0x811c9dc5u);
            e->postLoad();
            // The buckets are what gets measured, so an entity that has none after postLoad ends
            // the setup.
            if (!e->getBucket()) return false;
            entities.push_back(e);
        }
        // The baseline's records: what the entities append for the same eye.
        for (KyFoliageEntity* e : entities) {
            KyFoliageInstance r;
            if (e->makeInstance(eye, r)) records.push_back(r);
        }
        // makeInstance can turn an entity down, so the count is checked: with fewer records the
        // array would carry less than the buckets and the ratio would compare unequal work.
        return records.size() == kFoliageBenchEntities;
    }

    void close() {
        // The entities go first, while the foliage manager and the asset factory still exist; the
        // loop below deletes those.
        for (KyFoliageEntity* e : entities) {
            e->preRelease();
            e->removeRef();
        }
        entities.clear();
        // The reverse of the order of creation in open. The list's type is spelled out because the
        // pointers are of different classes; those that open never reached are still null and are
        // skipped.
        for (KySystemComponent* c :
             std::initializer_list<KySystemComponent*>{foliage, lights, util, sort, factory, gfx, file})
            if (c) {
                c->preRelease();
                c->release();
                c->resetInstance();
                delete c;
            }
        if (!root.empty()) std::filesystem::remove_all(root);
    }

    void drainQueue() {
        gfx->clearRecording();
        gfx->beginScene(nullptr);
        sort->submitFrame();
        sort->flush();
    }

    double frameThroughBuckets() {
        const auto start = std::chrono::steady_clock::now();
        KyGfxDrawParams params;
        // The same eye the baseline's records were made for, so both ways handle the same
        // instances.
        params.eye = eye;
        for (KyFoliageEntity* e : entities) e->draw(params);
        foliage->submitBuckets();
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        drainQueue();
        return s;
    }

    double frameIntoOneArray() {
        const auto start = std::chrono::steady_clock::now();
        array.clear();
        for (const KyFoliageInstance& r : records) array.push_back(r);
        // One header with the records right behind it; the memcpy below takes the header's size
        // off again to copy the records alone.
        const size_t bytes = sizeof(KyFoliageBatchHeader) + sizeof(KyFoliageInstance) * size_t(array.size());
        auto* block = static_cast<uint8_t*>(sort->allocateCommandData(uint32_t(bytes), 16));
        if (block) {
            auto* header = reinterpret_cast<KyFoliageBatchHeader*>(block);
            header->texture = nullptr;
            header->count = uint32_t(array.size());
            std::memcpy(block + sizeof(KyFoliageBatchHeader), array.data(), bytes - sizeof(KyFoliageBatchHeader));
            sort->submitDrawCommand(KyGfxSortTranslucencyType::Foliage, foliage->getPipeline(0).getMaterial(), nullptr,
                                    &foliageBenchArrayCallback, 0.0f);
        }
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        drainQueue();
        return s;
    }

    std::string root;
    KyPosixFile* file = nullptr;
    KyNullGfx* gfx = nullptr;
    KyAssetFactory* factory = nullptr;
    KyGfxSort* sort = nullptr;
    KyGfxUtil* util = nullptr;
    KyLightManager* lights = nullptr;
    KyFoliageManager* foliage = nullptr;
    std::vector<KyFoliageEntity*> entities;
    std::vector<KyFoliageInstance> records;
    KyArray<KyFoliageInstance> array;
    KyVector3 eye{0.0f, -20.0f, 2.0f};
};

void BM_FoliageBucketsAgainstOneArray(benchmark::State& state) {
    FoliageBenchScene scene;
    if (!scene.open()) {
        scene.close();
        state.SkipWithError("the content root, the foliage shaders or the textures do not come up");
        return;
    }
    double buckets = 0.0, array = 0.0;
    // Both ways run in each iteration, so a slow spell of the machine can fall on both sums.
    for (auto _ : state) {
        buckets += scene.frameThroughBuckets();
        array += scene.frameIntoOneArray();
    }
    state.counters["buckets_over_array"] = array > 0.0 ? buckets / array : 0.0;
    // The sums are in seconds: 0.5 s over 1000 iterations comes out as 500 microseconds a frame.
    // The benchmark's own time also holds the draining, so these counters are the figures to read.
    state.counters["buckets_us"] = benchmark::Counter(buckets * 1e6, benchmark::Counter::kAvgIterations);
    state.counters["array_us"] = benchmark::Counter(array * 1e6, benchmark::Counter::kAvgIterations);
    scene.close();
}
BENCHMARK(BM_FoliageBucketsAgainstOneArray)->Unit(benchmark::kMicrosecond);
}  // namespace
