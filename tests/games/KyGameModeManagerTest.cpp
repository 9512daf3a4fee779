// The game-mode manager with recording modes the test creates by name: the
// order of exit, destruction, events and enter on a switch, the enter
// counts, shutting down, a mode that cannot enter, release, the start-up
// chain, the development modes' names and the UI crop.
#include "KyEventManager.h"
#include "KyEventMap.h"
#include "KyFakeSys.h"
#include "KyGameModeManager.h"
#include "KyParams.h"
#include "KyScopedComponent.h"
#include "KyStartupParams.h"
#include "KyStorageManager.h"
#include "KyGameUtil.h"
#include "KyUI.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {
// The modes and the event handlers write to this one list, so calls and broadcasts stand in the
// order they happened. It lives outside the fixture because a mode's destructor still appends
// while the fixture's members are torn down.
std::vector<std::string> g_log;

// Logs its calls; its first tick returns `next`, later ticks stay.
class RecordingMode final : public KyGameMode {
public:
    RecordingMode(std::string name, std::string next, bool enters)
        : m_name(std::move(name)), m_next(std::move(next)), m_enters(enters) {}
    ~RecordingMode() override { g_log.push_back("destroy " + m_name); }
    bool enter() override {
        g_log.push_back("enter " + m_name);
        return m_enters;
    }
    void exit() override { g_log.push_back("exit " + m_name); }
    std::string tick(float) override {
        g_log.push_back("tick " + m_name);
        // Handing over the name empties m_next, so one object asks for a switch once. A mode
        // entered again is a new object with its name taken from nextOf, which is how "Loop" can
        // ask for itself again after each switch.
        return std::exchange(m_next, std::string());
    }

private:
    std::string m_name, m_next;
    bool m_enters;
};

// The managers are created in the order events, storage, modes. As members they are destroyed in
// reverse, so the mode manager can still exit its mode while the other two exist.
class GameModeManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_log.clear();
        events.create();
        storage.create();
        manager.create();
        ASSERT_TRUE(manager->init());
        // init() has not entered a mode yet: the first tick does that. A creator set here, and a
        // nextOf filled later by the test, therefore still supply "ExpansionFile".
        manager->setCreator([this](const std::string& name) -> std::unique_ptr<KyGameMode> {
            const auto it = nextOf.find(name);
            if (it == nextOf.end()) return nullptr;
            return std::make_unique<RecordingMode>(name, it->second, name != "NoEnter");
        });
        for (const char* e : {"OnGameModeExit", "OnGameModeEnter"})
            listener.registerHandler(e, [e](const KyParams& p) {
                g_log.push_back(std::string(e) + " " + KyParams::KyAccessor(p).getString());
            });
    }
    // The launch options are shared by the whole process; a "GameMode" left behind by the start-up
    // test would change the first modes of the tests after it.
    void TearDown() override { KyLaunchOptions::current() = KyLaunchOptions(); }

    KyScopedComponent<KyEventManager> events;
    KyScopedComponent<KyStorageManager> storage;
    KyScopedComponent<KyGameModeManager> manager;
    KyEventMap listener;
    std::map<std::string, std::string> nextOf;
};
}  // namespace

TEST_F(GameModeManagerTest, AModeReturningItsOwnNameIsRecreatedInOrder) {
    nextOf = {{"ExpansionFile", "Loop"}, {"Loop", "Loop"}};
    manager->tick(0.1f);  // ExpansionFile entered and ticked in one frame
    EXPECT_EQ(manager->getCurrentModeName(), "ExpansionFile");
    manager->tick(0.1f);  // -> Loop, whose first tick asks for Loop again
    EXPECT_EQ(manager->getEnterCount("Loop"), 1);
    g_log.clear();
    manager->tick(0.1f);
    // Asking for the current name is a full switch with a fresh object. The old object is gone
    // before listeners hear OnGameModeExit, and OnGameModeEnter is sent before enter() runs, so a
    // handler must rely on neither. The new mode gets its first tick in the same frame.
    EXPECT_EQ(g_log, (std::vector<std::string>{"exit Loop", "destroy Loop", "OnGameModeExit Loop",
                                               "OnGameModeEnter Loop", "enter Loop", "tick Loop"}));
    EXPECT_EQ(manager->getEnterCount("Loop"), 2);
    EXPECT_EQ(manager->getPreviousModeName(), "Loop");
    EXPECT_EQ(manager->getEnterCount("ExpansionFile"), 1);
}

