// The vertical list base: its scroll range and jumps, the decaying fling,
// the touch state machine (press, drag past the threshold, the release on
// the next tick, touches outside the list), pad navigation at the ends and
// the clipping of item pictures.
#include "KyFrameManagers.h"
#include "KyParams.h"
#include "KyParseJson.h"
#include "KyPlugProbe.h"
#include "KyScopedComponent.h"
#include "KyScriptComponent.h"
#include "KyUI.h"
#include "KyVListEntity.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// A minimal list whose selection and press callbacks append to one shared log, so a test can check
// both what was called and in which order. Pictures, locks and drawing are left blank, because the
// tests look only at scrolling, touches and selection.
class VListTestList final : public KyVListEntity {
public:
    int32_t getItemCount() override { return count; }
    void getItemText(int32_t index, std::string& out) override { out = "Item " + std::to_string(index); }
    void getItemImage(int32_t, std::string&) override {}
    bool isItemLocked(int32_t) override { return false; }
    void getItemLockedText(int32_t, std::string&) override {}
    void onSelectionChanged(int32_t index) override { log.push_back("selected " + std::to_string(index)); }
    void onItemPressed(int32_t index) override { log.push_back("pressed " + std::to_string(index)); }
    void drawItem(int32_t, const KyVector2&, float) override {}

    int32_t count = 5;
    std::vector<std::string> log;
};

// An unknown property name fails the test and leaves this helper before the null pointer is used.
// A fatal assertion returns only from the function it stands in, so the calling test still runs
// on.
void vlistSet(KyEntity& e, const char* name, const std::string& json) {
    KyProperty* p = e.findProperty(name);
    ASSERT_NE(p, nullptr) << name;
    p->setValue(parse(json.c_str()), false);
}

// Authoring units of 1000 x 1000: a layout unit is a thousandth of the screen.
constexpr float kUnit = 1.0f / 1000.0f;

// Input reaches the list through its event map, as UI events, instead of direct calls to the
// list's methods. What the tests check therefore includes the wiring of the handlers.
struct VListTest : ::testing::Test {
    void SetUp() override {
        // The layout values below and the coordinates given to touch() share this 1000 x 1000
        // scale, so the two can be compared directly in the tests.
        ui->setAuthoringSize(1000.0f, 1000.0f);
        // Five items 100 apart, each touchable over 300 x 80, seen through 400 x 200.
        vlistSet(list, "Clip Rect", R"({"X": 0, "Y": 0, "W": 400, "H": 200})");
        vlistSet(list, "Spacing", "100");
        vlistSet(list, "Touch Rect", R"({"X": 0, "Y": 0, "W": 300, "H": 80})");
        list.onPostLoad();
        probe.listen(list.getScript(), "NavUp", "NavUp");
        probe.listen(list.getScript(), "NavDown", "NavDown");
        probe.listen(list.getScript(), "OnFocus", "OnFocus");
        // The hooks are reached through a static call and outlive a single test, so the silent
        // stub set here is taken out again in TearDown.
        KyVListEntity::hooks().playUISound = [](int32_t) {};
    }
    void TearDown() override { KyVListEntity::hooks().playUISound = nullptr; }

    // The parameters go in as finger, kind, position. The tests use kind 0 for down, 1 for up and
    // 2 for a move. Positions are scaled to the screen, so y = 150 is sent as 0.15. The effect of
    // a touch is checked after the next tick.
    void touch(int32_t kind, float x, float y, int32_t index = 0) {
        KyParams p;
        p.addInt(index);
        p.addInt(kind);
        p.addVector2(KyVector2(x * kUnit, y * kUnit));
        list.getEventMap().dispatch("OnUITouch", p);
    }
    void tick(float dt = 1.0f / 60.0f) {
        KyParams p;
        p.addFloat(dt);
        list.getEventMap().dispatch("OnUITick", p);
    }
    // The focus is requested and committed before the button is sent, so the list holds it when
    // the event arrives. The tests use button 0 for up, 1 for down and 4 for Select.
    void pad(int32_t button) {
        ui->setFocus(&list);
        ui->commitFocus(0.0f);
        KyParams p;
        p.addInt(button);
        p.addBool(true);
        p.addInt(0);
        list.getEventMap().dispatch("OnUIGamePad", p);
    }

    // Members are built in this order and destroyed in reverse, so the managers exist before the
    // UI and the list and outlast them both.
    KyFrameManagers managers;
    KyScopedComponent<KyUI> ui{std::in_place};
    VListTestList list;
    KyPlugProbe probe;
};
}  // namespace

