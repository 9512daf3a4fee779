// The pause menu: it opens on the tick after `pause`, fades in over 0.3 s
// of real time before its screen takes input, and fades out again before
// the game runs. While open it holds one pause request (when it pauses the
// game) and one pause of the game's audio bus; it guards against double
// opening and closing, respects the pause block, gives everything back when
// destroyed open, and its stand-in screen goes back or resumes on the
// "Back" and "Pause" buttons of the pads in its input mask.
#include "KyAudio.h"
#include "KyEventManager.h"
#include "KyFakeSys.h"
#include "KyGameUtil.h"
#include "KyInputManager.h"
#include "KyJsonReader.h"
#include "KyParams.h"
#include "KyPauseMenu.h"
#include "KyScopedComponent.h"
#include "KyTickManager.h"

#include <gtest/gtest.h>

#include <memory>

namespace {
constexpr const char* kInputDB = R"({
  "Axes": [],
  "Buttons": [{"Name": "Pause"}, {"Name": "Back"}, {"Name": "Select"}],
  "DefaultMapping": {"Steam": {"GamePad": {"Buttons": {"Pause": "Button/START", "Back": "Button/B"}},
                               "Keyboard": {"Buttons": {"Pause": "Key/ESCAPE", "Back": "Key/ESCAPE"}}}}
})";
}  // namespace

class PauseMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        ticks.create()->init();
        // Every tick of the menu runs on a real step of 0.1 s.
        ticks->setFixedStep(0.1f);
        ticks->tick();
        util.create()->init();
        events.create();
        audio.create();
        KyAlAudioSystem::Output out;
        out.loopback = true;
        out.realTime = false;
        ASSERT_TRUE(audio->init(out, 8));
        input.create();
        KyJsonContainer db;
        KyJsonReader reader;
        ASSERT_TRUE(reader.loadFromString(db, kInputDB));
        ASSERT_TRUE(input->initFromData(db, "Full"));
    }
    int count() const { return ticks->getPauseRequestCount(); }
    int busPauses() const {
        const auto& states = audio->getBusStates();
        const auto it = states.find("bus:/game");
        return it == states.end() ? 0 : it->second.pauseCount;
    }
    static void run(KyPauseMenu& menu, int ticks) {
        for (int i = 0; i < ticks; ++i) menu.tick(0.0f);
    }
    // A press that the menu sees at its next tick.
    void press(int pad, const char* button) {
        input->pressButton(pad, button);
        input->tick(0.1f);
    }
    void releaseAll() { input->tick(0.1f); }

    KyFakeSys sys;
    KyScopedComponent<KyTickManager> ticks;
    KyScopedComponent<KyGameUtil> util;
    KyScopedComponent<KyEventManager> events;
    KyScopedComponent<KyAudio> audio;
    KyScopedComponent<KyInputManager> input;
};

TEST_F(PauseMenuTest, OpensOnTheNextTickFadesInAndOutAndClosesOnce) {
    KyPauseMenu menu;
    menu.pause("", true, true, 255);
    EXPECT_FALSE(menu.isOpen());
    EXPECT_EQ(count(), 0);
    menu.tick(0.0f);
    EXPECT_TRUE(menu.isOpen());
    EXPECT_EQ(menu.getCurrentScreen(), "Screens/Pause");
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(busPauses(), 1);
    EXPECT_TRUE(util->isGamePaused());
    menu.pause("Screens/Other", true, true, 255);  // already open: dropped
    // The background reaches full strength after 0.3 s; only then does the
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
    EXPECT_EQ(count(), 0);
    EXPECT_EQ(busPauses(), 0);
    EXPECT_FALSE(util->isGamePaused());
    EXPECT_EQ(menu.getCurrentScreen(), "");
    // An unpause held from before does not close the next opening.
    menu.unpause();
    menu.pause("", true, true, 255);
    run(menu, 10);
    EXPECT_TRUE(menu.isShowingScreen());
    EXPECT_EQ(count(), 1);
}

TEST_F(PauseMenuTest, AMenuThatLeavesTheGameRunningStillPausesTheBusAndABlockedOneNothing) {
    KyPauseMenu menu;
    menu.pause("Screens/Map", false, false, 1);
    menu.tick(0.0f);
    EXPECT_TRUE(menu.isOpen());
    EXPECT_EQ(count(), 0);
    EXPECT_FALSE(util->isGamePaused());
    EXPECT_EQ(busPauses(), 1);
    // Closing asked for while the menu fades in waits for it to show.
    menu.unpause();
    run(menu, 20);
    EXPECT_FALSE(menu.isOpen());
    EXPECT_EQ(busPauses(), 0);
    util->addPauseBlock(1);
    menu.pause("", true, true, 255);
    run(menu, 3);
    EXPECT_FALSE(menu.isOpen());
    EXPECT_EQ(count(), 0);
    util->addPauseBlock(-1);
}

