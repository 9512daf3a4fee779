// Parses the same JSON documents with our reader and with nlohmann::json (the
// baseline, header-only, used only here) in one run, and times member lookup
// in the JSON container against the baked fast container. After the run the
// ratios baseline / ours are printed, for warm parses (many iterations, the
// allocator and node pool primed) and for cold ones (the first parse of a
// fresh process, which is what loading a file once at start-up costs).
#include "KyFastContainer.h"
#include "KyFastContainerData.h"
#include "KyJsonContainer.h"
#include "KyJsonReader.h"

#include <benchmark/benchmark.h>

#if __has_include(<nlohmann/json.hpp>)
#include <nlohmann/json.hpp>
#define KY_HAVE_BASELINE 1
#endif

#include <chrono>
#include <cstdio>
#include <map>
#include <sys/wait.h>
#include <unistd.h>
#include <string>
#include <vector>

namespace {

// A project file: a root container entity with many child entities, each with
// properties, a transform and a script component, about 1 MB in all.
const std::string& projectText() {
    static const std::string text = [] {
        std::string t = "{\n\t\"RootEntity\" : {\n\t\t\"type\" : \"KyContainerEntity\", \"name\" : \"Root\",\n"
                        "\t\t\"data\" : { \"ChildEntities\" : [\n";
        char buf[1024];
        for (int i = 0; t.size() < 1000000; ++i) {
            std::snprintf(buf, sizeof(buf),
                          "%s\t\t\t{ \"type\" : \"KyTransformEntity\", \"name\" : \"Buoy%d\", \"data\" : {\n"
                          "\t\t\t\t\"Properties\" : { \"Initially Active\" : %s, \"Speed\" : %d.%d, \"Count\" : %d,"
                          " \"Label\" : \"Marker \\\"%d\\\"\" },\n"
                          "\t\t\t\t\"Components\" : { \"KyTransformComponent\" : { \"Properties\" : {\n"
                          "\t\t\t\t\t\"Position\" : { \"X\" : %d.25, \"Y\" : -%d.5, \"Z\" : 0.125 },\n"
                          "\t\t\t\t\t\"Rotation\" : { \"X\" : 0.0, \"Y\" : 0.0, \"Z\" : %d.75 } } },\n"
                          "\t\t\t\t\t\"KyScriptComponent\" : { \"Plugs\" : { \"Out\" : { \"Connections\" : [\n"
                          "\t\t\t\t\t\t{ \"EntityName\" : \"Root/Buoy%d\", \"PlugName\" : \"In\" } ] } },\n"
                          "\t\t\t\t\t\t\"Position\" : [%d, %d] } } } }",
                          i ? ",\n" : "", i, i % 2 ? "true" : "false", i % 90, i % 10, i, i, i % 500, i % 300,
                          i % 360, i + 1, i * 10, i * 20);
            t += buf;
        }
        t += "\n\t\t] }\n\t}\n}\n";
        return t;
    }();
    return text;
}

// A small settings document, as the configuration database holds.
const std::string& settingsText() {
    static const std::string text =
        "{ \"Parameters\" : [\n"
        "  { \"Name\" : \"Water/Detail\", \"Type\" : \"Float\", \"Default\" : 1.0, \"Min\" : 0.0, \"Max\" : 1.0, \"Step\" : 0.25 },\n"
        "  { \"Name\" : \"Gfx/FlipInterval\", \"Type\" : \"Int\", \"Default\" : 1, \"Min\" : 0, \"Max\" : 4, \"Step\" : 1 },\n"
        "  { \"Name\" : \"Effects/HBAO\", \"Type\" : \"Bool\", \"Default\" : true },\n"
        "  { \"Name\" : \"Audio/Volume\", \"Type\" : \"Float\", \"Default\" : 0.8, \"Min\" : 0.0, \"Max\" : 1.0, \"Step\" : 0.1 },\n"
        "  { \"Name\" : \"Input/Invert\", \"Type\" : \"Bool\", \"Default\" : false }\n"
        "], \"Devices\" : { \"Low\" : { \"Effects/HBAO\" : false, \"Water/Detail\" : 0.5 } } }\n";
    return text;
}

void parseOurs(benchmark::State& state, const std::string& text) {
    KyJsonReader reader;
    for (auto _ : state) {
        KyJsonContainer doc;
        if (!reader.loadFromString(doc, text)) state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(doc);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

#ifdef KY_HAVE_BASELINE
void parseBaseline(benchmark::State& state, const std::string& text) {
    for (auto _ : state) {
        nlohmann::json doc = nlohmann::json::parse(text);
        benchmark::DoNotOptimize(doc);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
#endif

// Member names looked up in one object of 64 members.
struct LookupData {
    KyJsonContainer json;
    std::vector<std::string> names;
    KyFastContainerData* baked = nullptr;
    LookupData() {
        for (int i = 0; i < 64; ++i) {
            names.push_back("Member Name " + std::to_string(i));
            json[names.back()].putValue(i);
        }
        baked = new KyFastContainerData(json);
    }
};

const LookupData& lookupData() {
    static const LookupData data;
    return data;
}

void BM_LookupJsonContainer(benchmark::State& state) {
    const LookupData& d = lookupData();
    for (auto _ : state)
        for (const std::string& name : d.names) benchmark::DoNotOptimize(d.json[name.c_str()].asInt());
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(d.names.size()));
}

void BM_LookupFastContainer(benchmark::State& state) {
    const LookupData& d = lookupData();
    const KyFastContainer root = d.baked->getRoot();
    for (auto _ : state) {
        for (const std::string& name : d.names) {
            int v = 0;
            root[name.c_str()].getValue(v);
            benchmark::DoNotOptimize(v);
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(d.names.size()));
}

// Keeps each benchmark's fastest repetition (the least disturbed by other
// load on the machine) to print the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            // Single repetitions, or the medians when only aggregates are reported.
            if (r.run_type != Run::RT_Iteration && r.aggregate_name != "median") continue;
            std::string name = r.benchmark_name();
            const size_t repeats = name.find("/repeats:");
            if (repeats != std::string::npos) name.resize(repeats);
            const double t = r.GetAdjustedRealTime();
            auto it = times.find(name);
            if (it == times.end() || t < it->second) times[name] = t;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void printRatio(const char* what, const std::string& baseline, const std::string& ours) const {
        auto b = times.find(baseline), o = times.find(ours);
        if (b == times.end() || o == times.end() || o->second <= 0) return;
        std::printf("%-40s %6.2fx\n", what, b->second / o->second);
    }
    std::map<std::string, double> times;
};

// The first parse of `text` in a new process, in seconds: each sample runs in
// a forked child, so nothing is pooled or cached from earlier parses. The
// fastest of `samples` children is kept; negative when a child failed.
template <typename Parse>
double coldParseSeconds(const std::string& text, Parse parse, int samples = 7) {
    double best = -1.0;
    for (int i = 0; i < samples; ++i) {
        int fds[2];
        if (pipe(fds) != 0) return -1.0;
        const pid_t child = fork();
        if (child == 0) {
            close(fds[0]);
            const auto start = std::chrono::steady_clock::now();
            const bool ok = parse(text);
            const double seconds =
                ok ? std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() : -1.0;
            ssize_t written = write(fds[1], &seconds, sizeof(seconds));
            _exit(written == sizeof(seconds) ? 0 : 1);
        }
        close(fds[1]);
        double seconds = -1.0;
        const bool got = child > 0 && read(fds[0], &seconds, sizeof(seconds)) == ssize_t(sizeof(seconds));
        close(fds[0]);
        if (child > 0) waitpid(child, nullptr, 0);
        if (!got || seconds < 0) return -1.0;
        if (best < 0 || seconds < best) best = seconds;
    }
    return best;
}

void printColdParse(const char* what, const std::string& text) {
    const double ours = coldParseSeconds(text, [](const std::string& t) {
        KyJsonReader reader;
        KyJsonContainer doc;
        return reader.loadFromString(doc, t);
    });
    std::printf("cold parse %-29s ours %8.3f ms", what, ours * 1e3);
#ifdef KY_HAVE_BASELINE
    const double baseline = coldParseSeconds(text, [](const std::string& t) {
        nlohmann::json doc = nlohmann::json::parse(t, nullptr, false);
        return !doc.is_discarded();
    });
    std::printf("   nlohmann %8.3f ms   %6.2fx", baseline * 1e3, ours > 0 ? baseline / ours : 0.0);
#endif
    std::printf("\n");
}

}  // namespace

BENCHMARK_CAPTURE(parseOurs, Project1MB, projectText())->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK_CAPTURE(parseOurs, Settings, settingsText())->Repetitions(5);
#ifdef KY_HAVE_BASELINE
BENCHMARK_CAPTURE(parseBaseline, Project1MB, projectText())->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK_CAPTURE(parseBaseline, Settings, settingsText())->Repetitions(5);
#endif
BENCHMARK(BM_LookupJsonContainer)->Repetitions(5);
BENCHMARK(BM_LookupFastContainer)->Repetitions(5);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nSpeed-up (baseline time / our time, fastest of each):\n");
    reporter.printRatio("parse 1 MB project, nlohmann / ours", "parseBaseline/Project1MB", "parseOurs/Project1MB");
    reporter.printRatio("parse settings, nlohmann / ours", "parseBaseline/Settings", "parseOurs/Settings");
    reporter.printRatio("lookup, JSON container / baked", "BM_LookupJsonContainer", "BM_LookupFastContainer");
    std::printf("\nFirst parse of a fresh process (fastest of 7; nlohmann / ours):\n");
    printColdParse("1 MB project", projectText());
    printColdParse("settings", settingsText());
    benchmark::Shutdown();
    return 0;
}
