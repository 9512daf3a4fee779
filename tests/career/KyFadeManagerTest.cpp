// The screen fade: timed fades on the real frame time that end with one
// event also while the game is paused, immediate fades without an event,
// restarts from the start amount, hold frames, and the black rectangle
// read back from the OpenGL device at a half-way fade.
#include "KyEventManager.h"
#include "KyEventMap.h"
#include "KyFadeManager.h"
#include "KyGlBasicDrawFixture.h"
#include "KyPauseRequest.h"
#include "KyScopedComponent.h"
#include "KyTickManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Fades are driven in two ways: through the tick manager with a fixed step, to cover paused time,
// and by calling advance directly with chosen seconds. The amount runs from 0, clear, to 1, black,
// at a rate of one over the duration, and both completion events are collected in a list. A second
// fixture draws through OpenGL and reads pixels back to check the blending. The components must be
// created and initialised before the listener's events are of use.
class FadeManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ticks.create()->init();
        events.create()->init();
        fade.create();
        ASSERT_TRUE(fade->init());
        fade->setDefaultDuration(0.25f);
        for (const char* name : {"OnFadeOutComplete", "OnFadeInComplete"})
            listener.registerHandler(name, [this, name](const KyParams&) { heard.push_back(name); });
    }

    KyScopedComponent<KyTickManager> ticks;
    KyScopedComponent<KyEventManager> events;
    KyScopedComponent<KyFadeManager> fade;
    KyEventMap listener;
    std::vector<std::string> heard;
};

TEST_F(FadeManagerTest, AFadeOutOnRealStepsOfATenthEndsWithOneEventAlsoWhilePaused) {
    // Each tick is 0.1 s, so a fade of 0.5 s moves by 0.1 / 0.5 = 0.2.
    ticks->setFixedStep(0.1f);
    for (bool paused : {false, true}) {
        heard.clear();
        KyPauseRequest pause;
        // The request holds the pause from its construction, so the unpaused pass gives it up at
        // once. In the other pass it lasts until the end of the loop body.
        if (!paused) pause.release();
        fade->startFadeOut(0.5f);
        const float expected[] = {0.2f, 0.4f, 0.6f, 0.8f};
        for (float amount : expected) {
            ticks->tick();
            EXPECT_NEAR(fade->getAmount(), amount, 1e-5f) << paused;
        }
        // The first of these ticks reaches 1 and the other three would expose a repeated event.
        for (int i = 0; i < 4; ++i) ticks->tick();
        EXPECT_EQ(fade->getAmount(), 1.0f);
        EXPECT_EQ(fade->getRate(), 0.0f);
        EXPECT_EQ(heard, std::vector<std::string>{"OnFadeOutComplete"}) << paused;
    }
}

TEST_F(FadeManagerTest, ImmediateFadesSendNothingAndTimedOnesRestartFromTheirStart) {
    struct Case {
        bool out;
        float duration;
        float amountAfter;  // right after the start
        float rate;
    };
    // A negative duration selects the default of 0.25 s, giving a rate of 1 / 0.25 = 4, negative
    // for a fade in. Zero jumps straight to the end amount with no rate left.
    const Case cases[] = {
        {false, 0.0f, 0.0f, 0.0f}, {true, 0.0f, 1.0f, 0.0f},
        {false, -1.0f, 1.0f, -4.0f},  // the default duration
        {true, -1.0f, 0.0f, 4.0f},   {true, 2.0f, 0.0f, 0.5f},
    };
    for (const Case& c : cases) {
        // Half-way through the other direction first: the start amount is set, not continued.
        c.out ? fade->startFadeIn(1.0f) : fade->startFadeOut(1.0f);
        fade->advance(0.5f);
        // Forgets anything heard during the preparation, so the check below concerns the second
        // fade alone.
        heard.clear();
        c.out ? fade->startFadeOut(c.duration) : fade->startFadeIn(c.duration);
        EXPECT_EQ(fade->getAmount(), c.amountAfter) << c.out << " " << c.duration;
        EXPECT_FLOAT_EQ(fade->getRate(), c.rate) << c.out << " " << c.duration;
        // A step of no time gives a wrongly pending completion the chance to fire.
        fade->advance(0.0f);
        EXPECT_TRUE(heard.empty()) << c.out << " " << c.duration;
    }
    // Every ordered comparison with NaN is false, so a plain test for "below zero" or "equal to
    // zero" would let it through into the rate.
    fade->startFadeIn(0.0f / 0.0f);
    EXPECT_EQ(fade->getAmount(), 0.0f) << "a duration that is not a number ends the fade at once";
    EXPECT_EQ(fade->getRate(), 0.0f);
}

TEST_F(FadeManagerTest, HoldFramesKeepTheFadeStillForThatManyTicks) {
    fade->startFadeIn(1.0f);
    fade->setHoldFrames(3);
    for (int i = 0; i < 3; ++i) {
        // A held call uses up one frame whatever its step, and its time is dropped rather than
        // saved for later.
        fade->advance(0.1f);
        EXPECT_EQ(fade->getAmount(), 1.0f) << i;
    }
    EXPECT_EQ(fade->getHoldFrames(), 0);
    fade->advance(0.1f);
    EXPECT_NEAR(fade->getAmount(), 0.9f, 1e-6f);
    // The step overshoots, 0.9 - 1.0 = -0.1, so the amount has to be held at 0.
    fade->advance(1.0f);
    EXPECT_EQ(heard, std::vector<std::string>{"OnFadeInComplete"});
    EXPECT_EQ(fade->getAmount(), 0.0f);
}

// Opens a frame of 64 x 48, which makes (63, 47) its last pixel.
class FadeDrawTest : public KyGlBasicDrawFixture {
protected:
    void SetUp() override { openBasicDraw("fade draw", 64, 48); }
    void TearDown() override { closeBasicDraw(); }
};

TEST_F(FadeDrawTest, AHalfWayFadeDarkensTheWholeFrameByHalfAndNoneLeavesItAlone) {
    if (IsSkipped()) return;
    KyScopedComponent<KyFadeManager> fade(std::in_place);
    const KyColor white{255, 255, 255, 255};
    fade->draw();
    // White is the brightest background, so any black drawn over it lowers the channels.
    drawFrame(white);
    EXPECT_EQ(pixel(32, 24).r, 255) << "nothing drawn at amount 0";
    fade->startFadeOut(1.0f);
    fade->advance(0.5f);
    fade->draw();
    drawFrame(white);
    // Black at alpha round(0.5 x 255) = 128 over white: 255 x 127 / 255.
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{32, 24}, std::pair{63, 47}}) {
        const auto p = pixel(x, y);
        // One step of tolerance allows for rounding in the blending.
        EXPECT_NEAR(p.r, 127, 1) << x << "," << y;
        EXPECT_NEAR(p.g, 127, 1) << x << "," << y;
        EXPECT_NEAR(p.b, 127, 1) << x << "," << y;
    }
}
