// The screen fade: durations (default, immediate, timed), the frame delay
// and the rate that reads 0 once a fade has arrived.
#include "KyFadeManager.h"
#include "KyScopedComponent.h"

#include <gtest/gtest.h>

TEST(FadeManager, FadesMoveOnTheirDurationAfterTheFrameDelay) {
    KyScopedComponent<KyFadeManager> fade(std::in_place);
    ASSERT_TRUE(fade->init());
    fade->setDefaultDuration(0.5f);
    struct Case {
        float start, duration;
        bool out;
        float afterQuarter, rate;  // amount after 0.25 s, rate while running
    };
    const Case cases[] = {
        {0.0f, 1.0f, true, 0.25f, 1.0f},  {1.0f, 1.0f, false, 0.75f, 1.0f},
        {0.0f, -1.0f, true, 0.5f, 2.0f},  // the default duration
        {1.0f, 0.0f, false, 0.0f, 0.0f},  // at once
        {0.0f, 0.0f, true, 1.0f, 0.0f},
    };
    for (const Case& c : cases) {
        fade->setAmount(c.start);
        if (c.out)
            fade->startFadeOut(c.duration);
        else
            fade->startFadeIn(c.duration);
        EXPECT_FLOAT_EQ(fade->getRate(), c.rate) << c.duration;
        fade->advance(0.25f);
        EXPECT_NEAR(fade->getAmount(), c.afterQuarter, 1e-6f) << c.duration;
        fade->advance(10.0f);
        EXPECT_EQ(fade->getAmount(), c.out ? 1.0f : 0.0f) << c.duration;
        EXPECT_EQ(fade->getRate(), 0.0f) << c.duration;
    }
    fade->setAmount(1.0f);
    fade->startFadeIn(1.0f);
    fade->setFrameDelay(3);
    for (int i = 0; i < 3; ++i) fade->advance(0.1f);
    EXPECT_EQ(fade->getAmount(), 1.0f);
    EXPECT_EQ(fade->getFrameDelay(), 0);
    fade->advance(0.1f);
    EXPECT_NEAR(fade->getAmount(), 0.9f, 1e-6f);
}
