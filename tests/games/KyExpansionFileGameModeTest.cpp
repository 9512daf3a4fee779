// The run's first mode: with the expansion package there it hands over at
// its first tick; without, it shows the download screen with the
// percentage macro until the service reports the package ready (then the
// title sequence, or the launch option's mode) or lost ("Shutdown"), and it
// leaves the screen black either way.
#include "KyAssetFactory.h"
#include "KyEntityFactory.h"
#include "KyEventManager.h"
#include "KyExpansionFileGameMode.h"
#include "KyFadeManager.h"
#include "KyFakeSys.h"
#include "KyFontMacros.h"
#include "KyGameContentRoot.h"
#include "KyPosixFile.h"
#include "KyProjectManager.h"
#include "KyScopedComponent.h"
#include "KyStartupParams.h"
#include "KySystemComponent.h"
#include "KyTickManager.h"
#include "KyUITestEntityTypes.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {
// An expansion service whose package is there or not, as the test says.
class ExpansionModeFakeService final : public KySystemComponentT<ExpansionModeFakeService, KyExpansionFileManager> {
public:
    // The name under which this fake is known as a component, separate from that of the service
    // class it stands on.
    static constexpr const char* kComponentName = "ExpansionModeFakeService";
    void resetInstance() override {
        KySystemComponentT<ExpansionModeFakeService, KyExpansionFileManager>::resetInstance();
        clearInstance();
    }
    // Reads the flag at the time of the call, so a test has to set ready before enter() to get the
    // path without a download.
    bool isReady() override { return ready; }
    // Starts nothing and just counts, so progress and outcome come from the test alone and the
    // count shows whether a download was asked for.
    void startPlatform() override { ++starts; }
    // Gives the test a public way to reportProgress(), which is how a fraction reaches the
    // listening mode.
    void progress(float fraction) { reportProgress(fraction); }

    bool ready = false;
    int starts = 0;
};

// A content root with one project, a bare screen entity. The asset list ties the name
// "Screens/Downloading" to its file, and the folder is made before the file is written into it.
struct ExpansionContent : KyGameContentRoot {
    ExpansionContent() : KyGameContentRoot("kyexpansion", {"EntityFactoryDB"}, {}) {
        std::filesystem::create_directories(root + "Projects/Screens");
        write("Projects/Screens/Downloading.kyprj", R"({"RootEntity": {"type": "KyUIScreenEntity"}})");
        write("Data/AssetLists/Projects.json",
              R"({"Screens/Downloading": {"File": "Projects/Screens/Downloading.kyprj"}})");
    }
};
}  // namespace

TEST(ExpansionFilePercent, TheFractionIsRoundedHalfAwayFromZero) {
    const std::pair<float, const char*> cases[] = {{0.0f, "0"},   {0.456f, "46"}, {0.5f, "50"},
                                                   {0.999f, "100"}, {1.0f, "100"}, {0.004f, "0"}};
    for (const auto& [fraction, text] : cases) EXPECT_EQ(KyExpansionFileGameMode::percentText(fraction), text) << fraction;
}

class ExpansionFileModeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Without a content folder nothing below can load, so the set-up stops before the first
        // component is created.
        ASSERT_FALSE(content.root.empty());
        file.create()->init(content.root, "");
        ticks.create()->init();
        events.create();
        factory.create();
        ASSERT_TRUE(factory->init(&registerGameDataAssetTypes, "Steam"));
        entities.create();
        entities->init();
        registerUITestEntityTypes(*entities);
        macros.create()->init();
        fade.create()->init();
        projects.create()->init();
        expansion.create();
    }
    // The launch options are shared by the whole process, so the "Sandbox" set by one test must
    // not reach the next.
    void TearDown() override { KyLaunchOptions::current() = KyLaunchOptions(); }
    std::string macro() const { return macros->getMacro("DOWNLOAD_PERCENT"); }

    KyFakeSys sys;
    // Declared ahead of the components that read from it, so it is destroyed after them.
    ExpansionContent content;
    KyScopedComponent<KyPosixFile> file;
    KyScopedComponent<KyTickManager> ticks;
    KyScopedComponent<KyEventManager> events;
    KyScopedComponent<KyAssetFactory> factory;
    KyScopedComponent<KyEntityFactory> entities;
    KyScopedComponent<KyFontMacros> macros;
    KyScopedComponent<KyFadeManager> fade;
    KyScopedComponent<KyProjectManager> projects;
    KyScopedComponent<ExpansionModeFakeService> expansion;
};

