// The toast manager over toast screens made by the tests: the order and
// timing of queued toasts on the real frame step, the macros and the
// project's life per toast, registration by name and refused toasts.
#include "KyAssetFactory.h"
#include "KyFontMacros.h"
#include "KyFrameManagers.h"
#include "KyPauseRequest.h"
#include "KyPosixFile.h"
#include "KyProject.h"
#include "KyProjectAsset.h"
#include "KyScopedComponent.h"
#include "KyToast.h"
#include "KyToastManager.h"
#include "KyUIScreenEntity.h"
#include "KyUITestEntityTypes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {
// Steps that add up exactly: transition in 0.5 s = 4 ticks, 3 s = 24 ticks,
// out 0.25 s = 2 ticks.
constexpr float kToastStep = 0.125f;

// Builds the project text of a screen with a single child, a transition entity that hides 100
// above its place. Tests tell two screens apart by the child's name and follow the slide through
// its y. The name goes into the JSON as it stands, so it must need no escaping.
std::string toastScreen(const char* panelName) {
    return std::string(R"({"RootEntity": {"type": "KyUIScreenEntity", "data": {"ChildEntities": [
        {"type": "KyTransitionEntity", "name": ")") +
           panelName + R"(", "data": {"Components": {"KyTransitionComponent": {"Properties": {
            "Transition": "Offset", "HiddenOffset": {"X": 0, "Y": -100},
            "Duration In": 0.5, "Duration Out": 0.25}}}}}]}}})";
}

// Handed to the factory's init, so that the screens listed in Projects.json can be loaded as
// project assets.
void registerToastTestTypes() {
    KyAssetFactory::instance()->registerType("KyProjectAsset", &KyProjectAsset::create, &KyProjectAsset::schema,
                                             &KyProjectAsset::bake, KyProjectAsset::kVersion, true);
}

// Counts what happens to it; its type is chosen per test.
struct ToastTestLog {
    // The counts live outside the toast because the manager deletes it; they must still be
    // readable afterwards.
    int shown = 0, hidden = 0, deleted = 0;
    // The text macro as each onShow found it, in showing order. It shows that the macro is set
    // before the toast is told that it is on.
    std::vector<std::string> macroAtShow;
};

class TestToast : public KyToast {
public:
    // The toast itself never uses an image here: the empty second argument leaves only the text to
    // follow.
    TestToast(ToastTestLog& log, std::string type, std::string text) : KyToast(std::move(text), ""), m_log(log),
                                                                        m_type(std::move(type)) {}
    ~TestToast() override { ++m_log.deleted; }
    // The pointer leads into m_type and is good only as long as the toast lives.
    const char* getType() const override { return m_type.c_str(); }
    void onShow() override {
        ++m_log.shown;
        // Read at this moment and not after the run, because the next toast puts its own text into
        // the same macro.
        m_log.macroAtShow.push_back(KyFontMacros::instance()->getMacro(KyToastManager::kTextMacro));
    }
    void onHide() override { ++m_log.hidden; }

private:
    // Written even from the destructor, so the log must outlive the toast. TearDown resets the
    // manager while the fixture's members still stand.
    ToastTestLog& m_log;
    std::string m_type;
};