TEST_F(VListTest, TheScrollRangeEndsWithTheLastItemAndASelectionJumpsToItsShare) {
    EXPECT_FLOAT_EQ(list.getMaxScroll(), 280.0f) << "4 x 100 + 80 - 200";
    // The share is index / (count - 1) of the range: 3 / 4 x 280 = 210.
    list.setSelectedIndex(3, true);
    EXPECT_FLOAT_EQ(list.getScrollPosition(), 210.0f) << "at once, not after the lag";
    EXPECT_FLOAT_EQ(list.getScrollTarget(), 210.0f);
    EXPECT_FLOAT_EQ(list.getScrollVelocity(), 0.0f);
    EXPECT_EQ(list.log, (std::vector<std::string>{"selected 3"}));

    // The room below is added to the maximum: 280 + 30 = 310. The room above shows only once the
    // items no longer fill the view: one item gives 80 - 200 + 30 = -90, and the result is held at
    // -20.
    vlistSet(list, "ExtraScrollMin", "20");
    vlistSet(list, "ExtraScrollMax", "30");
    EXPECT_FLOAT_EQ(list.getMaxScroll(), 310.0f);
    list.count = 1;
    EXPECT_FLOAT_EQ(list.getMaxScroll(), -20.0f) << "one short item: only the room above";
    // With one item the share would divide by count - 1 = 0, so the position from the earlier jump
    // has to stay.
    list.setSelectedIndex(0, true);
    EXPECT_FLOAT_EQ(list.getScrollPosition(), 210.0f) << "a single item does not move the list";

    // Showing an item moves the target only as far as needed.
    list.count = 5;
    vlistSet(list, "ExtraScrollMin", "0");
    vlistSet(list, "ExtraScrollMax", "0");
    // The view is 200 high. Item 2 spans 200..280, so from 0 the target moves to 280 - 200 = 80.
    // From 210 the view covers 210..410: item 3 at 300..380 already fits and nothing moves, while
    // item 1 starts above it and pulls the target back to its top at 100.
    const struct {
        int32_t jumpTo;  // the target starts at this item's share: 0 or 210
        int32_t item;
        float to;
    } views[] = {{0, 1, 0.0f}, {0, 2, 80.0f}, {0, 4, 280.0f}, {3, 1, 100.0f}, {3, 3, 210.0f}, {3, 0, 0.0f}};
    for (const auto& v : views) {
        list.setSelectedIndex(v.jumpTo, true);
        list.scrollIntoView(v.item);
        EXPECT_FLOAT_EQ(list.getScrollTarget(), v.to) << "item " << v.item << " from item " << v.jumpTo;
    }
}

TEST_F(VListTest, AnIdleFlingLosesTheDampedShareEachSecond) {
    // Fifty items give a range of 49 x 100 + 80 - 200 = 4780, so the lower end cannot cut the
    // fling short.
    list.count = 50;
    list.setFlingVelocity(1000.0f);
    tick(1.0f);
    EXPECT_NEAR(list.getFlingVelocity(), 10.0f, 1e-3f) << "1000 x (1 - 0.99)^1";
    EXPECT_NEAR(list.getScrollTarget(), 10.0f, 1e-3f) << "the target moves by the decayed speed";
    // One second leaves -50 of this speed, which would take the target from 10 to -40.
    list.setFlingVelocity(-5000.0f);
    tick(1.0f);
    EXPECT_FLOAT_EQ(list.getScrollTarget(), 0.0f) << "clamped at the top";
}

TEST_F(VListTest, ADragReleasedHandsItsScrollSpeedToTheFling) {
    list.count = 50;
    touch(0, 100.0f, 300.0f);  // below the clip rectangle
    tick();
    EXPECT_EQ(list.getTouchState(), KyVListEntity::kIdle) << "below the clip rectangle";
    // Each refused touch is released and ticked, so the next one starts from a clean state.
    touch(1, 100.0f, 300.0f);
    tick();

    touch(0, 350.0f, 150.0f);  // inside the clip, right of the items' touch width
    tick();
    EXPECT_EQ(list.getTouchState(), KyVListEntity::kIdle) << "the area is only as wide as the touch rect";
    touch(1, 350.0f, 150.0f);
    tick();

    // There is no item under the finger to press, so the drag begins at once, without waiting for
    // the threshold.
    touch(0, 100.0f, 90.0f);  // between item 0 (0..80) and item 1 (100..180)
    tick();
    EXPECT_EQ(list.getTouchState(), KyVListEntity::kDragging);
    EXPECT_EQ(list.getPressedIndex(), -1);
    // Five steps of 20 take the finger from 90 to -10. The last position lies above the clip
    // rectangle and still counts, since only the start of a touch has to be inside.
    for (int i = 1; i <= 5; ++i) {
        touch(2, 100.0f, 90.0f - 20.0f * float(i));
        tick();
    }
    EXPECT_FLOAT_EQ(list.getScrollTarget(), 100.0f) << "the finger moved 100 up";
    // The release is at the last move's position, so it adds no distance of its own.
    touch(1, 100.0f, -10.0f);
    tick();
    EXPECT_EQ(list.getTouchState(), KyVListEntity::kIdle);
    EXPECT_GT(list.getFlingVelocity(), 0.0f);
    EXPECT_FLOAT_EQ(list.getFlingVelocity(), list.getScrollVelocity());
    EXPECT_TRUE(list.log.empty()) << "a drag presses nothing";
}