TEST_F(GameModeManagerTest, ShutdownEndsTheRunAfterTheOldModeIsExited) {
    nextOf = {{"ExpansionFile", "Shutdown"}};
    manager->tick(0.1f);
    ASSERT_TRUE(manager->hasCurrentMode());
    g_log.clear();
    manager->tick(0.1f);
    // "Shutdown" has no entry in nextOf. The old mode ends with its usual three lines, and neither
    // OnGameModeEnter nor enter() follows; the next tick adds nothing, so the log stays at 3.
    EXPECT_EQ(g_log, (std::vector<std::string>{"exit ExpansionFile", "destroy ExpansionFile",
                                               "OnGameModeExit ExpansionFile"}));
    EXPECT_FALSE(manager->hasCurrentMode());
    EXPECT_EQ(manager->getCurrentModeName(), "Shutdown");
    EXPECT_EQ(manager->getEnterCount("Shutdown"), 1);  // counted though no mode exists
    manager->tick(0.1f);
    EXPECT_EQ(g_log.size(), 3u);
}

TEST_F(GameModeManagerTest, AModeThatCannotEnterStopsTheProgram) {
    nextOf = {{"ExpansionFile", "NoEnter"}, {"NoEnter", ""}};
    manager->tick(0.1f);
    // EXPECT_EXIT runs the block in a child process, which is why the failing tick and the
    // KyFakeSys are inside it: the exit ends the child, and the parent's manager still holds
    // "ExpansionFile" for the teardown.
    EXPECT_EXIT(
        {
            KyFakeSys sys;
            manager->tick(0.1f);
        },
        testing::ExitedWithCode(255), "Unable to enter new game mode.");
}

TEST_F(GameModeManagerTest, ReleaseExitsTheModeOnceAndBroadcastsNothing) {
    nextOf = {{"ExpansionFile", ""}};
    manager->tick(0.1f);
    g_log.clear();
    // Resetting while the event manager and the listener are still alive makes the missing lines
    // count: an OnGameModeExit sent during the release would be logged here.
    manager.reset();
    EXPECT_EQ(g_log, (std::vector<std::string>{"exit ExpansionFile", "destroy ExpansionFile"}));
}

TEST_F(GameModeManagerTest, StartUpModesLeadToTheFrontEndOrToTheLaunchOptionsMode) {
    manager->setCreator(nullptr);
    struct Case {
        const char* option;  // launch option "GameMode"; null: none
        std::vector<std::string> modes;
    };
    // modes holds the current name after each of three ticks. A launch option takes the place of
    // the title sequence: "Restart" then moves on to "FrontEnd", while "Result" stays.
    const Case cases[] = {
        {nullptr, {"ExpansionFile", "TitleSequence", "FrontEnd"}},
        {"Result", {"ExpansionFile", "Result", "Result"}},
        {"Restart", {"ExpansionFile", "Restart", "FrontEnd"}},
        {"Sandbox", {"ExpansionFile", "Sandbox", "Sandbox"}},  // no project file: enter fails, the run ends
    };
    for (const Case& c : cases) {
        KyLaunchOptions::current() = KyLaunchOptions();
        if (c.option) KyLaunchOptions::current().set("GameMode", c.option);
        // A new manager per case starts the chain from the beginning. It is made after the options
        // are set, so they are in place whenever it reads them.
        manager.create();
        ASSERT_TRUE(manager->init());
        std::vector<std::string> seen;
        for (int i = 0; i < 3; ++i) {
            manager->tick(0.1f);
            seen.push_back(manager->getCurrentModeName());
        }
        EXPECT_EQ(seen, c.modes) << (c.option ? c.option : "(none)");
        EXPECT_EQ(manager->hasCurrentMode(), std::string(c.option ? c.option : "") != "Sandbox");
    }
}

TEST_F(GameModeManagerTest, TheDevelopmentModesAnswerOnlyToTheirExactNames) {
    manager->setCreator(nullptr);
    const struct {
        const char* name;
        const char* className;  // null: nothing is created
    } cases[] = {
        {"Test", "KyTestGameMode"},   {"Sandbox", "KySandboxGameMode"}, {"UnusedAssets", "KyUnusedAssetsGameMode"},
        {"test", nullptr},            {"Sandbox ", nullptr},            {"Unused", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.name + "\"");
        const std::unique_ptr<KyGameMode> mode = manager->createGameMode(c.name);
        if (!c.className) {
            EXPECT_EQ(mode, nullptr);
            continue;
        }
        ASSERT_NE(mode, nullptr);
        EXPECT_STREQ(mode->getTypeRecord()->className, c.className);
        EXPECT_EQ(mode->getTypeRecord()->parent, &KyGameMode::kTypeRecord);
    }
}

