// Text with macros and word wrap against the same text already expanded and
// wrapped: 200 texts laid out the way drawing prepares them (macro expansion
// through the engine's handler and the string database, the word wrap, the
// glyph codes), measured in the shipped font. One run times both and reports
// the ratio as the counter "macro_wrap_over_plain".
#include "KyFont.h"
#include "KyFontAsset.h"
#include "KyFontDB.h"
#include "KyFontDraw.h"
#include "KyFontMacrosImpl.h"
#include "KyJsonContainer.h"
#include "KyJsonReader.h"
#include "KyStringDB.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {
constexpr int kTextMacroWrapBenchTexts = 200;
constexpr float kTextMacroWrapBenchWidth = 0.25f;  // of the target's width

struct TextMacroWrapBenchScene {
    TextMacroWrapBenchScene() {
        KyJsonContainer source;
        KyJsonReader reader;
        std::ifstream in(std::string(KY_SOURCE_DIR) + "/data/Data/Fonts/DejaVuSans.json");
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        reader.loadFromString(source, text.c_str());
        loaded = KyFontAsset::fromSource(source, font);
        strings = KyStringDB::create();
        KyJsonContainer table;
        reader.loadFromString(table, R"({"Strings": {"Race_Lap": "Lap [[LAP]] of [[LAPS]]",
            "Race_Leader": "[[PLAYER_DRIVER_NAME]] leads the race by [[GAP]] seconds after a clean start"}})");
        strings->applyDocument(table);
        macros = static_cast<KyFontMacrosImpl*>(KyFontMacros::create());
        macros->setMacro("PLAYER_DRIVER_NAME", "Annika Lindqvist");
        macros->setMacro("GAP", "1.25");
        macros->setMacro("LAP", "2");
        macros->setMacro("LAPS", "3");
        draw.addMacroHandler(macros);
        params = KyFontDB::defaultParams();
        params.size = 24.0f;
        for (int i = 0; i < kTextMacroWrapBenchTexts; ++i) {
            const std::string text = "Boat " + std::to_string(i) + ": [[STRING:Race_Leader]], [[STRING:Race_Lap]] " +
                                     "and the wake foams behind the pack as it turns for the buoy";
            raw.push_back(text);
            // The same text as drawing would lay it out, expanded and wrapped.
            const std::string expanded = KyFontText::expandMacros(text, draw.getMacroHandlers());
            const KyFontText::Scale scale = KyFontText::computeScale(font, params, 1.0f, aspect);
            ready.push_back(KyFontText::wordWrap(font, expanded, kTextMacroWrapBenchWidth / scale.kX - scale.extraWidth));
        }
    }
    ~TextMacroWrapBenchScene() {
        draw.removeMacroHandler(macros);
        macros->resetInstance();
        delete macros;
        strings->resetInstance();
        delete strings;
    }
    // Seconds for laying out every text once.
    double layOut(const std::vector<std::string>& texts, uint32_t flags) {
        const auto start = std::chrono::steady_clock::now();
        for (const std::string& t : texts)
            benchmark::DoNotOptimize(draw.measureString(&font, t.c_str(), params, kTextMacroWrapBenchWidth, flags, aspect));
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    KyFont font;
    bool loaded = false;
    KyStringDB* strings = nullptr;
    KyFontMacrosImpl* macros = nullptr;
    KyFontDraw draw;
    KyFontDrawParams params;
    float aspect = 16.0f / 9.0f;
    std::vector<std::string> raw, ready;
};

void BM_TextMacrosAndWrapAgainstPrepared(benchmark::State& state) {
    TextMacroWrapBenchScene scene;
    if (!scene.loaded) {
        state.SkipWithError("the shipped font does not read");
        return;
    }
    double macroWrap = 0.0, plain = 0.0;
    for (auto _ : state) {
        macroWrap += scene.layOut(scene.raw, KyFontText::kWordWrap);
        plain += scene.layOut(scene.ready, 0);
    }
    state.counters["macro_wrap_over_plain"] = plain > 0.0 ? macroWrap / plain : 0.0;
    state.counters["macro_wrap_us"] = benchmark::Counter(macroWrap * 1e6, benchmark::Counter::kAvgIterations);
    state.counters["plain_us"] = benchmark::Counter(plain * 1e6, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_TextMacrosAndWrapAgainstPrepared)->Unit(benchmark::kMicrosecond);
}  // namespace