TEST_F(VListTest, TouchesPressOnlyWithinTheThresholdAndOneTickAfterTheRelease) {
    // Item 1 spans 100..180 and downY counts from its top. With a threshold of 10, a move of 9
    // still presses and 11 does not, even sideways, where the list cannot scroll. The last case
    // moves only 8 but ends at 75 + 8 = 83, past the item's height of 80.
    const struct {
        const char* what;
        float downY, moveX, moveY;
        bool pressed;
    } cases[] = {
        {"still", 40.0f, 0.0f, 0.0f, true},
        {"moved 9 across", 40.0f, 9.0f, 0.0f, true},
        {"moved 11 down", 40.0f, 0.0f, 11.0f, false},
        {"moved 11 across", 40.0f, 11.0f, 0.0f, false},
        {"left the item within the threshold", 75.0f, 0.0f, 8.0f, false},
    };
    for (const auto& c : cases) {
        VListTestList& l = list;
        l.log.clear();
        vlistSet(l, "Scroll Threshold", "10");
        touch(0, 100.0f, 100.0f + c.downY);  // item 1
        tick();
        ASSERT_EQ(l.getTouchState(), KyVListEntity::kPressing) << c.what;
        EXPECT_EQ(l.getPressedIndex(), 1) << c.what;
        // The move and the release arrive without a tick between them, so the single tick below
        // has to work through both.
        touch(2, 100.0f + c.moveX, 100.0f + c.downY + c.moveY);
        touch(1, 100.0f + c.moveX, 100.0f + c.downY + c.moveY);
        EXPECT_TRUE(l.log.empty()) << c.what << ": nothing before the next tick";
        tick();
        if (c.pressed)
            EXPECT_EQ(l.log, (std::vector<std::string>{"selected 1", "pressed 1"})) << c.what;
        else
            EXPECT_TRUE(l.log.empty()) << c.what;
        EXPECT_EQ(l.getTouchState(), KyVListEntity::kIdle) << c.what;
        EXPECT_EQ(l.getPressedIndex(), -1) << c.what;
        // Back to item 0 at scroll 0: otherwise item 1 would already be selected in the next case,
        // and no "selected 1" would be logged. The log is cleared afterwards so that this reset
        // leaves no entry in it.
        l.setSelectedIndex(0, true);
        l.log.clear();
    }
    // Pressing the selected item again presses it without a selection change;
    // other fingers are ignored.
    touch(0, 100.0f, 40.0f, 1);
    tick();
    EXPECT_EQ(list.getTouchState(), KyVListEntity::kIdle) << "finger 1";
    // Item 0 is still selected from the loop's last reset, so only the press is logged.
    touch(0, 100.0f, 40.0f);
    touch(1, 100.0f, 40.0f);
    tick();
    EXPECT_EQ(list.log, (std::vector<std::string>{"pressed 0"})) << "down and up within one tick";
}

TEST_F(VListTest, OnlyATouchInsideTheListTakesTheFocus) {
    touch(0, 100.0f, 500.0f);
    tick();
    EXPECT_EQ(probe.count("OnFocus"), 0);
    // A focus request takes effect when it is committed, so a request made by mistake would show
    // up here.
    ui->commitFocus(0.0f);
    EXPECT_FALSE(ui->hasFocus(&list));
    EXPECT_EQ(list.getTouchState(), KyVListEntity::kIdle);
    touch(1, 100.0f, 500.0f);
    tick();

    touch(0, 100.0f, 40.0f);
    tick();
    // The script event comes with the tick that handles the touch, before the focus is committed
    // below.
    EXPECT_EQ(probe.count("OnFocus"), 1);
    ui->commitFocus(0.0f);
    EXPECT_TRUE(ui->hasFocus(&list));

    // The finger is still down from the touch above. After Hide neither its release nor the tick
    // gets through, so the state stays as it was.
    list.getScript()->fire("Hide");
    touch(1, 100.0f, 40.0f);
    tick();
    EXPECT_EQ(list.getTouchState(), KyVListEntity::kPressing) << "a hidden list neither ticks nor listens";
}

