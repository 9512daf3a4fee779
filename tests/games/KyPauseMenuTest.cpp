// The pause menu on a small content root of screen projects: it opens on
// the tick after `pause` with the asked screen or the default one, fades
// its background in over 0.3 s of real time, navigates over the game
// utility's screen stack with the background kept, and fades out before the
// game runs again. While open it holds one pause request (when it pauses
// the game) and one pause of the game's audio bus, turns the lines effect
// on with the glitch texture, and gives everything back when closed or
// destroyed; the screen slot's focus comes back at closing.
#include "KyAssetFactory.h"
#include "KyAudio.h"
#include "KyEntityFactory.h"
#include "KyEventManager.h"
#include "KyFakeSys.h"
#include "KyGameContentRoot.h"
#include "KyGameUtil.h"
#include "KyJsonReader.h"
#include "KyParams.h"
#include "KyPauseMenu.h"
#include "KyPosixFile.h"
#include "KyProjectManager.h"
#include "KyScopedComponent.h"
#include "KyTickManager.h"
#include "KyUI.h"
#include "KyUITestEntityTypes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {
// Screens/Pause, Options and Other exist; Screens/Broken is listed but its
// file is missing.
struct PauseMenuContent : KyGameContentRoot {
    PauseMenuContent() : KyGameContentRoot("kypause", {"ConstantDB", "EntityFactoryDB"}, {}) {
        std::filesystem::create_directories(root + "Projects/Screens");
        for (const char* name : {"Pause", "Options", "Other"})
            write(std::string("Projects/Screens/") + name + ".kyprj", R"({"RootEntity": {"type": "KyUIScreenEntity"}})");
        write("Data/AssetLists/Projects.json", R"({
            "Screens/Pause": {"File": "Projects/Screens/Pause.kyprj"},
            "Screens/Options": {"File": "Projects/Screens/Options.kyprj"},
            "Screens/Other": {"File": "Projects/Screens/Other.kyprj"},
            "Screens/Broken": {"File": "Projects/Screens/Broken.kyprj"}})");
    }
};

// What the lines-effect hook was last told, and how often.
struct PauseMenuLinesProbe {
    static inline int calls = 0;
    static inline bool on = false;
    static inline float amount = -1.0f;
    static void set(bool o, float a, KyTexture*) {
        ++calls;
        on = o;
        amount = a;
    }
};
}  // namespace

class PauseMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(content.root.empty());
        file.create()->init(content.root, "");
        ticks.create()->init();
        // Every tick of the menu runs on a real step of 0.1 s.
        ticks->setFixedStep(0.1f);
        ticks->tick();
        events.create();
        audio.create();
        KyAlAudioSystem::Output out;
        out.loopback = true;
        out.realTime = false;
        ASSERT_TRUE(audio->init(out, 8));
        factory.create();
        ASSERT_TRUE(factory->init(&registerGameDataAssetTypes, "Full"));
        entities.create();
        entities->init();
        registerUITestEntityTypes(*entities);
        ui.create()->init();
        util.create()->init();
        projects.create()->init();
        KyPauseMenu::hooks().setLinesEffect = &PauseMenuLinesProbe::set;
        PauseMenuLinesProbe::calls = 0;
    }
    void TearDown() override { KyPauseMenu::hooks().setLinesEffect = nullptr; }

    int count() const { return ticks->getPauseRequestCount(); }
    int busPauses() const {
        const auto& states = audio->getBusStates();
        const auto it = states.find("bus:/game");
        return it == states.end() ? 0 : it->second.pauseCount;
    }
    static void run(KyPauseMenu& menu, int ticks) {
        for (int i = 0; i < ticks; ++i) menu.tick(0.0f);
    }
    static void runUntilShowing(KyPauseMenu& menu) {
        for (int i = 0; i < 20 && !menu.isShowingScreen(); ++i) menu.tick(0.0f);
        ASSERT_TRUE(menu.isShowingScreen()) << menu.getStateName();
    }
    void send(const char* event, const char* screen = nullptr) {
        KyParams params;
        if (screen) params.addString(screen);
        events->broadcast(event, params);
    }

    KyFakeSys sys;
    PauseMenuContent content;
    KyScopedComponent<KyPosixFile> file;
    KyScopedComponent<KyTickManager> ticks;
    KyScopedComponent<KyEventManager> events;
    KyScopedComponent<KyAudio> audio;
    KyScopedComponent<KyAssetFactory> factory;
    KyScopedComponent<KyEntityFactory> entities;
    KyScopedComponent<KyUI> ui;
    KyScopedComponent<KyGameUtil> util;
    KyScopedComponent<KyProjectManager> projects;
};

