// The bar slider over a value the test holds: lit bars to the nearest whole
// bar, Left and Right stepping within the bars with the navigate sound
// whatever "Play Nav Sfx" says, Up and Down sounding only into a
// connection, touches selecting the cell under the finger (the one before
// bar 0 meaning none), no bars doing nothing, and a pending value dropped
// when the controlled value changes elsewhere.
#include "KyFrameManagers.h"
#include "KyParams.h"
#include "KyParseJson.h"
#include "KyPlugProbe.h"
#include "KyScopedComponent.h"
#include "KySliderEntity.h"
#include "KyUI.h"

#include <gtest/gtest.h>

#include <string>

namespace {
class SliderTestSlider : public KySliderEntity {
public:
    SliderTestSlider() : KySliderEntity(0.5f) {}
    float getValue() override { return value; }
    void setValue(float v) override {
        value = v;
        ++writes;
    }
    float value = 0.5f;
    int writes = 0;
};

void sliderSet(KyEntity& e, const char* name, const std::string& json) {
    KyProperty* p = e.findProperty(name);
    ASSERT_NE(p, nullptr) << name;
    p->setValue(parse(json.c_str()), false);
}

struct SliderTest : ::testing::Test {
    void SetUp() override {
        ui->setAuthoringSize(1620.0f, 1080.0f);
        // Bars 20 wide every 32 from x = 324 (0.2 of the width), 108 high from y = 108.
        sliderSet(slider, "Bar Dst Rect", R"({"X": 324, "Y": 108, "W": 20, "H": 108})");
        sliderSet(slider, "Bar Dst Delta", R"({"X": 32, "Y": 0})");
        sliderSet(slider, "Bar Count", "10");
        probe.listen(slider.getScript(), "OnSetValue", "OnSetValue");
        probe.listen(slider.getScript(), "NavUp", "NavUp");
        sounds = 0;
        KySliderEntity::hooks().playUISound = [](int32_t sound) { sounds += sound == 0; };
    }
    void TearDown() override { KySliderEntity::hooks().playUISound = nullptr; }
    // The controlled value and the post-load hook that reads it (again).
    void load(float value) {
        slider.value = value;
        slider.onPostLoad();
    }
    void pad(int32_t button) {
        ui->setFocus(&slider);
        ui->commitFocus(0.0f);
        KyParams p;
        p.addInt(button);
        p.addBool(true);
        p.addInt(0);
        slider.getEventMap().dispatch("OnUIGamePad", p);
    }
    void tick(float dt) {
        KyParams p;
        p.addFloat(dt);
        slider.getEventMap().dispatch("OnUITick", p);
    }
    // Touch 0 down at authoring x (the middle of the bars' height), a tick,
    // and up again.
    void tap(float x, int32_t index = 0) {
        for (int32_t phase : {0, -1, 1}) {
            if (phase < 0) {
                tick(0.0f);
                continue;
            }
            KyParams p;
            p.addInt(index);
            p.addInt(phase);
            p.addVector2(KyVector2(x / 1620.0f, 162.0f / 1080.0f));
            slider.getEventMap().dispatch("OnUITouch", p);
        }
    }
    int lit() const {
        int n = 0;
        for (const KySliderEntity::Bar& bar : slider.getBars()) n += bar.lit;
        return n;
    }

    inline static int sounds = 0;
    KyFrameManagers managers;
    KyScopedComponent<KyUI> ui{std::in_place};
    SliderTestSlider slider;
    KyPlugProbe probe;
};
}  // namespace

