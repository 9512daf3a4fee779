// The program on the unpackaged sample content: the first run bakes what it
// loads into the baked-asset cache, the next run reads the cache without
// writing it, and a changed source file rewrites that asset's file alone.
#include "KyProgramRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace fs = std::filesystem;

namespace {

// Every cache file under the root with its modification time.
std::map<std::string, fs::file_time_type> cacheFiles(const std::string& root) {
    std::map<std::string, fs::file_time_type> files;
    const fs::path base = fs::path(root) / "BakedAssets";
    if (!fs::exists(base)) return files;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(base))
        if (e.is_regular_file()) files[fs::relative(e.path(), base).string()] = e.last_write_time();
    return files;
}

// Moves every cache file's time an hour back, so that a rewrite shows.
void ageCacheFiles(const std::string& root) {
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(fs::path(root) / "BakedAssets"))
        if (e.is_regular_file()) fs::last_write_time(e.path(), e.last_write_time() - std::chrono::hours(1));
}

}  // namespace

TEST(BakedAssetRun, FirstRunBakesSecondReadsAndAChangedSourceRebakesOnlyItsAsset) {
    char pattern[] = "/tmp/kybakedrunXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string root = pattern;
    fs::copy(std::string(KY_SOURCE_DIR) + "/data", root, fs::copy_options::recursive);
    const std::string args = "--frames 3 --Sku=Full --RootPath=" + root;
    const std::string config = "Steam/Full/KyDBAsset/cc4547299932d61";

    RunResult r = runOstrel(args);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const auto baked = cacheFiles(root);
    ASSERT_TRUE(baked.count(config)) << "ConfigDB is read at start-up";
    ageCacheFiles(root);
    const auto aged = cacheFiles(root);

    r = runOstrel(args);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(cacheFiles(root), aged) << "nothing is baked again";

    // Appending a space changes the file's bytes but not its meaning.
    std::ofstream(root + "/Data/DBs/ConfigDB.json", std::ios::app) << " ";
    r = runOstrel(args);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const auto after = cacheFiles(root);
    ASSERT_EQ(after.size(), aged.size());
    for (const auto& [path, time] : after) {
        if (path == config)
            EXPECT_GT(time, aged.at(path)) << path << " is baked again";
        else
            EXPECT_EQ(time, aged.at(path)) << path << " is left alone";
    }
    fs::remove_all(root);
}