TEST_F(VListTest, ThePadMovesTheSelectionIntoViewAndNavigatesAtTheEnds) {
    // Three steps down from item 0. Item 3 ends at 380, so the target is 380 - 200 = 180, the
    // smallest move that shows it, and not the 210 of a direct jump.
    pad(1);
    pad(1);
    pad(1);
    EXPECT_EQ(list.getSelectedIndex(), 3);
    EXPECT_FLOAT_EQ(list.getScrollTarget(), 180.0f) << "item 3 shown whole at the bottom";
    pad(4);
    EXPECT_EQ(list.log.back(), "pressed 3");
    // The first step goes from item 3 to the last one. The second has nowhere to go, so it fires
    // NavDown and leaves the selection alone.
    pad(1);
    pad(1);
    EXPECT_EQ(probe.count("NavDown"), 1);
    EXPECT_EQ(list.getSelectedIndex(), 4);

    // Without items both directions navigate away at once. The probe is not reset, so NavDown
    // counts the earlier one too. The range formula would give -100 + 80 - 200 = -220 here, and
    // the maximum is held at 0.
    list.count = 0;
    list.setSelectedIndex(0, false);
    list.log.clear();
    pad(0);
    pad(1);
    pad(4);
    EXPECT_EQ(probe.count("NavUp"), 1);
    EXPECT_EQ(probe.count("NavDown"), 2);
    EXPECT_TRUE(list.log.empty()) << "Select on an empty list presses nothing";
    EXPECT_FLOAT_EQ(list.getMaxScroll(), 0.0f);
}

TEST(VListClip, PicturesAreCutToTheClipAndShowTheMatchingShare) {
    const KyRect clip(0.2f, 0.2f, 0.4f, 0.4f);
    // The clip covers 0.2..0.6 both ways, and source is in shares of the whole picture. For "both
    // sides cut" the picture spans 0.1..0.9: 0.1 / 0.8 = 0.125 is lost on the left and 0.4 / 0.8 =
    // 0.5 is kept. A picture starting at 0.6 overlaps the clip by no width and is not drawn.
    const struct {
        const char* what;
        KyRect rect;
        bool drawn;
        KyRect dest, source;
    } cases[] = {
        {"inside", {0.3f, 0.3f, 0.1f, 0.1f}, true, {0.3f, 0.3f, 0.1f, 0.1f}, {0.0f, 0.0f, 1.0f, 1.0f}},
        {"left edge cut", {0.1f, 0.3f, 0.2f, 0.1f}, true, {0.2f, 0.3f, 0.1f, 0.1f}, {0.5f, 0.0f, 0.5f, 1.0f}},
        {"top edge cut", {0.3f, 0.15f, 0.1f, 0.1f}, true, {0.3f, 0.2f, 0.1f, 0.05f}, {0.0f, 0.5f, 1.0f, 0.5f}},
        {"bottom edge cut", {0.3f, 0.55f, 0.1f, 0.1f}, true, {0.3f, 0.55f, 0.1f, 0.05f}, {0.0f, 0.0f, 1.0f, 0.5f}},
        {"both sides cut", {0.1f, 0.3f, 0.8f, 0.1f}, true, {0.2f, 0.3f, 0.4f, 0.1f}, {0.125f, 0.0f, 0.5f, 1.0f}},
        {"outside", {0.7f, 0.3f, 0.1f, 0.1f}, false, {}, {}},
        {"touching the edge only", {0.6f, 0.3f, 0.1f, 0.1f}, false, {}, {}},
        {"empty", {0.3f, 0.3f, 0.0f, 0.1f}, false, {}, {}},
    };
    for (const auto& c : cases) {
        KyRect dest, source;
        ASSERT_EQ(KyVListEntity::clipImage(c.rect, clip, dest, source), c.drawn) << c.what;
        // For a picture that is not drawn only the return value is checked, not the two
        // rectangles.
        if (!c.drawn) continue;
        EXPECT_NEAR(dest.x, c.dest.x, 1e-6f) << c.what;
        EXPECT_NEAR(dest.y, c.dest.y, 1e-6f) << c.what;
        EXPECT_NEAR(dest.width, c.dest.width, 1e-6f) << c.what;
        EXPECT_NEAR(dest.height, c.dest.height, 1e-6f) << c.what;
        EXPECT_NEAR(source.x, c.source.x, 1e-6f) << c.what;
        EXPECT_NEAR(source.y, c.source.y, 1e-6f) << c.what;
        EXPECT_NEAR(source.width, c.source.width, 1e-6f) << c.what;
        EXPECT_NEAR(source.height, c.source.height, 1e-6f) << c.what;
    }
    // Cut at the left edge only, the picture starts at 1 - the kept width.
    KyRect dest, source;
    // The picture spans 0.05..0.3 and loses 0.15 of its 0.25 width, so the source starts at 0.6
    // and is 0.4 wide.
    ASSERT_TRUE(KyVListEntity::clipImage(KyRect(0.05f, 0.3f, 0.25f, 0.1f), clip, dest, source));
    EXPECT_NEAR(source.x, 1.0f - source.width, 1e-6f);
}
