// The menu button: touches press it only when they go down and come up
// inside, a disabled one answers "PressedFail" and draws grey, the
// navigate sound needs a connected output, and the in/out cinematic follows
// the custom transition (restarting when its time falls).
#include "KyCustomTransitionComponent.h"
#include "KyFrameManagers.h"
#include "KyGameButtonEntity.h"
#include "KyGameUtil.h"
#include "KyParams.h"
#include "KyParseJson.h"
#include "KyPlugProbe.h"
#include "KyScopedComponent.h"
#include "KyUI.h"
#include "KyUIAnchor.h"
#include "KyUICinematicIF.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// A cinematic that logs what the button asks of it.
struct ButtonTestCinematic : KyUICinematicIF {
    void start() override { log.push_back("start"), running = true; }
    void stop() override { log.push_back("stop"), running = false; }
    void advance(float seconds) override { log.push_back("advance " + std::to_string(int(seconds * 100 + 0.5f))); }
    float getTotalTime() const override { return 2.0f; }
    bool isRunning() const override { return running; }
    void draw() override { ++draws; }
    KyUIAnchor& getAnchor() override { return anchor; }
    void setPlacement(float, float, float, float, float) override {}
    void release() override { delete this; }

    inline static std::vector<std::string> log;
    inline static int draws = 0;
    bool running = false;
    KyUIAnchor anchor;
};

struct ButtonTest : ::testing::Test {
    void SetUp() override {
        ui->setAuthoringSize(1620.0f, 1080.0f);
        KyJsonContainer rect = parse(R"({"X": 162, "Y": 108, "W": 324, "H": 108})");
        button.findProperty("Touch Rect")->setValue(rect, false);
        button.postLoad();
        for (const char* output : {"Pressed", "PressedFail", "OnFocus", "NavUp", "NavDown"})
            probe.listen(button.getScript(), output, output);
        button.getTransition().transitionIn(true);
        tick(1.0f);
    }
    void tick(float dt) {
        KyParams p;
        p.addFloat(dt);
        button.getEventMap().dispatch("OnUITick", p);
    }
    // A touch of the mouse at (x, y), fractions of the screen.
    void touch(int32_t phase, float x, float y) {
        KyParams p;
        p.addInt(0);
        p.addInt(phase);
        p.addVector2(KyVector2(x, y));
        button.getEventMap().dispatch("OnUITouch", p);
        tick(0.0f);
    }
    void pad(int32_t uiButton) {
        KyParams p;
        p.addInt(uiButton);
        p.addBool(true);
        p.addInt(0);
        button.getEventMap().dispatch("OnUIGamePad", p);
    }
    void focus() {
        ui->setFocus(&button);
        ui->commitFocus(0.0f);
    }

    KyFrameManagers managers;
    KyScopedComponent<KyUI> ui{std::in_place};
    KyGameButtonEntity button;
    KyPlugProbe probe;
};
}  // namespace