class ToastManagerTest : public ::testing::Test {
protected:
    // Builds a small project tree on disk, then brings the components up in the order of their
    // needs: the file system with its root, the asset factory that reads through it, the entity
    // types, the macros and last the manager.
    void SetUp() override {
        namespace fs = std::filesystem;
        // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not
        // a pointer to a literal.
        char pattern[] = "/tmp/kytoastsXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        // The closing slash matters: the paths below are made by plain concatenation.
        root = std::string(pattern) + "/";
        fs::create_directories(root + "Projects");
        fs::create_directories(root + "Data/AssetLists");
        fs::create_directories(root + "Data/DBs");
        fs::copy_file(fs::path(KY_SOURCE_DIR) / "data/Data/DBs/EntityFactoryDB.json", root + "Data/DBs/EntityFactoryDB.json");
        // Each stream is a temporary that closes at the end of its statement, so the files are
        // complete before the factory reads them.
        std::ofstream(root + "Data/AssetLists/DBs.json")
            << R"({"EntityFactoryDB": {"File": "Data/DBs/EntityFactoryDB.json"}})";
        std::ofstream(root + "Projects/Toast.kyprj") << toastScreen("Panel");
        std::ofstream(root + "Projects/OtherToast.kyprj") << toastScreen("OtherPanel");
        // Loads as a project, but its root is a plain container: the case of a type with a project
        // and no screen.
        std::ofstream(root + "Projects/NotAScreen.kyprj") << R"({"RootEntity": {"type": "KyContainerEntity", "data": {}}})";
        std::ofstream(root + "GameInfo.json") << R"({"Package": {"Assets": "Data/AssetLists/Assets.json"}})";
        std::ofstream(root + "Data/AssetLists/Assets.json") << R"({"KyProjectAsset": "Data/AssetLists/Projects.json", "KyDBAsset": "Data/AssetLists/DBs.json"})";
        std::ofstream(root + "Data/AssetLists/Projects.json")
            << R"({"Screens/Toast": {"File": "Projects/Toast.kyprj"},
                  "Screens/OtherToast": {"File": "Projects/OtherToast.kyprj"},
                  "Screens/NotAScreen": {"File": "Projects/NotAScreen.kyprj"}})";
        frames.tm->setMaxStep(1.0f);
        frames.tm->setFixedStep(kToastStep);
        file.create()->init(root, "");
        factory.create();
        ASSERT_TRUE(factory->init(&registerToastTestTypes, "Full"));
        entities.create()->init();
        registerUITestEntityTypes(*entities);
        macros.create()->init();
        toasts.create();
        ASSERT_TRUE(toasts->init());
        // The name is what TestToast returns from getType; showToast finds the screen by it.
        toasts->registerToastType("Toast", "Screens/Toast");
    }
    void TearDown() override {
        // Undone in the reverse order of SetUp, with the directory last. One test has reset the
        // manager already, and the second reset then has nothing to do.
        toasts.reset();
        macros.reset();
        entities.reset();
        factory.reset();
        file.reset();
        std::filesystem::remove_all(root);
    }

    // The active toast's text and state after each of `n` frames ("-" when
    // none is on).
    std::vector<std::pair<std::string, uint32_t>> run(int n) {
        std::vector<std::pair<std::string, uint32_t>> seen;
        for (int i = 0; i < n; ++i) {
            frames.tm->tick();
            // Asked again after each tick, since the manager may have deleted the toast of the
            // frame before. The pair below keeps a copy of the text for the same reason.
            const KyToast* active = toasts->getActiveToast();
            // kStart is 0 as well, so the text and not the state tells a toast that has just come
            // on from no toast.
            seen.emplace_back(active ? active->text : "-", active ? active->state : 0u);
        }
        return seen;
    }
    // The frames of one toast with the screen above: on (state 0), its
    // transition-in (4 frames), `showingFrames` showing (24 make 3 s), the
    // frame its time is up, out, and gone in the frame that ends it.
    static void expectOneToast(std::vector<std::pair<std::string, uint32_t>>& out, const std::string& text,
                               int showingFrames = 24) {
        // One toast fills 1 + 4 + 24 + 2 + 1 = 32 frames by default. The closing "-" is also the
        // one free frame before the next toast.
        out.emplace_back(text, KyToast::kStart);
        // The first of the four only begins the slide. Three steps follow, and the fourth, which
        // completes the 0.5 s, already reads as showing.
        for (int i = 0; i < 4; ++i) out.emplace_back(text, KyToast::kTransitionIn);
        for (int i = 0; i < showingFrames; ++i) out.emplace_back(text, KyToast::kShowing);
        for (int i = 0; i < 2; ++i) out.emplace_back(text, KyToast::kTransitionOut);
        out.emplace_back("-", 0u);
    }
    float panelY(const char* name = "Panel") const {
        const KyToastManager::KyToastType& type = toasts->getTypes().at("Toast");
        const KyEntity* panel = type.screen->findChild(name);
        // The -1 for a missing child can't be taken for a stop of the slide, which moves by 25 on
        // the way in and by 50 on the way out.
        return panel ? panel->getTransform()->getLocalPosition().y : -1.0f;
    }

    // Declared first and so destroyed last, after the components that run on its time manager.
    KyFrameManagers frames;
    std::string root;
    KyScopedComponent<KyPosixFile> file;
    KyScopedComponent<KyAssetFactory> factory;
    KyScopedComponent<KyEntityFactory> entities;
    KyScopedComponent<KyFontMacros> macros;
    KyScopedComponent<KyToastManager> toasts;
    ToastTestLog log;
};
}  // namespace

TEST_F(ToastManagerTest, TwoToastsQueuedInOneFrameShowInTurnWithOneFrameBetween) {
    const KyToastManager::KyToastType& type = toasts->getTypes().at("Toast");
    ASSERT_NE(type.screen, nullptr);
    EXPECT_EQ(type.screen->getFullScreenLayer(), KyGfxSortFullScreenLayer::Toast);
    EXPECT_TRUE(toasts->showToast(new TestToast(log, "Toast", "First")));
    EXPECT_TRUE(toasts->showToast(new TestToast(log, "Toast", "Second")));
    EXPECT_EQ(toasts->getQueuedCount(), 2u);
    EXPECT_EQ(toasts->getActiveToast(), nullptr) << "a queued toast waits for the manager's tick";

    std::vector<std::pair<std::string, uint32_t>> expected;
    expectOneToast(expected, "First");
    expectOneToast(expected, "Second");
    // One frame more than the two toasts need, 65 in all, to see that nothing comes on after the
    // second.
    expected.emplace_back("-", 0u);
    EXPECT_EQ(run(int(expected.size())), expected);
    EXPECT_EQ(log.shown, 2);
    EXPECT_EQ(log.hidden, 2);
    EXPECT_EQ(log.deleted, 2);
    EXPECT_EQ(log.macroAtShow, (std::vector<std::string>{"First", "Second"}));
    // The project is released after each toast: its screen left the repository.
    EXPECT_FALSE(type.screen->hasFlag(KyEntity::kFlagPostLoaded));
}

