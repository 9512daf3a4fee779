// The touch button and swipe entities and the pad-input entity, fed the
// events a screen's input util sends them.
#include "KyFrameManagers.h"
#include "KyHash.h"
#include "KyParams.h"
#include "KyParseJson.h"
#include "KyPlugProbe.h"
#include "KyScopedComponent.h"
#include "KyUI.h"
#include "KyUIGamePadInputEntity.h"
#include "KyUITouchButtonEntity.h"
#include "KyUITouchSwipeEntity.h"

#include <gtest/gtest.h>

namespace {
// Sets a property from JSON text, so a string value needs its own quotes inside the literal. A
// missing property fails the test but leaves only this helper; the test body runs on.
void uiTouchTestSet(KyEntity& e, const char* name, const char* json) {
    KyProperty* p = e.findProperty(name);
    ASSERT_NE(p, nullptr) << name;
    p->setValue(parse(json), false);
}

// Sends one touch straight to the entity, with no screen between. The actions used here are 0 for
// down, 1 for up and 2 for a move, and the point is in UI space. The order of the adds is the
// order in which a handler reads them.
void uiTouchTestSend(KyEntity& e, int32_t touch, int32_t action, float x, float y) {
    KyParams p;
    p.addInt(touch);
    p.addInt(action);
    p.addVector2(KyVector2(x, y));
    e.handleEvent(hashFnv32("OnUITouch"), p);
}

// Ends a frame for the entity: touches only change what it remembers, and the plugs fire on the
// tick.
void uiTouchTestTick(KyEntity& e) {
    KyParams p;
    p.addFloat(0.05f);
    e.handleEvent(hashFnv32("OnUITick"), p);
}

void uiTouchTestPad(KyEntity& e, int32_t button, bool down, int32_t pad) {
    KyParams p;
    p.addInt(button);
    p.addBool(down);
    p.addInt(pad);
    e.handleEvent(hashFnv32("OnUIGamePad"), p);
}
}  // namespace

class UITouchEntitiesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ui.create();
        // Authoring pixels that are exact binary fractions of UI space.
        ui->setAuthoringSize(1024.0f, 512.0f);
    }
    KyFrameManagers managers;
    KyScopedComponent<KyUI> ui;
    KyPlugProbe probe;
};

TEST_F(UITouchEntitiesTest, TheButtonFiresOnceOnTheFrameOfATouchDownInsideWhereverTheFingerIsByThen) {
    KyUITouchButtonEntity button;
    // 512..768 x 128..256 authoring pixels: 0.5..0.75 x 0.25..0.5 of UI space.
    button.getTransform()->setLocalPosition(KyVector3(256.0f, 64.0f, 0.0f), false);
    // The touch offset adds to the entity's position: 256 + 256 = 512 and 64 + 64 = 128 are the
    // near corner, and the size of 256 x 128 leads to 768 and 256.
    uiTouchTestSet(button, "TouchX", "256");
    uiTouchTestSet(button, "TouchY", "64");
    uiTouchTestSet(button, "TouchWidth", "256");
    uiTouchTestSet(button, "TouchHeight", "128");
    probe.listen(button.getComponent<KyScriptComponent>(), "Pressed", "Pressed");
    // One touch event, optionally followed by a tick; leaving the tick out puts the next event
    // into the same frame. The expected count is a running total over the whole table.
    struct Step {
        int32_t touch, action;
        float x, y;
        bool tick;
        int pressedSoFar;
    };
    // Steps build on each other, so none can be moved alone. Step 4 hits the near corner exactly
    // and gives the first press, step 12 hits the far corner and gives the second, and step 8 is
    // the one without a tick.
    const Step steps[] = {
        // Down outside, then slide in: nothing.
        {0, 0, 0.1f, 0.1f, true, 0}, {0, 2, 0.6f, 0.3f, true, 0}, {0, 2, 0.6f, 0.35f, true, 0},
        {0, 1, 0.6f, 0.35f, true, 0},
        // Down inside: pressed once, not again while held nor on the up.
        {0, 0, 0.5f, 0.25f, true, 1}, {0, 2, 0.55f, 0.3f, true, 1},
        // A second touch-down of index 0 before the up is ignored.
        {0, 0, 0.6f, 0.3f, true, 1}, {0, 1, 0.6f, 0.3f, true, 1},
        // Down inside and moved out in the same frame: the point at the tick counts.
        {0, 0, 0.6f, 0.3f, false, 1}, {0, 2, 0.9f, 0.3f, true, 1}, {0, 1, 0.9f, 0.3f, true, 1},
        // The edges are inside; index 1 never counts.
        {1, 0, 0.6f, 0.3f, true, 1}, {0, 0, 0.75f, 0.5f, true, 2}, {0, 1, 0.75f, 0.5f, true, 2},
    };
    int i = 0;
    for (const Step& s : steps) {
        uiTouchTestSend(button, s.touch, s.action, s.x, s.y);
        if (s.tick) uiTouchTestTick(button);
        EXPECT_EQ(probe.count("Pressed"), s.pressedSoFar) << "step " << i;
        ++i;
    }
    // Disabled, it drops touches and does nothing on ticks.
    button.getComponent<KyScriptComponent>()->fire("Disable");
    // This touch would press an enabled button. The tick after Enable shows that it was dropped
    // and not saved up.
    uiTouchTestSend(button, 0, 0, 0.6f, 0.3f);
    uiTouchTestTick(button);
    button.getComponent<KyScriptComponent>()->fire("Enable");
    uiTouchTestTick(button);
    EXPECT_EQ(probe.count("Pressed"), 2);
}