TEST_F(PauseMenuTest, AScreenWithoutAProjectGivesTheDefaultOneWhichTheEventChanges) {
    struct Case {
        const char* asked;
        const char* defaultScreen;  // set by "SetDefaultPauseMenu" first, or null
        const char* shown;
    };
    const Case cases[] = {
        {"", nullptr, "Screens/Pause"},
        {"Screens/Missing", nullptr, "Screens/Pause"},
        {"Screens/Options", nullptr, "Screens/Options"},
        {"", "Screens/Other", "Screens/Other"},
        {"Screens/Options", "Screens/Other", "Screens/Options"},
    };
    for (const Case& c : cases) {
        KyPauseMenu menu;
        if (c.defaultScreen) send("SetDefaultPauseMenu", c.defaultScreen);
        menu.pause(c.asked, true, true, 255);
        menu.tick(0.0f);
        EXPECT_TRUE(menu.isOpen()) << c.asked;
        EXPECT_EQ(menu.getCurrentScreen(), c.shown) << "asked \"" << c.asked << "\"";
        EXPECT_TRUE(menu.getScreen().isLoaded()) << c.asked;
    }
}

TEST_F(PauseMenuTest, OpensFadesInAndOutAndTwoClosesNeverGiveBackMoreThanItTook) {
    // Another holder's pause stays whatever the menu does.
    KyPauseRequest other;
    ASSERT_EQ(count(), 1);
    KyPauseMenu menu;
    menu.pause("", true, true, 255);
    EXPECT_FALSE(menu.isOpen()) << "opens on the next tick";
    menu.tick(0.0f);
    EXPECT_TRUE(menu.isOpen());
    EXPECT_EQ(count(), 2);
    EXPECT_EQ(busPauses(), 1);
    EXPECT_TRUE(util->isGamePaused());
    menu.pause("Screens/Options", true, true, 255);  // already open: dropped
    // The background reaches full strength in 0.3 s; only then does the
    // screen take input.
    float fade = -1.0f;
    int fadeTicks = 0;
    for (; !menu.isShowingScreen() && fadeTicks < 20; ++fadeTicks) {
        menu.tick(0.0f);
        EXPECT_GE(menu.getBackgroundFade(), fade);
        fade = menu.getBackgroundFade();
    }
    EXPECT_EQ(fadeTicks, 5);  // to FadeIn, fading 0, 1/3, 2/3 and 1, to Paused
    EXPECT_FLOAT_EQ(menu.getBackgroundFade(), 1.0f);
    EXPECT_EQ(menu.getCurrentScreen(), "Screens/Pause");

    menu.unpause();
    menu.unpause();
    run(menu, 2);
    EXPECT_TRUE(menu.isOpen()) << "the game runs once the background has faded out";
    EXPECT_LT(menu.getBackgroundFade(), 1.0f);
    run(menu, 10);
    EXPECT_FALSE(menu.isOpen());
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(busPauses(), 0);
    EXPECT_FALSE(util->isGamePaused());
    EXPECT_EQ(menu.getCurrentScreen(), "");
    EXPECT_FALSE(menu.getScreen().isLoaded());
    EXPECT_EQ(util->lastScreen(), "Screens/Pause");
    menu.unpause();
    run(menu, 3);
    EXPECT_EQ(count(), 1);
    // An unpause held from before does not close the next opening.
    menu.pause("", true, true, 255);
    runUntilShowing(menu);
    EXPECT_EQ(count(), 2);
}

