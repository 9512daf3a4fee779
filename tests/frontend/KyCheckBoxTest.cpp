// The check box widget: touches toggle only the first finger going down
// inside the touch box (edges included) of a shown, enabled box; the pad's
// Select toggles the focused box even when disabled; the navigate sound
// needs a connected output and "Play Nav Sfx"; the frame follows the focus
// and the control method; a disabled box draws at half alpha; and the plain
// box's Set plugs change the value without firing its outputs.
#include "KyCheckBoxEntity.h"
#include "KyFrameManagers.h"
#include "KyGameTextEntity.h"
#include "KyParams.h"
#include "KyParseJson.h"
#include "KyPlugProbe.h"
#include "KyScopedComponent.h"
#include "KyUI.h"

#include <gtest/gtest.h>

namespace {
// A box whose enabled flag the test sets.
class CheckBoxTestBox : public KyCheckBoxEntity {
public:
    // Replaces the widget's own answer, so that a test can disable the box with a plain
    // assignment.
    bool isEnabled() override { return enabled; }
    bool enabled = true;
};

// Input goes in through the box's event map, as touch and pad events, and results come out through
// getValue, the probe's recorded calls and the sound counter.
struct CheckBoxTest : ::testing::Test {
    void SetUp() override {
        // Touch positions are fractions of the screen while the Touch Rect is in authoring pixels,
        // so this size sets the edges: (162 + 324) / 1620 = 0.3 and (108 + 108) / 1080 = 0.2.
        ui->setAuthoringSize(1620.0f, 1080.0f);
        // The touch box spans 0.1 .. 0.3 across and 0.1 .. 0.2 down.
        box.findProperty("Touch Rect")->setValue(parse(R"({"X": 162, "Y": 108, "W": 324, "H": 108})"), false);
        // NavRight is left out on purpose: listening connects an output, and the navigation test
        // needs one that is not connected.
        for (const char* output : {"OnChecked", "OnUnchecked", "NavUp", "NavDown", "NavLeft"})
            probe.listen(box.getScript(), output, output);
        // The counter is static, so that the lambda can reach it without a capture, and therefore
        // keeps its value between tests unless reset. Only sound 0 is counted.
        sounds = 0;
        KyCheckBoxBaseEntity::hooks().playUISound = [](int32_t sound) { sounds += sound == 0; };
    }
    // The hooks are shared by all boxes and texts, so one left set would act on later tests.
    void TearDown() override {
        KyCheckBoxBaseEntity::hooks().playUISound = nullptr;
        KyGameTextEntity::hooks().controlMethod = nullptr;
    }
    // The order of the parameters matters: finger index, phase, position. Phase 0 is the finger
    // going down, 1 lifting and 2 moving.
    void touch(int32_t index, int32_t phase, float x, float y) {
        KyParams p;
        p.addInt(index);
        p.addInt(phase);
        p.addVector2(KyVector2(x, y));
        box.getEventMap().dispatch("OnUITouch", p);
    }
    // Buttons 0 to 3 are up, down, left and right, and 4 is Select.
    void pad(int32_t button) {
        KyParams p;
        p.addInt(button);
        p.addBool(true);
        p.addInt(0);
        box.getEventMap().dispatch("OnUIGamePad", p);
    }
    void focus() {
        ui->setFocus(&box);
        ui->commitFocus(0.0f);
    }

    inline static int sounds = 0;
    // Members are built in this order and destroyed in reverse, so the box lives wholly within the
    // lifetime of the managers and the UI, and the probe goes before the box it listens to.
    KyFrameManagers managers;
    KyScopedComponent<KyUI> ui{std::in_place};
    CheckBoxTestBox box;
    KyPlugProbe probe;
};
}  // namespace