TEST_F(UITouchEntitiesTest, AnAnchoredButtonReachesIntoThePillarboxMargin) {
    KyMatrix pillarbox;
    pillarbox.m[0][0] = 0.75f;
    pillarbox.m[3][0] = 0.125f;
    ui->setTransform(pillarbox);
    KyUITouchButtonEntity button;
    uiTouchTestSet(button, "TouchWidth", "128");
    uiTouchTestSet(button, "TouchHeight", "128");
    uiTouchTestSet(button, "Horizontal Anchor", "\"left\"");
    probe.listen(button.getComponent<KyScriptComponent>(), "Pressed", "Pressed");
    const KyRect r = button.getTouchRect();
    // The left screen edge is where 0.75 * x + 0.125 = 0, so x is about -0.1667 in UI space. That
    // value has no exact float, hence the tolerance.
    EXPECT_NEAR(r.x, -0.125f / 0.75f, 1e-6f);
    // A touch left of UI space (in the margin) presses it.
    uiTouchTestSend(button, 0, 0, -0.1f, 0.1f);
    uiTouchTestTick(button);
    EXPECT_EQ(probe.count("Pressed"), 1);
}

TEST_F(UITouchEntitiesTest, ASwipeFiresTheFirstConnectedDirectionPastTheDeltaOnce) {
    // Names left out of connected are null and are skipped when listening, which leaves that
    // direction without a listener.
    struct Case {
        const char* connected[4];
        float dx, dy;  // authoring pixels
        float scale;
        int32_t touch;
        const char* fired;  // null: nothing
    };
    // Directions are tried in the order Left, Right, Up, Down, not by distance: (-60, -80) gives
    // Left although it went further up, and Up only once Left has no listener. The displacement
    // must exceed 50 local pixels: at scale 2, -80 counts as -40 and fails, while -104 counts as
    // -52 and fires.
    const Case cases[] = {
        {{"Left", "Right", "Up", "Down"}, -60.0f, -80.0f, 1.0f, 0, "Left"},
        {{"Right", "Up", "Down"}, -60.0f, -80.0f, 1.0f, 0, "Up"},
        {{"Left", "Right", "Up", "Down"}, 60.0f, 80.0f, 1.0f, 0, "Right"},
        {{"Left", "Right", "Up", "Down"}, 10.0f, 80.0f, 1.0f, 0, "Down"},
        {{"Left", "Right", "Up", "Down"}, -50.0f, 50.0f, 1.0f, 0, nullptr},  // the comparisons are strict
        {{"Left", "Right", "Up", "Down"}, -60.0f, 0.0f, 1.0f, 1, nullptr},   // only touch 0
        // Displacements count in the entity's local pixels.
        {{"Left", "Right", "Up", "Down"}, -80.0f, 0.0f, 2.0f, 0, nullptr},
        {{"Left", "Right", "Up", "Down"}, -104.0f, 0.0f, 2.0f, 0, "Left"},
        {{"Right", "Up", "Down"}, -60.0f, 0.0f, 1.0f, 0, nullptr},
    };
    for (const Case& c : cases) {
        // A new entity and a new probe for each case keep swipe state and labels from leaking into
        // the next.
        KyUITouchSwipeEntity swipe;
        swipe.getTransform()->setLocalScale(KyVector3(c.scale, c.scale, 1.0f), false);
        uiTouchTestSet(swipe, "Touch Rect", R"({"X": 0, "Y": 0, "W": 512, "H": 256})");
        KyPlugProbe listener;
        for (const char* name : c.connected)
            if (name) listener.listen(swipe.getComponent<KyScriptComponent>(), name, name);
        const float sx = 0.25f, sy = 0.25f;
        uiTouchTestSend(swipe, c.touch, 0, sx, sy);
        // This tick lets the swipe begin at the start point before the finger moves.
        uiTouchTestTick(swipe);
        // The table's authoring pixels become UI space here, for example -60 / 1024 = -0.05859375.
        uiTouchTestSend(swipe, c.touch, 2, sx + c.dx / 1024.0f, sy + c.dy / 512.0f);
        uiTouchTestTick(swipe);
        uiTouchTestTick(swipe);  // still down: no second direction
        const std::vector<std::string> want =
            c.fired ? std::vector<std::string>{c.fired} : std::vector<std::string>{};
        EXPECT_EQ(listener.labels(), want) << c.dx << " " << c.dy << " x" << c.scale << " touch " << c.touch;
        // The state is 1 while a swipe is tracked and has not fired. It is 0 after firing, and
        // also for touch 1, which never starts one.
        EXPECT_EQ(swipe.getSwipeState(), c.fired || c.touch != 0 ? 0 : 1) << c.dx << " " << c.dy;
    }
}