// What the lines-effect hook was last told, and how often.
struct PauseMenuLinesProbe {
    static inline int calls = 0;
    static inline bool on = false;
    static inline float glitchCoord = -1.0f;
    static void set(bool o, float g) {
        ++calls;
        on = o;
        glitchCoord = g;
    }
};

TEST_F(PauseMenuTest, TheGlitchEffectTurnsTheLinesEffectOnWhileOpen) {
    KyPauseMenu::hooks().setLinesEffect = &PauseMenuLinesProbe::set;
    PauseMenuLinesProbe::calls = 0;
    {
        KyPauseMenu menu;
        menu.pause("", true, true, 255);
        menu.tick(0.0f);
        EXPECT_EQ(PauseMenuLinesProbe::calls, 1);
        EXPECT_TRUE(PauseMenuLinesProbe::on);
        EXPECT_GE(PauseMenuLinesProbe::glitchCoord, 0.0f);
        EXPECT_LT(PauseMenuLinesProbe::glitchCoord, 1.0f);
        menu.unpause();
        run(menu, 20);
        EXPECT_EQ(PauseMenuLinesProbe::calls, 2);
        EXPECT_FALSE(PauseMenuLinesProbe::on);
        // Without the glitch effect the frame stays as it is.
        menu.pause("Screens/Map", false, false, 1);
        menu.tick(0.0f);
        EXPECT_TRUE(menu.isOpen());
        EXPECT_EQ(PauseMenuLinesProbe::calls, 2);
    }
    KyPauseMenu::hooks().setLinesEffect = nullptr;
}

TEST_F(PauseMenuTest, DestroyingAMenuReleasesWhatItHolds) {
    // Closed: nothing to give back, nothing taken.
    std::make_unique<KyPauseMenu>().reset();
    EXPECT_EQ(count(), 0);
    EXPECT_EQ(busPauses(), 0);
    for (int opened : {1, 8}) {  // just opened, and showing its screen
        auto menu = std::make_unique<KyPauseMenu>();
        menu->pause("", true, true, 255);
        run(*menu, opened);
        ASSERT_EQ(count(), 1) << opened;
        menu.reset();
        EXPECT_EQ(count(), 0) << opened;
        EXPECT_EQ(busPauses(), 0) << opened;
        EXPECT_FALSE(util->isGamePaused()) << opened;
    }
}

TEST_F(PauseMenuTest, TheStandInScreenResumesOnBackOrPauseFromAPadOfItsMask) {
    struct Case {
        const char* button;
        int pad;
        int mask;
        bool resumes;
    };
    const Case cases[] = {
        {"Back", 0, 255, true}, {"Pause", 0, 255, true}, {"Pause", 3, 8, true},
        {"Back", 1, 1, false},  {"Select", 0, 255, false},
    };
    for (const Case& c : cases) {
        KyPauseMenu menu;
        menu.pause("", true, true, c.mask);
        // The press that opened the menu is still down while it fades in.
        press(c.pad, c.button);
        run(menu, 3);
        EXPECT_TRUE(menu.isOpen()) << c.button;
        releaseAll();
        run(menu, 5);
        ASSERT_TRUE(menu.isShowingScreen()) << c.button;
        press(c.pad, c.button);
        menu.tick(0.0f);
        releaseAll();
        run(menu, 10);
        EXPECT_EQ(menu.isOpen(), !c.resumes) << c.button << " on pad " << c.pad << ", mask " << c.mask;
    }
}

TEST_F(PauseMenuTest, ScreensNavigateThroughTheStackAndBackPopsBeforeResuming) {
    KyPauseMenu menu;
    KyParams options;
    options.addString("Screens/Options");
    events->broadcast("OnPushScreen", options);  // closed: ignored
    menu.pause("", true, true, 255);
    run(menu, 8);
    ASSERT_TRUE(menu.isShowingScreen());
    events->broadcast("OnPushScreen", options);
    run(menu, 2);
    EXPECT_EQ(menu.getCurrentScreen(), "Screens/Options");
    EXPECT_TRUE(menu.isOpen());
    run(menu, 8);
    ASSERT_TRUE(menu.isShowingScreen());
    // Back goes to the first screen, then out of the menu.
    press(0, "Back");
    menu.tick(0.0f);
    releaseAll();
    run(menu, 8);
    EXPECT_EQ(menu.getCurrentScreen(), "Screens/Pause");
    EXPECT_TRUE(menu.isShowingScreen());
    EXPECT_TRUE(menu.getScreenStack().empty());
    press(0, "Back");
    menu.tick(0.0f);
    releaseAll();
    run(menu, 10);
    EXPECT_FALSE(menu.isOpen());
    EXPECT_EQ(count(), 0);

    // Every opening empties the stack; the default screen can change.
    KyParams other;
    other.addString("Screens/OtherPause");
    events->broadcast("SetDefaultPauseMenu", other);
    menu.pause("", true, true, 255);
    menu.tick(0.0f);
    EXPECT_EQ(menu.getCurrentScreen(), "Screens/OtherPause");
    EXPECT_TRUE(menu.getScreenStack().empty());
}
