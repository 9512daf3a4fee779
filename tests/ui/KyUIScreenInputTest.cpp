// A UI screen's input: the nine buttons polled from the input manager with
// their repeats on the real frame step, events in button and pad order
// before "OnUITick", the touch priority that silences a screen below a
// dialog, touch points mapped into UI space, and the screen's sort state and
// stacks while it draws.
#include "KyFrameManagers.h"
#include "KyGfxSort.h"
#include "KyGfxUtil.h"
#include "KyHash.h"
#include "KyInputManager.h"
#include "KyParams.h"
#include "KyParseJson.h"
#include "KyPlugProbe.h"
#include "KyScopedComponent.h"
#include "KySdlTouch.h"
#include "KyUI.h"
#include "KyUIGamePadInputEntity.h"
#include "KyUIScreenEntity.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

// Writes down every UI event that reaches it: "pad B down P", "pad B up P",
// "touch I A X Y", "special C", "tick", "draw".
struct UIScreenTestRecorder : KyEntity {
    // Each handler unpacks its event into one line of text, so a test can compare a whole frame's
    // traffic, order included, with a plain list of strings. The handlers capture this, so they
    // are only valid while the recorder lives.
    UIScreenTestRecorder() : KyEntity(0) {
        getEventMap().registerHandler("OnUIGamePad", [this](const KyParams& p) {
            KyParams::KyAccessor in(p);
            // The accessor hands the values out one after another, so these reads must keep the
            // sender's order: button, down flag, pad.
            const int32_t button = in.getInt();
            const bool down = in.getBool();
            const int32_t pad = in.getInt();
            log.push_back("pad " + std::to_string(button) + (down ? " down " : " up ") + std::to_string(pad));
        });
        getEventMap().registerHandler("OnUITouch", [this](const KyParams& p) {
            KyParams::KyAccessor in(p);
            const int32_t touch = in.getInt();
            const int32_t action = in.getInt();
            const KyVector2 at = in.getVector2();
            char text[96];
            // Four fixed decimals make the mapped points comparable as text: a move to (0.5, 0.75)
            // on touch 0 reads "touch 0 2 0.5000 0.7500".
            std::snprintf(text, sizeof text, "touch %d %d %.4f %.4f", touch, action, double(at.x), double(at.y));
            log.push_back(text);
        });
        getEventMap().registerHandler("OnUITouchSpecial", [this](const KyParams& p) {
            log.push_back("special " + std::to_string(KyParams::KyAccessor(p).getInt()));
        });
        getEventMap().registerHandler("OnUITick", [this](const KyParams&) { log.push_back("tick"); });
        getEventMap().registerHandler("OnUIDraw", [this](const KyParams&) { log.push_back("draw"); });
    }
    // Empties the log as it returns it, so each expectation covers only what arrived since the
    // previous take.
    std::vector<std::string> take() { return std::exchange(log, {}); }
    std::vector<std::string> log;
};

namespace {
// The numbers in the expected events follow this order: Up is 0, Down 1, Select 4 and Pause 8.
const char* const kUIScreenTestInputDB = R"({"Buttons": [
    {"Name": "Up"}, {"Name": "Down"}, {"Name": "Left"}, {"Name": "Right"}, {"Name": "Select"},
    {"Name": "Back"}, {"Name": "UIAction1"}, {"Name": "UIAction2"}, {"Name": "Pause"}]})";

// A step that adds up exactly: 0.3 s have passed after 4.8 frames, 0.15 s
// after 2.4.
constexpr float kUIScreenTestStep = 0.0625f;
}  // namespace

