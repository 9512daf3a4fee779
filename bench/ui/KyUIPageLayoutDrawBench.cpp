// A page of 100 elements (25 rows of a wrapped help text, a gap, a key
// picture and a gap) in a 300-pixel rectangle, scrolled so that the last
// rows show: the page's draw walks down from the content's top and
// measures every element on the way (the texts word-wrapped anew each
// time), against drawing only the elements that show, at the offsets the
// walk gives them, worked out once beforehand. Only the main thread's
// part is timed; the queue is drawn and emptied between frames. One run
// times both in turns and reports the ratio of the median frames as the
// counter "page_over_visible".
#include "KyBenchFrameTimes.h"
#include "KyJsonContainer.h"
#include "KyJsonReader.h"
#include "KyNullGfx.h"
#include "KyParams.h"
#include "KyScriptComponent.h"
#include "KyUIDrawParams.h"
#include "KyUIPageLayoutElement.h"
#include "KyUIPageLayoutEntity.h"
#include "KyUIScreenTestContent.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

namespace {
constexpr int kPageBenchRows = 25;
constexpr float kPageBenchHeight = 300.0f;

std::string pageBenchLayout() {
    std::string elements;
    for (int i = 0; i < kPageBenchRows; ++i) {
        if (i) elements += ",";
        elements += R"({"Type": "Text", "Font": "SnapViewHelp", "StringID": "SnapViewHelp_Arrows", "Align": "Center"},
                       {"Type": "Space", "Amount": 12},
                       {"Type": "Image", "Texture": "UI/KeysArrows", "Align": "Center"},
                       {"Type": "Space", "Amount": 24})";
    }
    return R"({"Elements": [)" + elements + "]}";
}

KyJsonContainer pageBenchJson(const std::string& text) {
    KyJsonContainer doc;
    KyJsonReader reader;
    reader.loadFromString(doc, text.c_str());
    return doc;
}

struct PageBenchScene {
    bool open() {
        gfx.create();
        if (!gfx->init(nullptr) || !content.open()) return false;
        const std::pair<const char*, std::string> properties[] = {
            {"X", "510"}, {"Y", "300"}, {"Width", "600"}, {"Height", std::to_string(kPageBenchHeight)},
            {"Scroll Lag", "0"}};
        for (const auto& [name, value] : properties)
            if (KyProperty* p = page.findProperty(name)) p->setValue(pageBenchJson(value), false);
        page.rebuild(pageBenchJson(pageBenchLayout()));
        page.postLoad();
        if (page.getLayout().getElementCount() != 4 * kPageBenchRows) return false;
        // One tick at the speed of the content's height brings the page
        // there: the last 300 pixels of content fill the rectangle.
        const float contentPixels = page.getContentHeight() * 1080.0f;
        if (KyProperty* p = page.findProperty("Scroll Speed"))
            p->setValue(pageBenchJson(std::to_string(contentPixels)), false);
        page.getScript()->fire("StartScroll");
        KyParams step;
        step.addFloat(1.0f);
        page.onUITick(step);
        page.getScript()->fire("StopScroll");
        // The visible elements and their offsets, as the page's walk finds them.
        KyUIDrawParams p;
        getUIDrawParams(&page, p);
        depth = p.depth;
        inv = KyVector2(p.invAuthoringWidth, p.invAuthoringHeight);
        rect = page.getPageRect();
        float y = rect.y + page.getDrawOffset();
        for (int i = 0; i < page.getLayout().getElementCount() && y <= rect.y + rect.height; ++i) {
            KyUIPageLayoutElement* e = page.getLayout().getElement(i);
            const float h = e->measureHeight(rect.width, inv);
            if (rect.y <= y + h) visible.push_back({e, y - rect.y});
            y += h;
        }
        if (visible.empty() || int(visible.size()) >= page.getLayout().getElementCount() / 4) return false;
        // Both ways queue the same draws.
        frameThroughPage();
        const size_t viaPage = gfx->getDraws().size();
        frameVisibleOnly();
        return viaPage > 0 && gfx->getDraws().size() == viaPage;
    }
    void close() {
        page.rebuild(KyJsonContainer::null);  // its pictures go back to the asset factory first
        content.close();
        gfx.reset();
    }

    double frameThroughPage() {
        const auto start = std::chrono::steady_clock::now();
        const int32_t drawn = page.drawPage(1.0f);
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(drawn);
        drainQueue();
        return s;
    }
    double frameVisibleOnly() {
        const auto start = std::chrono::steady_clock::now();
        for (const Visible& v : visible) v.element->draw(depth, rect, v.topOffset, 1.0f, inv);
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        drainQueue();
        return s;
    }
    void drainQueue() {
        gfx->clearRecording();
        gfx->beginScene(nullptr);
        content.sort->submitFrame();
        content.sort->flush();
    }

    struct Visible {
        KyUIPageLayoutElement* element;
        float topOffset;
    };
    KyScopedComponent<KyNullGfx> gfx;
    KyUIScreenTestContent content;
    KyUIPageLayoutEntity page;
    float depth = 0.5f;
    KyVector2 inv{1.0f, 1.0f};
    KyRect rect;
    std::vector<Visible> visible;
};

void BM_UIPageLayoutAgainstVisibleElements(benchmark::State& state) {
    PageBenchScene scene;
    if (!scene.open()) {
        scene.close();
        state.SkipWithError("the content root does not come up, or the page does not scroll to its last rows");
        return;
    }
    KyBenchFrameTimes times;
    for (auto _ : state) {
        const double viaPage = scene.frameThroughPage();
        times.add(viaPage, scene.frameVisibleOnly());
    }
    times.report(state, "page_over_visible", "page", "visible");
    state.counters["drawn"] = double(scene.visible.size());
    scene.close();
}
BENCHMARK(BM_UIPageLayoutAgainstVisibleElements)->Unit(benchmark::kMicrosecond);
}  // namespace
