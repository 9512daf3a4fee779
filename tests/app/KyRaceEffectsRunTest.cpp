// The sample race's effects in headless runs of the real program: three laps
// keep every particle pool below its size and drop no draw for want of
// scratch pad, and a race whose content lacks an effect's shader, texture
// or particle system logs one line naming each and still races to the end.
#include "KyReadRest.h"
#include "KyProgramRun.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

namespace {
// The number of times `needle` occurs in `text`.
size_t effectsCount(const std::string& text, const std::string& needle) {
    size_t n = 0;
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + needle.size())) ++n;
    return n;
}

// Removes the first line of `path` holding `needle`; false when none does.
bool effectsDropLine(const fs::path& path, const std::string& needle) {
    std::ifstream in(path);
    std::string text = kyReadRest(in);
    const size_t at = text.find(needle);
    if (at == std::string::npos) return false;
    const size_t start = text.rfind('\n', at) + 1;
    const size_t end = text.find('\n', at);
    text.erase(start, end == std::string::npos ? std::string::npos : end - start + 1);
    std::ofstream(path, std::ios::trunc) << text;
    return true;
}

// Replaces the first `from` of `path` by `to`; false when there is none.
bool effectsReplace(const fs::path& path, const std::string& from, const std::string& to) {
    std::ifstream in(path);
    std::string text = kyReadRest(in);
    const size_t at = text.find(from);
    if (at == std::string::npos) return false;
    text.replace(at, from.size(), to);
    std::ofstream(path, std::ios::trunc) << text;
    return true;
}
}  // namespace

TEST(RaceEffectsRun, ThreeLapsStayBelowEveryPoolsSizeAndDropNoDraw) {
    const RunResult r = runOstrel("--Laps=3 --Races=1 --Autopilot=AI --fixed-step=0.0666667 --draw-every=10 "
                                  "--WindowSize=320x180 --frames 4000 --RootPath=" +
                                  std::string(KY_BINARY_DIR) + "/content");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    ASSERT_NE(r.output.find("race run: the race is over"), std::string::npos) << r.output;
    const size_t line = r.output.find("pools: ");
    ASSERT_NE(line, std::string::npos) << r.output;
    const std::string pools = r.output.substr(line, r.output.find('\n', line) - line);
    int used[5] = {}, size[5] = {};
    unsigned drops = 1;
    ASSERT_EQ(std::sscanf(pools.c_str(),
                          "pools: systems %d/%d, patterns %d/%d, processes %d/%d, particles %d/%d, entities %d/%d; "
                          "scratch pad drops %u",
                          &used[0], &size[0], &used[1], &size[1], &used[2], &size[2], &used[3], &size[3], &used[4],
                          &size[4], &drops),
              11)
        << pools;
    const char* names[] = {"systems", "patterns", "processes", "particles", "entities"};
    for (int i = 0; i < 5; ++i) {
        // The jetty's smoke, the boats' spray and the finish line's bursts
        // run all race long: every pool was drawn on.
        EXPECT_GT(used[i], 0) << names[i] << ": " << pools;
        EXPECT_LT(used[i], size[i]) << names[i] << ": " << pools;
    }
    EXPECT_EQ(drops, 0u) << pools;
}

TEST(RaceEffectsRun, AMissingEffectAssetIsOneLineNamingItAndTheRaceRunsWithoutIt) {
    char pattern[] = "/tmp/ky_effects_missing_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string root = pattern;
    fs::copy(std::string(KY_SOURCE_DIR) + "/data", root, fs::copy_options::recursive);
    const fs::path lists = fs::path(root) / "Data/AssetLists";
    // The lens water's drop shader, the glows' texture and the jetty's smoke.
    ASSERT_TRUE(effectsDropLine(lists / "Shaders.json", "\"PostProcess/LensWater/Droplet\""));
    ASSERT_TRUE(effectsDropLine(lists / "Textures.json", "\"Corona/Glow\""));
    ASSERT_TRUE(effectsReplace(fs::path(root) / "Data/Pfx/Generic.json", "\"JettySmoke\": {", "\"JettySmokeGone\": {"));

    const RunResult r = runOstrel("--Laps=1 --Races=1 --Autopilot=AI --fixed-step=0.0666667 --draw-every=15 "
                                  "--WindowSize=320x180 --GraphicsLevel=Ultra --frames 2000 --Sku=Full --RootPath=" + root);
    fs::remove_all(root);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("race run: the race is over"), std::string::npos) << r.output;
    const std::string missing[] = {"\"PostProcess/LensWater/Droplet\"", "\"Corona/Glow\"", "\"Level/JettySmoke\""};
    for (const std::string& name : missing) EXPECT_EQ(effectsCount(r.output, name), 1u) << name << "\n" << r.output;
}