TEST_F(ToastManagerTest, TheScreenSlidesInFromItsHiddenOffsetAndOut) {
    toasts->showToast(new TestToast(log, "Toast", "Slide"));
    run(2);  // on, then its transition begins
    EXPECT_TRUE(toasts->getTypes().at("Toast").screen->hasFlag(KyEntity::kFlagPostLoaded));
    run(1);
    // The third frame is the first step of the slide: 0.125 of 0.5 s is a quarter of the way, from
    // -100 to -75.
    EXPECT_FLOAT_EQ(panelY(), -75.0f);
    run(1);
    EXPECT_FLOAT_EQ(panelY(), -50.0f);
    run(2);
    EXPECT_FLOAT_EQ(panelY(), 0.0f);
    EXPECT_EQ(toasts->getActiveToast()->state, KyToast::kShowing);
    // Showing began in frame 6, so 24 frames on, in frame 30, the 3 s are up.
    run(24);  // out begins as its 3 s are up
    EXPECT_EQ(toasts->getActiveToast()->state, KyToast::kTransitionOut);
    run(1);
    // The way out takes 0.25 s, so one step of 0.125 s covers half of the 100.
    EXPECT_FLOAT_EQ(panelY(), -50.0f);
}

TEST_F(ToastManagerTest, ToastsRunOnRealTimeWhileTheGameIsPausedOrSlowed) {
    frames.tm->setPaused(true);
    frames.tm->setSlowMotion(true);
    // Stays in scope for the whole run below.
    KyPauseRequest pause;
    toasts->showToast(new TestToast(log, "Toast", "Paused"));
    std::vector<std::pair<std::string, uint32_t>> expected;
    // The same frames as for an unpaused toast: neither the pause nor the slow motion may add one.
    expectOneToast(expected, "Paused");
    EXPECT_EQ(run(int(expected.size())), expected);
    EXPECT_EQ(log.deleted, 1);
}

TEST_F(ToastManagerTest, ADurationOfZeroGoesOutInTheFirstShowingFrame) {
    auto* toast = new TestToast(log, "Toast", "Brief");
    // Set before the toast is handed over, as it belongs to the manager from then on.
    toast->duration = 0.0f;
    toasts->showToast(toast);
    std::vector<std::pair<std::string, uint32_t>> expected;
    expectOneToast(expected, "Brief", 1);  // showing once, out in the next frame
    EXPECT_EQ(run(int(expected.size())), expected);
}

TEST_F(ToastManagerTest, RegistrationKeepsTheFirstEntryOfANameEvenAnEmptyOne) {
    // SetUp has taken this name already, so the call must leave the entry and its screen alone.
    toasts->registerToastType("Toast", "Screens/OtherToast");
    const KyToastManager::KyToastType& kept = toasts->getTypes().at("Toast");
    ASSERT_NE(kept.screen, nullptr);
    EXPECT_NE(kept.screen->findChild("Panel"), nullptr);
    EXPECT_EQ(kept.screen->findChild("OtherPanel"), nullptr);

    toasts->registerToastType("Missing", "Screens/NoSuchScreen");
    // A good screen comes too late: the failed first try holds the name with an empty entry.
    toasts->registerToastType("Missing", "Screens/Toast");
    toasts->registerToastType("Plain", "Screens/NotAScreen");
    EXPECT_EQ(toasts->getTypes().at("Missing").asset, nullptr);
    EXPECT_EQ(toasts->getTypes().at("Missing").screen, nullptr);
    EXPECT_NE(toasts->getTypes().at("Plain").project, nullptr);
    EXPECT_EQ(toasts->getTypes().at("Plain").screen, nullptr);
    // Three ways to be refused: an entry without an asset, an entry whose project has no screen,
    // and no entry at all.
    for (const char* type : {"Missing", "Plain", "NeverRegistered"}) {
        const int before = log.deleted;
        // showToast takes the toast over even when it returns false, so the caller must neither
        // delete nor use it afterwards.
        EXPECT_FALSE(toasts->showToast(new TestToast(log, type, type))) << type;
        EXPECT_EQ(log.deleted, before + 1) << type << ": deleted at once";
    }
    EXPECT_EQ(toasts->getQueuedCount(), 0u);
    // Some frames to show that a refused toast doesn't come on later.
    run(3);
    EXPECT_EQ(log.shown, 0);
}

TEST_F(ToastManagerTest, ShutdownDeletesTheActiveAndTheWaitingToasts) {
    toasts->showToast(new TestToast(log, "Toast", "On"));
    toasts->showToast(new TestToast(log, "Toast", "Waiting"));
    // Three frames leave the first toast in the middle of its slide and the second still in the
    // queue.
    run(3);
    toasts.reset();
    EXPECT_EQ(log.shown, 1);
    // Only the toast that was on is told to hide. The waiting one is deleted without either call,
    // hence two deletions against one show and one hide.
    EXPECT_EQ(log.hidden, 1);
    EXPECT_EQ(log.deleted, 2);
}
