// The program's start-up opens the content package through the asset
// factory, and shutdown leaves no asset alive.
#include "KyAssetFactory.h"
#include "KyConfigManager.h"
#include "KyDBAsset.h"
#include "KyGameApp.h"
#include "KyProgramRun.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

const std::string kContent = std::string(KY_BINARY_DIR) + "/content";

int g_liveDB = 0;

class CountedDBAsset final : public KyDBAsset {
public:
    CountedDBAsset() { ++g_liveDB; }
    ~CountedDBAsset() override { --g_liveDB; }
    static KyAsset* create() { return new CountedDBAsset(); }
};

// The start-up hook: database assets are counted while the program runs.
void countDBAssets() {
    KyAssetFactory::instance()->registerType("KyDBAsset", &CountedDBAsset::create, &KyDBAsset::schema,
                                             &KyGenericDataAsset::bake, KyDBAsset::kVersion, true);
}

}  // namespace

TEST(AssetStartup, ComponentsOpenTheContentPackageAndShutdownReleasesEveryAsset) {
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();  // the device takes a hidden window
    KyStartupParams params;
    params.rootPath = kContent;
    params.assetInitCallback = &countDBAssets;
    ASSERT_TRUE(initSystemComponents(params, KyLaunchOptions()));
    KyAssetFactory* factory = KyAssetFactory::instance();
    ASSERT_NE(factory, nullptr);
    EXPECT_TRUE(factory->isPackaged());
    EXPECT_EQ(factory->getSku(), "Full");
    EXPECT_FALSE(factory->testAssetRule("Mobile Sku"));
    // The content root holds no loose ConfigDB.json: the settings come from the package.
    float min = 0, max = 0, step = 0;
    EXPECT_TRUE(KyConfigManager::instance()->getFloatRange("Composer/DisplayScale", min, max, step));
    EXPECT_EQ(min, 0.5f);

    KyDBAsset* config = factory->createAsset<KyDBAsset>("ConfigDB");
    ASSERT_NE(config, nullptr);
    EXPECT_GT(config->getData()["Parameters"].size(), 0);
    factory->createPermanentAsset("KyDBAsset", "ConfigDB");
    factory->preloadAsset("KyDBAsset", "ConfigDB");
    EXPECT_EQ(config->getRefCount(), 3);
    // ConfigDB, "ExplosionDB" and "FontDB", which the explosion manager and
    // the font database hold for the run, the game utilities' thirteen
    // databases, "TipDB", and "PopupDB" and "PageLayoutDB", which the pop-up
    // manager and the snap-view screen's help page hold.
    EXPECT_EQ(g_liveDB, 19);

    releaseSystemComponents();
    EXPECT_EQ(KyAssetFactory::instance(), nullptr);
    EXPECT_EQ(g_liveDB, 0);
    SDL_Quit();
}

TEST(AssetStartup, ProgramRunsOnTheContentRootAndWithoutOne) {
    for (const std::string& args : {"--frames 3 --RootPath=" + kContent, std::string("--frames 3")}) {
        const RunResult r = runOstrel(args);
        EXPECT_EQ(r.exitCode, 0) << args << "\n" << r.output;
    }
}

TEST(AssetStartup, UnreadableGameDescriptionEndsStartUp) {
    char pattern[] = "/tmp/kyassetstartupXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string root = pattern;
    std::ofstream(root + "/GameInfo.json") << "{\"MetaData\": ";
    const RunResult r = runOstrel("--frames 3 --RootPath=" + root);
    std::filesystem::remove_all(root);
    EXPECT_EQ(r.exitCode, 255) << r.output;
    EXPECT_NE(r.output.find("KyAssetFactory: cannot read"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("Error: Unable to init game.\n"), std::string::npos) << r.output;
}