TEST_F(ButtonTest, ATouchPressesOnlyWhenItGoesDownAndComesUpInside) {
    // The touch box spans 0.1 .. 0.3 across and 0.1 .. 0.2 down.
    const struct {
        const char* what;
        float downX, downY, upX, upY;
        int pressed;
    } cases[] = {
        {"down and up inside", 0.2f, 0.15f, 0.25f, 0.15f, 1},
        {"down inside, moved off, up outside", 0.2f, 0.15f, 0.5f, 0.5f, 0},
        {"down outside, up inside", 0.5f, 0.5f, 0.2f, 0.15f, 0},
        {"on the edge", 0.1f, 0.1f, 0.3f, 0.2f, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        probe.calls.clear();
        touch(0, c.downX, c.downY);
        touch(2, c.upX, c.upY);
        touch(1, c.upX, c.upY);
        EXPECT_EQ(probe.count("Pressed"), c.pressed);
        EXPECT_EQ(probe.count("OnFocus"), c.downX == 0.5f ? 0 : 1) << "a touch down inside focuses";
        EXPECT_FALSE(button.isArmed());
    }
}

TEST_F(ButtonTest, ADisabledButtonAnswersPressedFailToTouchAndSelect) {
    button.getScript()->fire("Disable");
    focus();
    pad(4);
    touch(0, 0.2f, 0.15f);
    touch(1, 0.2f, 0.15f);
    EXPECT_EQ(probe.count("Pressed"), 0);
    EXPECT_EQ(probe.count("PressedFail"), 2);
    button.getScript()->fire("Enable");
    focus();  // the touch asked for the focus again: it is pending until the input tick
    pad(4);
    EXPECT_EQ(probe.count("Pressed"), 1);
}

TEST_F(ButtonTest, PadInputNeedsTheFocusAndTheNavigateSoundAConnectedOutput) {
    static int sounds = 0;
    sounds = 0;
    KyGameButtonBaseEntity::hooks().playUISound = [](int32_t sound) { sounds += sound == 0; };
    pad(0);
    EXPECT_TRUE(probe.calls.empty()) << "not focused";
    focus();
    // NavUp is connected to the probe, NavLeft to nothing.
    pad(0);
    pad(2);
    EXPECT_EQ(probe.count("NavUp"), 1);
    EXPECT_EQ(sounds, 1) << "only the connected output sounds";
    button.findProperty("Play Nav Sfx")->setValue(parse("false"), false);
    pad(0);
    EXPECT_EQ(sounds, 1);
    pad(4);
    EXPECT_EQ(sounds, 1) << "Select makes no sound of its own";
    EXPECT_EQ(probe.count("Pressed"), 1);
    KyGameButtonBaseEntity::hooks().playUISound = &KyGameUtil::playUISfx;
}

TEST_F(ButtonTest, GoingOutOrHiddenTakesNoInput) {
    focus();
    button.getTransition().transitionOut(true);
    tick(0.01f);
    pad(4);
    touch(0, 0.2f, 0.15f);
    touch(1, 0.2f, 0.15f);
    EXPECT_EQ(probe.count("Pressed"), 0);
    const KyRetVal visible = button.getScript()->fire("IsVisible");
    EXPECT_EQ(visible.type, KyRetVal::kBool);
    EXPECT_FALSE(visible.boolValue);
}

TEST(GameButtonCinematic, TheTimelineFollowsTheTransitionAndRestartsWhenItsTimeFalls) {
    KyFrameManagers managers;
    ButtonTestCinematic::log.clear();
    ButtonTestCinematic::draws = 0;
    KyUICinematicIF::create = [](KyEntity&, KyComponent*& component) -> KyUICinematicIF* {
        component = nullptr;
        return new ButtonTestCinematic();
    };
    {
        KyGameButtonEntity button;
        KyUICinematicIF::create = nullptr;
        button.postLoad();
        KyCustomTransitionComponent& t = button.getTransition();
        auto step = [&](float dt) {
            t.tick(dt);
            button.tickCinematic(dt);
        };
        // Total 2 s, custom transition 0.3 s each way.
        button.tickCinematic(0.0f);  // out: time 0, as at the start: nothing
        t.transitionIn(true);
        step(0.15f);  // half way in: p 0.5 -> 0.5 x 0.5 x 2
        step(0.3f);   // in: the middle
        button.tickCinematic(0.0f);  // the same time again: nothing
        t.transitionOut(true);
        step(0.15f);  // half way out: (1 - 0.5 x 0.5) x 2
        step(0.3f);   // out again: 0, earlier than before
        EXPECT_EQ(ButtonTestCinematic::log,
                  (std::vector<std::string>{"start", "advance 50", "advance 100", "advance 150", "stop", "start",
                                            "advance 0"}));
        // A hidden button's cinematic still draws its elements.
        button.getScript()->fire("Hide");
        button.getEventMap().dispatch("OnUIDraw", KyParams());
        EXPECT_EQ(ButtonTestCinematic::draws, 1);
    }
}