TEST_F(UITouchEntitiesTest, ASwipeMustStartInsideItsRectangleAndEndsWithTheFinger) {
    KyUITouchSwipeEntity swipe;
    uiTouchTestSet(swipe, "Touch Rect", R"({"X": 0, "Y": 0, "W": 256, "H": 256})");
    probe.listen(swipe.getComponent<KyScriptComponent>(), "Left", "Left");
    // The rectangle covers 0 to 0.25 by 0 to 0.5 of UI space. The move to 0.1 ends inside it and
    // is about 410 pixels long, so only the start outside keeps Left from firing.
    uiTouchTestSend(swipe, 0, 0, 0.5f, 0.25f);  // outside
    uiTouchTestTick(swipe);
    uiTouchTestSend(swipe, 0, 2, 0.1f, 0.25f);
    uiTouchTestTick(swipe);
    EXPECT_EQ(probe.count("Left"), 0);
    // Lifts the finger, so that the next down starts a new touch.
    uiTouchTestSend(swipe, 0, 1, 0.1f, 0.25f);
    uiTouchTestTick(swipe);
    uiTouchTestSend(swipe, 0, 0, 0.2f, 0.25f);  // inside, lifted before passing the delta
    uiTouchTestTick(swipe);
    EXPECT_EQ(swipe.getSwipeState(), 1);
    uiTouchTestSend(swipe, 0, 1, 0.2f, 0.25f);
    uiTouchTestTick(swipe);
    // The state is read after two ticks, so the test does not pin which of them ends the swipe.
    uiTouchTestTick(swipe);
    EXPECT_EQ(swipe.getSwipeState(), 0);
    EXPECT_EQ(probe.count("Left"), 0);
}

TEST_F(UITouchEntitiesTest, ThePadInputFiresForItsChannelAndDirectionFromAnyPad) {
    KyUIGamePadInputEntity down;  // "Select", presses
    KyUIGamePadInputEntity up;
    // The other entity keeps its defaults; this one changes both the channel and the direction, so
    // the two share no matching event.
    uiTouchTestSet(up, "Channel", "\"Up\"");
    uiTouchTestSet(up, "Down", "false");
    probe.listen(down.getComponent<KyScriptComponent>(), "Trigger", "select down");
    probe.listen(up.getComponent<KyScriptComponent>(), "Trigger", "up released");
    for (int32_t pad = 0; pad < 8; ++pad) {
        // Each entity gets four events per pad, of which exactly one matches its channel and
        // direction. Eight pads therefore give 8 firings out of 32 events.
        for (KyEntity* e : {static_cast<KyEntity*>(&down), static_cast<KyEntity*>(&up)}) {
            uiTouchTestPad(*e, 4, true, pad);
            uiTouchTestPad(*e, 4, false, pad);
            uiTouchTestPad(*e, 0, true, pad);
            uiTouchTestPad(*e, 0, false, pad);
        }
    }
    EXPECT_EQ(probe.count("select down"), 8);
    EXPECT_EQ(probe.count("up released"), 8);
}