// Holds the components a screen needs for input and one screen with a recorder as its child. Tests
// drive it through frame(), or call the touch component directly, and then read the recorder.
class UIScreenInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        // With a fixed step the repeat timers advance by the same amount in each frame, so the
        // tests can name exact frame numbers.
        managers.tm->setFixedStep(kUIScreenTestStep);
        touch.create();
        ASSERT_TRUE(touch->init());
        input.create();
        ASSERT_TRUE(input->initFromData(parse(kUIScreenTestInputDB), "Full"));
        ui.create();
        ASSERT_TRUE(ui->init());
        // The screen is made last, when touch, input and UI exist, and TearDown releases it before
        // any of them.
        screen = makeScreen(recorder);
    }
    void TearDown() override {
        for (KyUIScreenEntity* s : screens) {
            // The screens go while the components are still alive; the components then follow in
            // the reverse order of their creation.
            s->preRelease();
            s->removeRef();
        }
        ui.reset();
        input.reset();
        touch.reset();
    }
    // Hands the recorder back through the reference parameter. The child is attached before
    // postLoad, and the screen joins the list that frame() ticks and TearDown releases, so callers
    // must not release it themselves.
    KyUIScreenEntity* makeScreen(UIScreenTestRecorder*& child) {
        auto* s = new KyUIScreenEntity;
        child = new UIScreenTestRecorder;
        s->addChild(child);
        s->postLoad();
        screens.push_back(s);
        return s;
    }
    // One frame: the buttons named in `held` (pad, channel) are down, the
    // Input phase reads them, then the screen ticks for the pads in `mask`.
    void frame(const std::set<std::pair<int32_t, std::string>>& held, int32_t mask = 1) {
        // A press counts for one frame only: a button stays held while successive calls name it,
        // and the first call that leaves it out produces the release. The presses must come before
        // the managers' tick, which reads them.
        for (const auto& [pad, name] : held) input->pressButton(pad, name.c_str());
        managers.tm->tick();
        // Screens tick in the order they were made, all with the same pad mask; the default mask
        // of 1 is pad 0 alone.
        for (KyUIScreenEntity* s : screens) s->tick(kUIScreenTestStep, mask);
    }

    KyFrameManagers managers;
    KyScopedComponent<KySdlTouch> touch;
    KyScopedComponent<KyInputManager> input;
    KyScopedComponent<KyUI> ui;
    std::vector<KyUIScreenEntity*> screens;
    KyUIScreenEntity* screen = nullptr;
    UIScreenTestRecorder* recorder = nullptr;
};

TEST_F(UIScreenInputTest, AHeldDirectionPressesAtOnceRepeatsAfterTheFirstDelayAndThenAtTheInterval) {
    std::vector<int> pressFrames, releaseFrames;
    // Twelve frames are 0.75 s. The timer runs from frame 1, so 0.3 s is passed at 5 * 0.0625 =
    // 0.3125 s. It then restarts at the full interval without carrying the overshoot: three frames
    // more give 8 and 11, while a carried remainder would repeat in frame 10.
    for (int f = 1; f <= 12; ++f) {
        frame({{0, "Up"}});
        for (const std::string& e : recorder->take()) {
            // Only the frame number is kept, so this test does not pin the order of the press and
            // the release within a repeat.
            if (e == "pad 0 down 0") pressFrames.push_back(f);
            if (e == "pad 0 up 0") releaseFrames.push_back(f);
        }
    }
    // First press at frame 1; the held time passes 0.3 s in frame 5 and each
    // further 0.15 s in frames 8 and 11; every repeat is a press and a release.
    EXPECT_EQ(pressFrames, (std::vector<int>{1, 5, 8, 11}));
    EXPECT_EQ(releaseFrames, (std::vector<int>{5, 8, 11}));
    frame({});
    EXPECT_EQ(recorder->take(), (std::vector<std::string>{"pad 0 up 0", "tick"}));
    // The release puts the timer back to the whole first delay, so the next hold does not start on
    // a short interval.
    EXPECT_EQ(screen->getInputUtil().getRepeatTimer(0, KyUIButtonTable::kUp), KyUIInputUtil::kFirstRepeatDelay);
}

TEST_F(UIScreenInputTest, SelectBackBothActionsAndPauseNeverRepeat) {
    const char* const buttons[] = {"Select", "Back", "UIAction1", "UIAction2", "Pause"};
    // Select is button 4, so the index plus 4 gives the number in the event, up to 8 for Pause.
    for (int32_t i = 0; i < 5; ++i) {
        const std::string down = "pad " + std::to_string(4 + i) + " down 0";
        const std::string up = "pad " + std::to_string(4 + i) + " up 0";
        std::vector<std::string> seen;
        // Twenty frames are 1.25 s, well past the fifth frame, where a direction would have
        // repeated.
        for (int f = 0; f < 20; ++f) {
            frame({{0, buttons[i]}});
            for (const std::string& e : recorder->take())
                if (e != "tick") seen.push_back(e);
        }
        frame({});
        for (const std::string& e : recorder->take())
            if (e != "tick") seen.push_back(e);
        EXPECT_EQ(seen, (std::vector<std::string>{down, up})) << buttons[i];
    }
}

