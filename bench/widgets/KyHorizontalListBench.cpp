// A carousel of 200 items against one of 5, each ticked and drawn (item
// animation, the band's boxes, the visible entries) on the recording
// device, sliding one item a frame while a touch drags it. Only the main
// thread's part is timed; the queue is drawn and emptied between frames.
// Only the entries within one and a half display widths are drawn (about
// five of these 640-unit items, which the short list shows only in its
// middle), so the long list should cost little more than the short one:
// the counter "long_over_short" is the ratio of the median frames.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "KyAssetFactory.h"
#include "KyBenchFrameTimes.h"
#include "KyGfxSort.h"
#include "KyGfxUtil.h"
#include "KyHorizontalListEntity.h"
#include "KyJsonContainer.h"
#include "KyJsonReader.h"
#include "KyListTransitionComponent.h"
#include "KyNullGfx.h"
#include "KyOverviewEntity.h"
#include "KyPosixFile.h"
#include "KyScriptComponent.h"
#include "KyShaderAsset.h"
#include "KyUI.h"

namespace {
class ListBenchOverview : public KyOverviewEntity {
public:
    explicit ListBenchOverview(int count) : m_count(count) {
        createScript();
        addMaxListItemSizeOverrideProperty();
    }
    int32_t getItemCount() const override { return m_count; }
    void getItem(int32_t index, KyHorizontalListItemData& data) const override {
        data.name = "Item" + std::to_string(index);
        data.maxSize = KyVector2(640.0f, 300.0f);
    }
    void onItemSelected(int32_t) override {}
    void buildItems() override {}

private:
    int m_count;
};

void registerListBenchTypes() {
    KyAssetFactory::instance()->registerType("KyShaderAsset", &KyShaderAsset::create, &KyShaderAsset::schema,
                                             &KyShaderAsset::bake, KyShaderAsset::kVersion, true);
}

struct ListBenchCarousel {
    explicit ListBenchCarousel(int count) : overview(count) {
        KyJsonContainer rect;
        KyJsonReader().loadFromString(rect, R"({"X": 0, "Y": 300, "W": 1620, "H": 400})");
        list.findProperty("List Display Rect")->setValue(rect, false);
        list.getScript()->getRef("Overview")->connectTo(overview.getScript());
        list.postLoad();
        list.getTransition().transitionIn(true);
        list.onUITick(1.0f);
    }
    // One frame: the strip follows a drag, one item further each frame.
    void frame(int i) {
        const int n = int(list.getEntries().size());
        const int at = (i / n) % 2 ? n - 1 - i % n : i % n;  // back and forth
        list.setSelectedIndex(at, false);
        list.onUITick(1.0f / 60.0f);
        list.onUIDraw();
    }

    ListBenchOverview overview;
    KyHorizontalListEntity list;
};

struct ListBenchScene {
    bool open() {
        namespace fs = std::filesystem;
        char pattern[] = "/tmp/kylistbenchXXXXXX";
        if (!mkdtemp(pattern)) return false;
        root = std::string(pattern) + "/";
        const fs::path data = fs::path(KY_SOURCE_DIR) / "data";
        fs::create_directories(root + "Data/Shaders");
        fs::copy(data / "Data/Shaders", root + "Data/Shaders", fs::copy_options::recursive);
        fs::create_directories(root + "Data/AssetLists");
        fs::copy_file(data / "Data/AssetLists/Shaders.json", root + "Data/AssetLists/Shaders.json");
        std::ofstream(root + "GameInfo.json") << R"({"Package": {"Assets": "Data/AssetLists/Assets.json"}})";
        std::ofstream(root + "Data/AssetLists/Assets.json") << R"({"KyShaderAsset": "Data/AssetLists/Shaders.json"})";
        file = KyPosixFile::create();
        file->init(root, "");
        gfx = KyNullGfx::create();
        if (!gfx->init(nullptr)) return false;
        factory = KyAssetFactory::create();
        if (!factory->init(&registerListBenchTypes, "Full")) return false;
        sort = KyGfxSort::create();
        if (!sort->init(false)) return false;
        sort->postInit();
        util = KyGfxUtil::create();
        if (!util->init()) return false;
        ui = KyUI::create();
        ui->setAuthoringSize(1620.0f, 1080.0f);
        return true;
    }
    ~ListBenchScene() {
        if (sort) sort->flush();
        for (KySystemComponent* c : std::vector<KySystemComponent*>{ui, util, sort, factory, gfx, file})
            if (c) c->resetInstance();
        delete ui;
        delete util;
        delete sort;
        delete factory;
        delete gfx;
        delete file;
        if (!root.empty()) std::filesystem::remove_all(root);
    }
    // Seconds for one timed frame; the queue is drawn and emptied afterwards.
    double time(ListBenchCarousel& carousel, int i) {
        const auto start = std::chrono::steady_clock::now();
        carousel.frame(i);
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        gfx->beginScene(nullptr);
        sort->submitFrame();
        sort->flush();
        gfx->clearRecording();
        return s;
    }

    std::string root;
    KyPosixFile* file = nullptr;
    KyNullGfx* gfx = nullptr;
    KyAssetFactory* factory = nullptr;
    KyGfxSort* sort = nullptr;
    KyGfxUtil* util = nullptr;
    KyUI* ui = nullptr;
};

void BM_LongCarouselAgainstShort(benchmark::State& state) {
    ListBenchScene scene;
    if (!scene.open()) {
        state.SkipWithError("the recording device and its shaders do not open");
        return;
    }
    ListBenchCarousel longList(200), shortList(5);
    KyBenchFrameTimes times;
    int frame = 0;
    for (auto _ : state) {
        const double a = scene.time(longList, frame);
        const double b = scene.time(shortList, frame);
        times.add(a, b);
        ++frame;
    }
    times.report(state, "long_over_short", "long", "short");
}
BENCHMARK(BM_LongCarouselAgainstShort)->Iterations(2000)->Unit(benchmark::kMicrosecond);
}  // namespace
