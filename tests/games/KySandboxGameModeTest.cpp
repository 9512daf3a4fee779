// The sandbox: its project file comes from the launch option and must be a
// readable file under the file root, its viewport and camera follow the
// display, and its space-bar reload is a development-only keyboard
// listener that this platform's keyboard never takes.
#include "KyContainerEntity.h"
#include "KyDebugCamera.h"
#include "KyEntityFactory.h"
#include "KyEntityRepository.h"
#include "KyFastContainerData.h"
#include "KyGameUtil.h"
#include "KyKeyboard.h"
#include "KyPosixFile.h"
#include "KyProject.h"
#include "KySandboxGameMode.h"
#include "KyScopedComponent.h"
#include "KyStartupParams.h"
#include "KyTickManager.h"
#include "KyViewportManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {
// A keyboard that is the instance while it lives.
struct SandboxKeyboard : KyKeyboard {
    SandboxKeyboard() { setInstance(this); }
    ~SandboxKeyboard() override { setInstance(nullptr); }
};

class SandboxGameModeTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/kysandboxXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = std::string(pattern) + "/";
        std::filesystem::create_directories(root + "Projects/Sandbox");
        std::ofstream(root + "Projects/Sandbox/Tiny.kyprj")
            << R"({"RootEntity": {"type": "KyContainerEntity", "data": {"ChildEntities": [)"
               R"({"type": "KyContainerEntity", "name": "Child", "data": {}}]}}})";
        // The text stops after the colon, so the file can be read but not parsed.
        std::ofstream(root + "Projects/Sandbox/Broken.kyprj") << R"({"RootEntity": )";
        std::ofstream(root + "Outside.kyprj") << R"({"RootEntity": {}})";
        file.create();
        // The file root is one level below the temporary directory. Outside.kyprj therefore exists
        // and can be reached with "..", yet lies outside the root, and project names are given
        // relative to Projects/.
        ASSERT_TRUE(file->init(root + "Projects/", ""));
        entities.create();
        entities->init();
        KyJsonContainer lines;
        // The database is an array with a single line naming the container entity, the one type
        // that the test projects use.
        lines.makeArray();
        lines[0].putValue("KyContainerEntity");
        const KyFastContainerData baked(lines);
        entities->addDatabaseLines(baked.getRoot());
        entities->registerType<KyContainerEntity>();
        repository.create()->init();
        ticks.create()->init();
        viewports.create();
        // A fixed aspect keeps the camera checks independent of the machine's display; TearDown
        // sets the override back to 0.
        KyGameUtil::setDisplayAspectOverride(16.0f / 9.0f);
    }
    void TearDown() override {
        KyGameUtil::setDisplayAspectOverride(0.0f);
        // The launch options are shared by the whole process, so they are emptied to keep a
        // project name from reaching the next test.
        KyLaunchOptions::current() = KyLaunchOptions();
        viewports.reset();
        ticks.reset();
        repository.reset();
        entities.reset();
        file.reset();
        std::filesystem::remove_all(root);
    }

    std::string root;
    KyScopedComponent<KyPosixFile> file;
    KyScopedComponent<KyEntityFactory> entities;
    KyScopedComponent<KyEntityRepository> repository;
    KyScopedComponent<KyTickManager> ticks;
    KyScopedComponent<KyViewportManager> viewports;
};
}  // namespace