TEST_F(ExpansionFileModeTest, APackageAlreadyThereHandsOverAtOnceToTheTitlesOrTheLaunchOptionsMode) {
    expansion->ready = true;
    // The cast gives both list entries the type const char*; a bare nullptr beside a string
    // literal would leave the loop's type undeducible. The null entry stands for a start without
    // the option.
    for (const char* option : {static_cast<const char*>(nullptr), "Sandbox"}) {
        KyLaunchOptions::current() = KyLaunchOptions();
        if (option) KyLaunchOptions::current().set("GameMode", option);
        KyExpansionFileGameMode mode;
        ASSERT_TRUE(mode.enter());
        EXPECT_EQ(mode.getState(), KyExpansionFileGameMode::kReady);
        // With the package there, enter() goes straight to kReady and does not load the download
        // screen.
        EXPECT_FALSE(mode.getScreen().isLoaded());
        EXPECT_EQ(mode.tick(0.1f), option ? option : "TitleSequence");
        mode.exit();
        EXPECT_FLOAT_EQ(fade->getAmount(), 1.0f) << "black for the next mode";
    }
    // Neither turn of the loop asked the service to start a download.
    EXPECT_EQ(expansion->starts, 0);
}

TEST_F(ExpansionFileModeTest, ADownloadShowsItsPercentageUntilReadyOrFailed) {
    // Both outcomes run on the same components, so the second turn starts with the black fade and
    // the "100" left by the first. The checks after enter() therefore also show that it clears
    // both.
    for (const bool succeeds : {true, false}) {
        KyExpansionFileGameMode mode;
        ASSERT_TRUE(mode.enter());
        EXPECT_EQ(mode.getState(), KyExpansionFileGameMode::kDownloading);
        EXPECT_TRUE(mode.getScreen().isLoaded());
        EXPECT_EQ(fade->getAmount(), 0.0f) << "the download screen shows at once";
        EXPECT_EQ(expansion->getListener(), &mode);
        EXPECT_EQ(macro(), "0");
        // An empty name means that the mode stays; a name asks for the change to that mode.
        EXPECT_EQ(mode.tick(0.1f), "");
        expansion->progress(0.999f);
        EXPECT_EQ(macro(), "100");
        // The text already reads "100", yet the mode waits: the service's answer ends the
        // download, not the percentage.
        EXPECT_EQ(mode.tick(0.1f), "");
        if (succeeds)
            expansion->getListener()->onReady();
        else
            expansion->finish("ExpansionFail_Network");  // no box to show: failed at once
        // The answer arrives between ticks and is handed on as the next mode's name by the tick
        // after it.
        EXPECT_EQ(mode.tick(0.1f), succeeds ? "TitleSequence" : "Shutdown");
        mode.exit();
        EXPECT_FALSE(mode.getScreen().isLoaded());
        EXPECT_FLOAT_EQ(fade->getAmount(), 1.0f);
    }
    // A mode gone before the answer is not called back.
    {
        // Left without exit(), so it has to be the destructor that takes the mode off the service.
        // Otherwise the service would keep a pointer to a destroyed object.
        KyExpansionFileGameMode mode;
        ASSERT_TRUE(mode.enter());
    }
    EXPECT_EQ(expansion->getListener(), nullptr);
}
