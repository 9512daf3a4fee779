// A HUD text full of career macros against the same text with no macros:
// 200 texts expanded the way drawing expands them (the font drawer's macro
// handlers: the game's, then the engine's) on a small profile. One run times
// both and reports the ratio as the counter "career_macros_over_plain".
#include "KyEventManager.h"
#include "KyFontDraw.h"
#include "KyFontMacrosImpl.h"
#include "KyFontText.h"
#include "KyGameConfig.h"
#include "KyGameFontMacrosImpl.h"
#include "KyGameManager.h"
#include "KyGameUtil.h"
#include "KyJsonReader.h"
#include "KyStatsManager.h"
#include "KyStorageManager.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

namespace {
// Sets up a small career profile and expands two lists of texts over it, one with macro tokens and
// one with the values already written in. The scene's constructor creates the managers, fills
// their tables and the stored stats, loads the profile and hands both macro handlers to the font
// drawer. expand() then passes that drawer's handlers to the text expander and returns the time,
// which the benchmark sums for each list. The managers and the current game config are global
// state, so the destructor takes them down again.
constexpr int kCareerMacroBenchTexts = 200;

KyJsonContainer careerMacroBenchJson(const char* text) {
    KyJsonContainer out;
    KyJsonReader().loadFromString(out, text);
    return out;
}

struct CareerMacroBenchScene {
    CareerMacroBenchScene() {
        events = KyEventManager::create();
        storage = KyStorageManager::create();
        util = KyGameUtil::create();
        stats = KyStatsManager::create();
        // The tables and the stored place for E1 are filled in before the game manager is created
        // and loads its profile, so they are there for anything the load reads.
        util->setDatabase("ConstantDB", careerMacroBenchJson(R"({"Leveling": [{"Experience": 0, "Currency": 0,
            "SkillPoints": 0}, {"Experience": 100, "Currency": 500, "SkillPoints": 1}],
            "Game": {"NumBoatStatLevels": 10, "UpgradePrices": {"Accel": [100, 900], "Speed": [100, 900]}}})"));
        util->setSheet("Events", careerMacroBenchJson(R"([["Series", "Event", "Type", "EXP", "Currency", "Boss"],
            ["S1", "E1", "Race", 100, 125, 0], ["S1", "E2", "Race", 100, 125, 0]])"));
        util->setSheet("Boats", careerMacroBenchJson(R"([["Name", "Price Factor"], ["BoatA", 1]])"));
        storage->getUserData()["Stats"]["Events"]["E1"]["Place"].putValue(2);
        game = KyGameManager::create();
        game->loadProfile();
        // Set after loadProfile, so the load cannot replace them. 150 is past the second Leveling
        // row at 100, which the plain text writes as level 2.
        game->setExperience(150);
        game->currency().purchased = 1234567;
        // E1 is the event that has a stored place, and S1 is the series holding it and E2.
        KyGameConfig::current().eventName = "E1";
        KyGameConfig::current().seriesName = "S1";
        career = static_cast<KyGameFontMacrosImpl*>(KyGameFontMacros::create());
        career->init();
        engine = static_cast<KyFontMacrosImpl*>(KyFontMacros::create());
        draw.addMacroHandler(career);
        draw.addMacroHandler(engine);
        for (int i = 0; i < kCareerMacroBenchTexts; ++i) {
            const std::string n = std::to_string(i);
            // Eight macros a text make 200 * 8 = 1600 expansions in one pass. The number in front
            // makes each text different from the others.
            withMacros.push_back("Racer " + n + ": level [[LEVEL]] next [[NEXT_LEVEL]] money [[CURRENCY]] xp " +
                                 "[[EXPERIENCE]] of [[EXPERIENCE_NEEDED]] stars [[EVENT_STARS]] series " +
                                 "[[SERIES_STARS]] accel [[ACCEL_PRICE]]");
            // The same labels with literal values, so there is no [[...]] token to replace and the
            // time left is that of going through the text.
            plain.push_back("Racer " + n + ": level 2 next 3 money 1,234,567 xp 150 of 100 stars *** series " +
                            "2/6* accel 270 and the wake foams behind");
        }
    }
    ~CareerMacroBenchScene() {
        // The drawer is a member and outlives this body, so it must let go of the handlers before
        // they are deleted below.
        draw.removeMacroHandler(engine);
        draw.removeMacroHandler(career);
        // The reverse of the order of creation, so each component goes before the ones made ahead
        // of it. The casts give the list one common element type.
        for (KySystemComponent* c : {static_cast<KySystemComponent*>(engine), static_cast<KySystemComponent*>(career),
                                     static_cast<KySystemComponent*>(game), static_cast<KySystemComponent*>(stats),
                                     static_cast<KySystemComponent*>(util), static_cast<KySystemComponent*>(storage),
                                     static_cast<KySystemComponent*>(events)}) {
            c->release();
            c->resetInstance();
            delete c;
        }
        KyGameConfig::current() = KyGameConfig();
    }
    // Seconds for expanding every text once.
    double expand(const std::vector<std::string>& texts) {
        const auto start = std::chrono::steady_clock::now();
        // DoNotOptimize keeps the compiler from dropping an expansion whose result is not used.
        for (const std::string& t : texts) benchmark::DoNotOptimize(KyFontText::expandMacros(t, draw.getMacroHandlers()));
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    KyEventManager* events = nullptr;
    KyStorageManager* storage = nullptr;
    KyGameUtil* util = nullptr;
    KyStatsManager* stats = nullptr;
    KyGameManager* game = nullptr;
    KyGameFontMacrosImpl* career = nullptr;
    KyFontMacrosImpl* engine = nullptr;
    KyFontDraw draw;
    std::vector<std::string> withMacros, plain;
};

void BM_CareerMacroTextAgainstPlain(benchmark::State& state) {
    CareerMacroBenchScene scene;
    double macros = 0.0, plain = 0.0;
    for (auto _ : state) {
        macros += scene.expand(scene.withMacros);
        plain += scene.expand(scene.plain);
    }
    // Both sums cover the same number of passes, so their ratio needs no division by the
    // iterations.
    state.counters["career_macros_over_plain"] = plain > 0.0 ? macros / plain : 0.0;
    // kAvgIterations divides by the iteration count, so the value is microseconds for a pass over
    // all 200 texts, not for one text.
    state.counters["career_macros_us"] = benchmark::Counter(macros * 1e6, benchmark::Counter::kAvgIterations);
    state.counters["plain_us"] = benchmark::Counter(plain * 1e6, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_CareerMacroTextAgainstPlain)->Unit(benchmark::kMicrosecond);
}  // namespace