TEST_F(UIScreenInputTest, EnablingAgainResetsTheRepeatTimersSoAStillHeldButtonWaitsTheFirstDelay) {
    // Four frames use up 0.25 s of the 0.3 s, leaving about 0.05 s; without a reset the next frame
    // would already repeat.
    for (int f = 0; f < 4; ++f) frame({{0, "Down"}});
    EXPECT_LT(screen->getInputUtil().getRepeatTimer(0, KyUIButtonTable::kDown), 0.1f);
    KyParams none;
    screen->handleEvent(hashFnv32("DisableInput"), none);
    screen->handleEvent(hashFnv32("EnableInput"), none);
    EXPECT_EQ(screen->getInputUtil().getRepeatTimer(0, KyUIButtonTable::kDown), KyUIInputUtil::kFirstRepeatDelay);
    // Drops the events of the first four frames, so that a press found below can only be a repeat.
    recorder->take();
    int firstRepeat = 0;
    // The button was never let go, so no fresh press is due. The loop ends at the first repeat,
    // and firstRepeat stays 0 if none comes.
    for (int f = 1; f <= 6 && !firstRepeat; ++f) {
        frame({{0, "Down"}});
        for (const std::string& e : recorder->take())
            if (e == "pad 1 down 0") firstRepeat = f;
    }
    EXPECT_EQ(firstRepeat, 5);
}

TEST_F(UIScreenInputTest, EventsComePerButtonInPadOrderAndTheTickAfterThem) {
    // The set sorts by pad and then by name, which puts pad 0's Select before its Up; the expected
    // order therefore has to come from the screen's own polling.
    frame({{1, "Up"}, {0, "Up"}, {0, "Select"}, {1, "Pause"}, {2, "Select"}}, 0b011);
    EXPECT_EQ(recorder->take(), (std::vector<std::string>{"pad 0 down 0", "pad 0 down 1", "pad 4 down 0",
                                                          "pad 8 down 1", "tick"}));
    // Pad 2 is outside the mask; a mask of 0 polls nothing but still ticks.
    frame({{2, "Back"}}, 0);
    // The buttons of the previous frame are up by now, yet their releases are not reported either,
    // because no pad is polled.
    EXPECT_EQ(recorder->take(), std::vector<std::string>{"tick"});
}

TEST_F(UIScreenInputTest, APressAndAReleaseInOneFrameArriveInThatOrder) {
    // The managers tick first, so that the Input phase cannot overwrite the two flags set by hand
    // below. The screen is then ticked directly instead of through frame().
    managers.tm->tick();
    KyInputManager::KyButtonState* select = input->findButton(0, "Select");
    ASSERT_NE(select, nullptr);
    select->pressed = true;
    select->released = true;
    screen->tick(kUIScreenTestStep, 1);
    EXPECT_EQ(recorder->take(), (std::vector<std::string>{"pad 4 down 0", "pad 4 up 0", "tick"}));
}

TEST_F(UIScreenInputTest, AScreenBelowTheTopTouchPriorityGetsNoInputButStillTicksAndDraws) {
    UIScreenTestRecorder* dialogRecorder = nullptr;
    KyUIScreenEntity* dialog = makeScreen(dialogRecorder);
    // Raises the dialog above the first screen, which keeps the priority it was created with.
    dialog->getInputUtil().setPriority(0x4000);
    auto* trigger = new KyUIGamePadInputEntity;
    screen->addChild(trigger);
    KyPlugProbe probe;
    // The trigger is a second listener below the same screen, so the test covers a real input
    // entity as well as the recorder.
    probe.listen(trigger->getComponent<KyScriptComponent>(), "Trigger", "Select");
    frame({{0, "Select"}});
    // Touches are delivered during the call, not at the next tick, so they follow "tick" in the
    // dialog's log. Finger id 7 arrives as touch index 0.
    touch->touchBegin(7, KyVector2(0.5f, 0.5f));
    touch->touchEnd(7, KyVector2(0.5f, 0.5f));
    screen->draw();
    EXPECT_EQ(recorder->take(), (std::vector<std::string>{"tick", "draw"}));
    EXPECT_EQ(probe.count("Select"), 0);
    EXPECT_EQ(dialogRecorder->take(), (std::vector<std::string>{"pad 4 down 0", "tick", "touch 0 0 0.5000 0.5000",
                                                                "touch 0 1 0.5000 0.5000"}));
    // The dialog goes: the screen hears the pad again.
    dialog->getInputUtil().disable();
    // Select does not repeat, so it must be seen released once before the next frame can deliver a
    // new press.
    frame({});
    frame({{0, "Select"}});
    EXPECT_EQ(probe.count("Select"), 1);
}