TEST_F(SandboxGameModeTest, EnterFailsWithoutAReadableProjectFileUnderTheFileRoot) {
    // The doubled slash names the same file on disk as the accepted "Sandbox/Tiny.kyprj", so that
    // entry is refused for its spelling. "Sandbox/../../Outside.kyprj" climbs from Sandbox through
    // Projects to the temporary directory, where the file does exist.
    const char* const refused[] = {
        nullptr,                         // no launch option
        "",
        "Sandbox/Missing.kyprj",
        "Sandbox/Broken.kyprj",          // not JSON
        "../Outside.kyprj",              // a real file, outside the root
        "Sandbox/../../Outside.kyprj",
        "/etc/passwd",
        "Sandbox//Tiny.kyprj",
        "Sandbox\\Tiny.kyprj",
    };
    for (const char* name : refused) {
        SCOPED_TRACE(name ? name : "(none)");
        // Cleared on each pass so that the null entry really runs with no option set, which is a
        // different case from an empty one.
        KyLaunchOptions::current() = KyLaunchOptions();
        if (name) KyLaunchOptions::current().set(KySandboxGameMode::kProjectOption, name);
        KySandboxGameMode mode;
        EXPECT_FALSE(mode.enter());
        // A refused enter must leave no project behind on the mode.
        EXPECT_EQ(mode.getProject(), nullptr);
    }
    EXPECT_FALSE(repository->hasProject("Outside"));
}

TEST_F(SandboxGameModeTest, TheProjectRunsInOneViewportUnderTheDebugCamera) {
    KyLaunchOptions::current().set(KySandboxGameMode::kProjectOption, "Sandbox/Tiny.kyprj");
    {
        // The inner scope destroys the mode before the last tick of the test, while the tick
        // manager lives on.
        KySandboxGameMode mode;
        ASSERT_TRUE(mode.enter());
        ASSERT_NE(mode.getProject(), nullptr);
        // The repository knows the project by its file name without folder or extension.
        EXPECT_TRUE(repository->hasProject("Tiny")) << "initialised";
        EXPECT_EQ(viewports->getViewportCount(), 1);
        const KyDebugCamera& camera = KySandboxGameMode::getCamera();
        EXPECT_FLOAT_EQ(camera.getAspect(), 16.0f / 9.0f);
        EXPECT_FLOAT_EQ(camera.getNear(), 0.5f);
        EXPECT_FLOAT_EQ(camera.getFar(), 500.0f);
        // The screen camera is read after this tick because the tick is what passes the mode's
        // camera to the viewports.
        ticks->tick();  // "Viewports" hands the camera on
        const KyCamera& screen = viewports->getScreenCamera();
        EXPECT_FLOAT_EQ(screen.getNear(), 0.5f);
        EXPECT_FLOAT_EQ(screen.getFar(), 500.0f);
        EXPECT_FLOAT_EQ(screen.getAspect(), 16.0f / 9.0f);
        EXPECT_EQ(viewports->getViewport(0).camera.getEye().x, camera.getEye().x);
        // An empty answer means stay in this mode; a name would ask for a change to that mode.
        EXPECT_EQ(mode.tick(0.1f), "");
        mode.exit();
        // Exit alone drops the project and the viewport, while the mode object still exists.
        EXPECT_FALSE(repository->hasProject("Tiny"));
        EXPECT_EQ(viewports->getViewportCount(), 0);
    }
    ticks->tick();  // the destructor removed its tick: nothing reaches the gone mode
}

TEST_F(SandboxGameModeTest, SpaceAsksForNothingBecauseTheReloadListenerIsDevelopmentOnly) {
    SandboxKeyboard keyboard;
    // The test works with raw key codes, so this pins 39 to the space bar before relying on it.
    ASSERT_STREQ(KyKeyboard::getKeyName(39), "SPACE");
    KySandboxGameMode mode;
    EXPECT_FALSE(keyboard.hasCallback(&mode));
    // Press and release are both delivered through the keyboard, and the tick below still asks for
    // nothing because the mode isn't among its callbacks.
    keyboard.deliverKeyPressed(39);
    keyboard.deliverKeyReleased(39);
    EXPECT_EQ(mode.tick(0.1f), "");
    // Where such a listener is delivered, the space bar reloads the sandbox.
    mode.onKeyPressed(38);
    // The neighbouring code 38 is ignored, so the reload answers to the space bar and not to any
    // key.
    EXPECT_EQ(mode.tick(0.1f), "");
    // Calling the handler directly bypasses the keyboard. The request is held until the next tick,
    // which returns the mode to enter.
    mode.onKeyPressed(39);
    EXPECT_EQ(mode.tick(0.1f), "Sandbox");
}