TEST_F(SliderTest, TenBarsAtAQuarterLightThreeAndTheLitPicturesMoveByTheOnDelta) {
    sliderSet(slider, "Bar Src Rect", R"({"X": 0, "Y": 0, "W": 16, "H": 32})");
    sliderSet(slider, "Bar Src On Delta", R"({"X": 16, "Y": 0})");
    load(0.25f);
    EXPECT_EQ(slider.getStep(), 3) << "2.5 goes up";
    EXPECT_EQ(lit(), 3);
    const auto bars = slider.getBars();
    ASSERT_EQ(bars.size(), 10u);
    EXPECT_FLOAT_EQ(bars[2].source.x, 16.0f);
    EXPECT_FLOAT_EQ(bars[3].source.x, 0.0f);
    EXPECT_FLOAT_EQ(bars[9].dest.x, (324.0f + 9 * 32.0f) / 1620.0f);
}

TEST_F(SliderTest, LeftAndRightAlwaysSoundAndUpAndDownOnlyIntoAConnection) {
    load(0.9f);
    sliderSet(slider, "Play Nav Sfx", "false");
    pad(3);
    EXPECT_EQ(slider.getStep(), 10);
    EXPECT_EQ(sounds, 1) << "a step sounds even with Play Nav Sfx off";
    pad(3);
    EXPECT_EQ(sounds, 1) << "at the last step nothing happens";
    EXPECT_EQ(probe.count("OnSetValue"), 1);
    pad(0);
    EXPECT_EQ(probe.count("NavUp"), 1);
    EXPECT_EQ(sounds, 1) << "Play Nav Sfx off";
    sliderSet(slider, "Play Nav Sfx", "true");
    pad(0);
    pad(1);  // NavDown has no connection
    EXPECT_EQ(sounds, 2);
    load(0.0f);
    pad(2);
    EXPECT_EQ(sounds, 2) << "at step 0 Left does nothing";
}

TEST_F(SliderTest, TouchesPickTheCellUnderTheFingerAndTheCellBeforeBarZeroMeansNone) {
    const struct {
        const char* what;
        float x;
        int step;
    } cases[] = {
        {"one spacing before bar 0", 324.0f - 32.0f + 5.0f, 0},
        {"on bar 0", 330.0f, 1},
        {"on bar 4", 324.0f + 4 * 32.0f + 5.0f, 5},
        {"on the last bar", 324.0f + 9 * 32.0f + 5.0f, 10},
        {"past the bars", 324.0f + 11 * 32.0f, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        load(0.5f);
        tap(c.x);
        EXPECT_EQ(slider.getStep(), c.step);
    }
    load(0.5f);
    tap(330.0f, 1);
    EXPECT_EQ(slider.getStep(), 5) << "a second finger is ignored";
}

TEST_F(SliderTest, NoBarsMeansNothingToDrawStepOrTouch) {
    sliderSet(slider, "Bar Count", "0");
    load(0.5f);
    EXPECT_TRUE(slider.getBars().empty());
    pad(2);
    pad(3);
    tap(330.0f);
    tap(300.0f);
    EXPECT_TRUE(probe.calls.empty());
    EXPECT_EQ(sounds, 0);
    EXPECT_FLOAT_EQ(slider.getShownValue(), 0.5f);
}

TEST_F(SliderTest, AShownValueIsAppliedAfterTheRefreshTimeUnlessTheValueChangesElsewhere) {
    load(0.5f);
    pad(3);
    tick(0.3f);
    EXPECT_EQ(slider.writes, 0);
    slider.value = 0.2f;  // restored elsewhere, say by the defaults
    tick(0.3f);
    EXPECT_EQ(slider.writes, 0) << "the pending 0.6 is dropped";
    EXPECT_FLOAT_EQ(slider.getShownValue(), 0.2f);
    tick(1.0f);
    EXPECT_EQ(slider.writes, 0);

    pad(3);
    tick(0.25f);
    tick(0.25f);
    EXPECT_EQ(slider.writes, 1);
    EXPECT_FLOAT_EQ(slider.value, 0.3f);

    sliderSet(slider, "Visible", "false");
    pad(3);
    tick(1.0f);
    EXPECT_EQ(slider.writes, 1) << "nothing is applied while hidden";
    sliderSet(slider, "Visible", "true");
    tick(0.5f);
    EXPECT_EQ(slider.writes, 2);
}