TEST_F(UIScreenInputTest, TouchPointsArriveInUISpaceAndADisabledUtilHearsNothing) {
    KyMatrix pillarbox;
    // UI x maps to 0.84375 * x + 0.078125 on the screen, and touches take the inverse: 0.921875
    // becomes 1 and 0.5 stays 0.5, while y is unchanged.
    pillarbox.m[0][0] = 0.84375f;
    pillarbox.m[3][0] = 0.078125f;
    ui->setTransform(pillarbox);
    touch->touchBegin(1, KyVector2(0.078125f, 0.25f));
    touch->touchMove(1, KyVector2(0.5f, 0.75f));
    recorder->take();
    screen->getInputUtil().disable();
    screen->getInputUtil().disable();  // twice changes nothing
    touch->touchEnd(1, KyVector2(0.5f, 0.75f));
    EXPECT_TRUE(recorder->take().empty());
    // Enabling twice must still deliver each touch once; a double registration would show as
    // repeated lines in the log below.
    screen->getInputUtil().enable();
    screen->getInputUtil().enable();
    touch->touchBegin(2, KyVector2(0.078125f + 0.84375f, 0.0f));
    touch->touchMove(2, KyVector2(0.5f, 0.75f));
    EXPECT_EQ(recorder->take(), (std::vector<std::string>{"touch 0 0 1.0000 0.0000", "touch 0 2 0.5000 0.7500"}));
}

TEST(UIScreenDraw, TheScreenDrawsAtItsLayerInViewportZeroAtViewportLayerUIUnderTheUITransform) {
    KyScopedComponent<KyGfxSort> sort(std::in_place);
    ASSERT_TRUE(sort->init(false));
    KyScopedComponent<KyGfxUtil> util(std::in_place);
    KyScopedComponent<KyUI> ui(std::in_place);
    KyMatrix letterbox;
    letterbox.m[1][1] = 0.75f;
    letterbox.m[3][1] = 0.125f;
    ui->setTransform(letterbox);
    ui->setTextScale(0.75f);
    auto* screen = new KyUIScreenEntity;
    auto* child = new UIScreenTestRecorder;
    screen->addChild(child);
    uint64_t keyWhileDrawing = 0;
    bool transformPushed = false;
    float textScale = 0.0f;
    // The state is sampled inside the draw event, because the screen has restored the stacks by
    // the time draw returns. The lambda refers to locals of this test, so the screen must not draw
    // after they are gone.
    child->getEventMap().registerHandler("OnUIDraw", [&](const KyParams&) {
        keyWhileDrawing = sort->getKeyState();
        transformPushed = std::memcmp(&util->getMatrix(), &letterbox, sizeof(KyMatrix)) == 0;
        textScale = util->getTextScale();
    });
    // Both values differ from the expected 0 and 1, so the checks pass only if the screen sets
    // these fields itself.
    sort->setViewport(3);
    sort->setReflectionLayer(0);
    screen->draw();
    using namespace KyGfxSortKey;
    EXPECT_EQ((keyWhileDrawing & kFullScreenLayerMask) >> kFullScreenLayerShift, 5u);
    EXPECT_EQ((keyWhileDrawing & kViewportMask) >> kViewportShift, 0u);
    EXPECT_EQ((keyWhileDrawing & kReflectionMask) >> kReflectionShift, 1u);  // normal drawing
    EXPECT_EQ((keyWhileDrawing & kViewportLayerMask) >> kViewportLayerShift, 9u);
    EXPECT_TRUE(transformPushed);
    EXPECT_EQ(textScale, 0.75f);
    // Both stacks are back to their base.
    EXPECT_EQ(std::memcmp(&util->getMatrix(), &KyMatrix::kIdentity, sizeof(KyMatrix)), 0);
    EXPECT_EQ(util->getTextScale(), 1.0f);
    screen->setFullScreenLayer(KyGfxSortFullScreenLayer::MessageBox);
    screen->draw();
    // The second draw overwrote the sampled key, so this shows that a layer changed between draws
    // takes effect on the next one.
    EXPECT_EQ((keyWhileDrawing & kFullScreenLayerMask) >> kFullScreenLayerShift, 8u);
    screen->removeRef();
}