TEST_F(PauseMenuTest, AMenuThatLeavesTheGameRunningStillPausesTheBusAndABlockedOneNothing) {
    KyPauseMenu menu;
    menu.pause("Screens/Options", false, false, 1);
    menu.tick(0.0f);
    EXPECT_TRUE(menu.isOpen());
    EXPECT_EQ(count(), 0);
    EXPECT_FALSE(util->isGamePaused());
    EXPECT_EQ(busPauses(), 1);
    EXPECT_EQ(PauseMenuLinesProbe::calls, 0) << "no glitch asked for";
    // Closing asked for while the menu fades in waits for it to show.
    menu.unpause();
    run(menu, 20);
    EXPECT_FALSE(menu.isOpen());
    EXPECT_EQ(busPauses(), 0);
    // While a pop-up is up no pause is taken.
    util->addPauseBlock(1);
    menu.pause("", true, true, 255);
    run(menu, 3);
    EXPECT_FALSE(menu.isOpen());
    EXPECT_EQ(count(), 0);
    util->addPauseBlock(-1);
}

TEST_F(PauseMenuTest, ADefaultScreenThatCannotBeBuiltClosesTheMenuAtOnce) {
    KyPauseMenu menu;
    menu.setDefaultScreen("Screens/Broken");
    menu.pause("", true, true, 255);
    menu.tick(0.0f);
    EXPECT_TRUE(menu.isOpen());
    menu.tick(0.0f);
    EXPECT_FALSE(menu.isOpen());
    EXPECT_EQ(count(), 0);
    EXPECT_EQ(busPauses(), 0);
    EXPECT_EQ(PauseMenuLinesProbe::calls, 2);
    EXPECT_FALSE(PauseMenuLinesProbe::on);
}

TEST_F(PauseMenuTest, TheGlitchEffectTurnsTheLinesEffectOnWhileOpen) {
    KyPauseMenu menu;
    menu.pause("", true, true, 255);
    menu.tick(0.0f);
    EXPECT_EQ(PauseMenuLinesProbe::calls, 1);
    EXPECT_TRUE(PauseMenuLinesProbe::on);
    EXPECT_GE(PauseMenuLinesProbe::amount, 0.0f);
    EXPECT_LT(PauseMenuLinesProbe::amount, 1.0f);
    menu.unpause();
    run(menu, 20);
    EXPECT_EQ(PauseMenuLinesProbe::calls, 2);
    EXPECT_FALSE(PauseMenuLinesProbe::on);
}

TEST_F(PauseMenuTest, DestroyingAnOpenMenuReleasesTheGamePauseTheBusAndTheOverlay) {
    // Closed: nothing to give back, nothing taken.
    std::make_unique<KyPauseMenu>().reset();
    EXPECT_EQ(count(), 0);
    EXPECT_EQ(PauseMenuLinesProbe::calls, 0);
    for (int opened : {1, 8}) {  // just opened, and showing its screen
        PauseMenuLinesProbe::calls = 0;
        auto menu = std::make_unique<KyPauseMenu>();
        menu->pause("", true, true, 255);
        run(*menu, opened);
        ASSERT_EQ(count(), 1) << opened;
        ASSERT_TRUE(PauseMenuLinesProbe::on);
        menu.reset();
        EXPECT_EQ(count(), 0) << opened;
        EXPECT_EQ(busPauses(), 0) << opened;
        EXPECT_FALSE(util->isGamePaused()) << opened;
        EXPECT_FALSE(PauseMenuLinesProbe::on) << opened;
        EXPECT_EQ(PauseMenuLinesProbe::calls, 2) << opened;
    }
}