TEST_F(GameModeManagerTest, RestartEmptiesTheDocumentsAndTellsListeners) {
    storage->getUserData()["Stats"]["Wins"].putValue(3);
    storage->getGameData()["GameData"]["EventType"].putValue("QuickRaceEvent");
    storage->getSharedData()["Settings"].putValue(1);
    int told = 0;
    listener.registerHandler("OnStorageManagerUserDataChanged", [&](const KyParams&) { ++told; });
    manager->setCreator(nullptr);
    // The request comes before the first tick, so "Restart" is entered in place of
    // "ExpansionFile", and that same tick empties the documents and asks for "FrontEnd".
    manager->requestMode("Restart");
    manager->tick(0.1f);
    EXPECT_EQ(told, 1);
    EXPECT_EQ(storage->getUserData().getType(), KyJsonContainer::kNull);
    EXPECT_EQ(storage->getGameData().getType(), KyJsonContainer::kNull);
    EXPECT_EQ(storage->getSharedData()["Settings"].asInt(), 1);
    EXPECT_EQ(manager->getNextModeName(), "FrontEnd");
}

TEST(GameModeCrop, BarsGoOnTheLongerSides) {
    struct Case {
        float display, authoring;
        float sx, tx, sy, ty, scale;
    };
    // For a 4:3 display and 3:2 content the y scale is (4/3) / (3/2) = 8/9, and half of the
    // missing 1/9, which is 1/18, is the offset. For 16:9 and 4:3 the x scale is (4/3) / (16/9) =
    // 0.75 with an offset of 0.125. The last value follows the height, so it stays 1 when the bars
    // are at the sides.
    const Case cases[] = {
        {1.5f, 1.5f, 1, 0, 1, 0, 1},                                            // same: identity
        {4.0f / 3.0f, 1.5f, 1, 0, 8.0f / 9.0f, 1.0f / 18.0f, 8.0f / 9.0f},      // taller
        {16.0f / 9.0f, 4.0f / 3.0f, 0.75f, 0.125f, 1, 0, 1},                    // wider
    };
    for (const Case& c : cases) {
        KyMatrix m;
        float scale = 0;
        KyGameModeManager::computeCrop(c.display, c.authoring, m, scale);
        EXPECT_NEAR(m.m[0][0], c.sx, 1e-6f) << c.display;
        EXPECT_NEAR(m.m[3][0], c.tx, 1e-6f) << c.display;
        EXPECT_NEAR(m.m[1][1], c.sy, 1e-6f) << c.display;
        EXPECT_NEAR(m.m[3][1], c.ty, 1e-6f) << c.display;
        EXPECT_NEAR(scale, c.scale, 1e-6f) << c.display;
        EXPECT_EQ(m.m[2][2], 1.0f);
    }
}

TEST(GameModeCrop, TheUITakesTheCropForItsAuthoringSizeWheneverTheDisplayChangesIt) {
    KyScopedComponent<KyUI> ui(std::in_place);
    ui->setAuthoringSize(1620.0f, 1080.0f);
    KyScopedComponent<KyGameModeManager> manager(std::in_place);
    struct Case {
        float display;
        float sx, tx, sy, ty, textScale;
    };
    const Case cases[] = {
        {16.0f / 9.0f, 0.84375f, 0.078125f, 1, 0, 1},                       // pillarbox
        {4.0f / 3.0f, 1, 0, 8.0f / 9.0f, 1.0f / 18.0f, 8.0f / 9.0f},        // letterbox
        {1.5f, 1, 0, 1, 0, 1},                                              // the authoring aspect
    };
    // One UI and one manager go through the cases in turn, so the last also shows that the crop is
    // computed anew: after the letterbox it is back to the identity.
    for (const Case& c : cases) {
        KyGameUtil::setDisplayAspectOverride(c.display);
        manager->draw();  // no mode: the crop is still brought up to date
        const KyMatrix& t = ui->getTransform();
        EXPECT_NEAR(t.m[0][0], c.sx, 1e-6f) << c.display;
        EXPECT_NEAR(t.m[3][0], c.tx, 1e-6f) << c.display;
        EXPECT_NEAR(t.m[1][1], c.sy, 1e-6f) << c.display;
        EXPECT_NEAR(t.m[3][1], c.ty, 1e-6f) << c.display;
        EXPECT_NEAR(ui->getTextScale(), c.textScale, 1e-6f) << c.display;
        // The inverse maps the crop's left edge back to UI x = 0.
        EXPECT_NEAR(c.tx * ui->getInverseTransform().m[0][0] + ui->getInverseTransform().m[3][0], 0.0f, 1e-6f);
    }
    KyGameUtil::setDisplayAspectOverride(0.0f);
}