TEST_F(CheckBoxTest, OnlyTheFirstFingerGoingDownInsideAShownEnabledBoxToggles) {
    // The edge cases come in pairs around the inclusive limits: 0.3 is pixel 486, the right edge
    // itself, and toggles, while 0.301 is about 487.6 and does not.
    const struct {
        const char* what;
        int32_t index, phase;
        float x, y;
        bool visible, enabled;
        bool toggles;
    } cases[] = {
        {"inside", 0, 0, 0.2f, 0.15f, true, true, true},
        {"on the right edge", 0, 0, 0.3f, 0.15f, true, true, true},
        {"on the bottom edge", 0, 0, 0.2f, 0.2f, true, true, true},
        {"on the top left corner", 0, 0, 0.1f, 0.1f, true, true, true},
        {"just right of the box", 0, 0, 0.301f, 0.15f, true, true, false},
        {"just below the box", 0, 0, 0.2f, 0.201f, true, true, false},
        {"a second finger", 1, 0, 0.2f, 0.15f, true, true, false},
        {"the finger moving inside", 0, 2, 0.2f, 0.15f, true, true, false},
        {"the finger lifting inside", 0, 1, 0.2f, 0.15f, true, true, false},
        {"a hidden box", 0, 0, 0.2f, 0.15f, false, true, false},
        {"a disabled box", 0, 0, 0.2f, 0.15f, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts unchecked with no recorded calls, so one toggle means a true value and
        // exactly one OnChecked. Visible and enabled are set every time because they persist from
        // the case before.
        box.setValue(false);
        box.findProperty("Visible")->setValue(parse(c.visible ? "true" : "false"), false);
        box.enabled = c.enabled;
        probe.calls.clear();
        touch(c.index, c.phase, c.x, c.y);
        EXPECT_EQ(box.getValue(), c.toggles);
        EXPECT_EQ(probe.count("OnChecked"), c.toggles ? 1 : 0);
    }
}

TEST_F(CheckBoxTest, SelectTogglesTheFocusedBoxEvenWhenDisabledAndNavigationSoundsOnlyWhenConnected) {
    pad(4);
    EXPECT_FALSE(box.getValue()) << "not focused";
    focus();
    // Unlike a touch, the pad's Select is not stopped by the disabled state.
    box.enabled = false;
    pad(4);
    EXPECT_TRUE(box.getValue());
    pad(4);
    EXPECT_FALSE(box.getValue());
    EXPECT_EQ(probe.count("OnChecked"), 1);
    EXPECT_EQ(probe.count("OnUnchecked"), 1);
    EXPECT_EQ(sounds, 0) << "a toggle makes no sound of its own";

    pad(3);  // NavRight: no connection
    EXPECT_EQ(sounds, 0);
    pad(0);
    pad(2);
    EXPECT_EQ(probe.count("NavUp"), 1);
    EXPECT_EQ(probe.count("NavLeft"), 1);
    EXPECT_EQ(sounds, 2);
    box.findProperty("Play Nav Sfx")->setValue(parse("false"), false);
    pad(1);
    EXPECT_EQ(probe.count("NavDown"), 1);
    EXPECT_EQ(sounds, 2) << "Play Nav Sfx off";
    pad(5);
    pad(8);
    // The five are OnChecked, OnUnchecked, NavUp, NavLeft and NavDown, so buttons 5 and 8 added
    // none.
    EXPECT_EQ(probe.calls.size(), 5u) << "Back to Pause do nothing";
}

TEST_F(CheckBoxTest, TheFrameFollowsFocusAndControlMethodAndADisabledBoxDrawsAtHalfAlpha) {
    box.findProperty("Frame Image")->setValue(parse("\"UI/Panel\""), false);
    box.findProperty("Checked Image")->setValue(parse("\"UI/CheckOn\""), false);
    // The layers point at the box's own pictures, with null for a layer that is not drawn, so the
    // checks compare addresses.
    KyCheckBoxBaseEntity::Layers l = box.getLayers(1.0f);
    EXPECT_EQ(l.frame, &box.getFrameImage()) << "not focused";
    EXPECT_EQ(l.check, nullptr) << "unchecked, and no unchecked picture";
    EXPECT_EQ(l.baseColor.a, 255);

    focus();
    KyGameTextEntity::hooks().controlMethod = [] { return int32_t(3); };  // touch A
    l = box.getLayers(1.0f);
    EXPECT_EQ(l.frame, &box.getFrameImage()) << "the plain frame under touch control";
    EXPECT_EQ(l.frameColor.r, 255);
    EXPECT_EQ(l.frameColor.g, 255);
    EXPECT_EQ(l.frameColor.b, 255);

    // The same focused box now takes its selected frame, which is still empty at this point.
    KyGameTextEntity::hooks().controlMethod = [] { return KyGameTextEntity::kGamePad; };
    EXPECT_EQ(box.getLayers(1.0f).frame, nullptr) << "an empty selected frame draws no frame, not the plain one";
    box.findProperty("Selected Frame Image")->setValue(parse("\"UI/Logo\""), false);
    EXPECT_EQ(box.getLayers(1.0f).frame, &box.getSelectedFrameImage());

    box.setValue(true);
    box.enabled = false;
    l = box.getLayers(1.0f);
    EXPECT_EQ(l.check, &box.getCheckedImage());
    // 127.5 + 0.5 gives 128; truncating without the added half would give 127.
    EXPECT_EQ(l.baseColor.a, 128) << "255 x 0.5 + 0.5, truncated";
    EXPECT_FLOAT_EQ(l.alpha, 0.5f);
}

TEST_F(CheckBoxTest, TheSetPlugsChangeTheValueWithoutFiringAndAToggleFires) {
    box.getScript()->fire("SetChecked");
    EXPECT_TRUE(box.getValue());
    EXPECT_TRUE(box.getScript()->fire("IsChecked").boolValue);
    box.getScript()->fire("setUnchecked");
    EXPECT_FALSE(box.getValue());
    EXPECT_TRUE(probe.calls.empty());
    // The box is unchecked here, so the toggle checks it. That OnChecked is recorded also shows
    // the probe was listening while the Set plugs fired nothing.
    box.toggle();
    EXPECT_EQ(probe.count("OnChecked"), 1);
}