TEST_F(PauseMenuTest, PushThenPopReturnsToTheFirstScreenWithTheBackgroundKeptAndPauseEmptiesTheStack) {
    util->getScreenStack().push_back("Screens/FromTheFrontEnd");
    KyPauseMenu menu;
    menu.pause("", true, true, 255);
    EXPECT_TRUE(util->getScreenStack().empty());
    runUntilShowing(menu);

    send("OnPushScreen", "Screens/Options");
    ASSERT_EQ(util->getScreenStack().size(), 1u);
    EXPECT_EQ(util->getScreenStack().back(), "Screens/Pause");
    for (int i = 0; i < 20 && menu.getCurrentScreen() != "Screens/Options"; ++i) {
        menu.tick(0.0f);
        EXPECT_FLOAT_EQ(menu.getBackgroundFade(), 1.0f) << "navigating keeps the background";
    }
    EXPECT_EQ(menu.getCurrentScreen(), "Screens/Options");
    runUntilShowing(menu);
    EXPECT_TRUE(menu.isOpen());
    EXPECT_EQ(count(), 1);

    send("OnPopScreen");
    EXPECT_TRUE(util->getScreenStack().empty());
    run(menu, 1);
    runUntilShowing(menu);
    EXPECT_EQ(menu.getCurrentScreen(), "Screens/Pause");
    // Popping an empty stack does nothing; a reload builds the screen again.
    send("OnPopScreen");
    EXPECT_EQ(menu.getNextScreen(), "");
    send("OnReloadScreen");
    EXPECT_EQ(menu.getNextScreen(), "Screens/Pause");
    send("OnSetScreen", "Screens/Other");
    run(menu, 8);
    runUntilShowing(menu);
    EXPECT_EQ(menu.getCurrentScreen(), "Screens/Other");
    EXPECT_EQ(util->lastScreen(), "Screens/Pause");
    EXPECT_EQ(count(), 1);
}

TEST_F(PauseMenuTest, ClosingGivesTheScreenSlotBackTheFocusItHadAtOpening) {
    KyEntity* hudButton = entities->createEntity("KyContainerEntity");
    KyEntity* other = entities->createEntity("KyContainerEntity");
    ASSERT_TRUE(hudButton && other);
    ui->setFocusInSlot(KyUI::kScreenSlot, hudButton);
    ui->commitFocus(0.0f);
    KyPauseMenu menu;
    menu.pause("", true, true, 255);
    runUntilShowing(menu);
    // The menu's screen moves the focus about.
    ui->setFocusInSlot(KyUI::kScreenSlot, other);
    ui->commitFocus(0.0f);
    menu.unpause();
    run(menu, 20);
    ASSERT_FALSE(menu.isOpen());
    ui->commitFocus(0.0f);
    EXPECT_EQ(ui->getFocusSlot(KyUI::kScreenSlot).current.get(), hudButton);
    hudButton->removeRef();
    other->removeRef();
}

TEST_F(PauseMenuTest, TheBackgroundColourComesFromTheConstantsAndItsAlphaFollowsTheFade) {
    EXPECT_EQ(KyPauseMenu::backgroundAlpha(255, 0.5f), 128);
    EXPECT_EQ(KyPauseMenu::backgroundAlpha(255, 0.0f), 0);
    EXPECT_EQ(KyPauseMenu::backgroundAlpha(255, 1.0f), 255);
    EXPECT_EQ(KyPauseMenu::backgroundAlpha(160, 0.5f), 80);
    EXPECT_EQ(KyPauseMenu::backgroundAlpha(1, 0.4f), 0);
    struct Case {
        const char* constants;
        KyColor color;
    };
    const Case cases[] = {
        {R"({"UI": {"PauseMenuBackgroundColor": {"R": 10, "G": 20, "B": 30, "A": 40}}})", KyColor(10, 20, 30, 40)},
        {R"({"UI": {"PauseMenuBackgroundColor": {"R": 10, "G": 20, "B": 30}}})", KyColor(10, 20, 30, 255)},
        // Without all of R, G and B the colour stays opaque black.
        {R"({"UI": {"PauseMenuBackgroundColor": {"R": 10, "G": 20, "A": 40}}})", KyColor(0, 0, 0, 255)},
        {R"({})", KyColor(0, 0, 0, 255)},
    };
    for (const Case& c : cases) {
        KyJsonContainer doc;
        ASSERT_TRUE(KyJsonReader().loadFromString(doc, c.constants));
        ASSERT_TRUE(util->setDatabase("ConstantDB", doc));
        KyPauseMenu menu;
        const KyColor got = menu.getBackgroundColor();
        EXPECT_EQ(got.r, c.color.r) << c.constants;
        EXPECT_EQ(got.g, c.color.g) << c.constants;
        EXPECT_EQ(got.b, c.color.b) << c.constants;
        EXPECT_EQ(got.a, c.color.a) << c.constants;
        EXPECT_EQ(menu.getDrawnBackgroundColor().a, 0) << "closed: nothing drawn";
    }
}
