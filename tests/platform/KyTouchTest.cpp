// Touches by slot, listener priorities and observers, the mouse as touch 0
// and the safe-zone mapping.
#include "KyScopedComponent.h"
#include "KySdlTouch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// One event as a listener heard it. The kind is 'b' for begin, 'm' for move or 'e' for end, and
// touch is the slot number handed to the listener, not the source id given to touchBegin().
struct Seen {
    std::string who;
    char kind;
    int32_t touch;
    float x, y;
};
// Shared by the listeners of a test, so it also records the order in which different listeners
// were called.
std::vector<Seen> g_seen;

struct Listener final : KyTouch::Callback {
    explicit Listener(const char* n) : name(n) {}
    void onTouchBegin(int32_t t, const KyVector2& p) override { g_seen.push_back({name, 'b', t, p.x, p.y}); }
    void onTouchEnd(int32_t t, const KyVector2& p) override { g_seen.push_back({name, 'e', t, p.x, p.y}); }
    void onTouchMove(int32_t t, const KyVector2& p) override { g_seen.push_back({name, 'm', t, p.x, p.y}); }
    void onTouchSpecial(int32_t) override {}
    std::string name;
};

// Read through the source function set in SetUp(), so a test can change it between two touches.
float g_safeZone = 1.0f;

class TouchTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_seen.clear();
        g_safeZone = 1.0f;
        KyTouch::setSafeZoneSource([] { return g_safeZone; });
        touch.create()->init();
    }
    // The touch component goes first, while the safe-zone source it may ask is still set.
    void TearDown() override {
        touch.reset();
        KyTouch::setSafeZoneSource(nullptr);
    }
    // Flattens the events into one string for comparison: listener "m" hearing a begin in slot 0
    // becomes "mb0 ". Positions are left out and have to be checked in g_seen.
    static std::string kinds() {
        std::string s;
        for (const Seen& e : g_seen) s += e.who + e.kind + std::to_string(e.touch) + " ";
        return s;
    }
    KyScopedComponent<KySdlTouch> touch;
};
}  // namespace

TEST_F(TouchTest, TopPriorityListenersAndEveryObserverHearTouches) {
    Listener screen("s"), menu("m"), watcher("w");
    touch->addCallback(&screen, 0);
    // With the menu at 0xffff, the screen at 0 hears nothing. The watcher is an observer, has no
    // priority and hears the touches either way.
    touch->addCallback(&menu, 0xffff);
    touch->addObserver(&watcher);
    EXPECT_TRUE(touch->isTopPriority(&menu));
    EXPECT_FALSE(touch->isTopPriority(&screen));
    EXPECT_FALSE(touch->isTopPriority(&watcher));
    touch->touchBegin(7, {0.1f, 0.2f});
    // Removing the menu in mid-touch lets the top priority drop back to 0, so the screen hears the
    // end of a touch whose beginning went to the menu.
    touch->removeCallback(&menu);
    EXPECT_EQ(touch->getTopPriority(), 0u);
    touch->touchEnd(7, {0.1f, 0.2f});
    touch->setCallbackPriority(&screen, 5);
    EXPECT_TRUE(touch->isTopPriority(&screen));
    touch->removeObserver(&watcher);
    touch->touchBegin(8, {0.1f, 0.2f});
    EXPECT_EQ(kinds(), "mb0 wb0 se0 we0 sb0 ");
    touch->removeCallback(&screen);
    // With no callback left the top priority returns to 0 and does not stay at the screen's last
    // value, 5.
    EXPECT_EQ(touch->getTopPriority(), 0u);
}

TEST_F(TouchTest, SlotsAreReusedFromTheLowestAndUnknownTouchesIgnored) {
    Listener l("l");
    touch->addCallback(&l, 0);
    touch->touchBegin(100, {});
    touch->touchBegin(200, {});
    touch->touchBegin(100, {});  // the same source again keeps its slot
    touch->touchMove(300, {});   // never began
    touch->touchEnd(300, {});
    touch->touchEnd(100, {});
    touch->touchEnd(100, {});  // already ended
    touch->touchBegin(300, {});
    touch->touchMove(300, {});
    touch->touchBegin(400, {});
    // Source 100 takes slot 0 and 200 takes slot 1. The repeated begin of 100 is reported again in
    // slot 0, and its second end is dropped. Source 300 then gets the freed slot 0, and 400 gets
    // slot 2 because 0 and 1 are both held.
    EXPECT_EQ(kinds(), "lb0 lb1 lb0 le0 lb0 lm0 lb2 ");
}

TEST_F(TouchTest, MouseIsTouchZeroWhileTheLeftButtonIsHeld) {
    Listener l("l");
    touch->addCallback(&l, 0);
    touch->onMouseMessage(KySdlTouch::kMouseMove, 0.5f, 0.5f);  // button up: nothing
    touch->onMouseMessage(KySdlTouch::kLeftUp, 0.5f, 0.5f);     // release without a press
    touch->onMouseMessage(KySdlTouch::kRightDown, 0.5f, 0.5f);
    touch->onMouseMessage(KySdlTouch::kRightUp, 0.5f, 0.5f);
    EXPECT_TRUE(g_seen.empty());
    touch->onMouseMessage(KySdlTouch::kLeftDown, 0.25f, 0.5f);
    touch->onMouseMessage(KySdlTouch::kMouseMove, 0.3f, 0.6f);
    touch->onMouseMessage(KySdlTouch::kRightDown, 0.3f, 0.6f);
    // Ends the pass of the press. Without this tick the release would be held back, as in the
    // short click test below, and "le0" would be missing here.
    touch->tick(0.016f);  // the release comes a pass later
    touch->onMouseMessage(KySdlTouch::kLeftUp, 0.4f, 0.7f);
    touch->onMouseMessage(KySdlTouch::kMouseMove, 0.9f, 0.9f);
    EXPECT_EQ(kinds(), "lb0 lm0 le0 ");
    ASSERT_EQ(g_seen.size(), 3u);
    // The end carries the position of the release, neither that of the last move while held nor
    // that of the move after it.
    EXPECT_FLOAT_EQ(g_seen[2].x, 0.4f);
    EXPECT_FLOAT_EQ(g_seen[2].y, 0.7f);
    EXPECT_FALSE(touch->isMouseDown());
}

// A click shorter than a pass: the touch begins in its pass and ends in the
// next, where it was let go; a second click in that next pass ends the
// first before it begins.
TEST_F(TouchTest, AClickWithinOnePassIsDownForOnePass) {
    Listener l("l");
    touch->addCallback(&l, 0);
    touch->onMouseMessage(KySdlTouch::kLeftDown, 0.25f, 0.5f);
    touch->onMouseMessage(KySdlTouch::kLeftUp, 0.3f, 0.6f);
    touch->onMouseMessage(KySdlTouch::kMouseMove, 0.9f, 0.9f);  // the button is up
    EXPECT_EQ(kinds(), "lb0 ");
    EXPECT_FALSE(touch->isMouseDown());
    // A release in the same pass as its press is kept back. This tick closes that pass, and the
    // following one delivers the end.
    touch->tick(0.016f);  // the end of the click's pass
    EXPECT_EQ(kinds(), "lb0 ");
    touch->tick(0.016f);  // the next pass
    EXPECT_EQ(kinds(), "lb0 le0 ");
    // The position is stored at the release, so the later move to 0.9 does not change it.
    EXPECT_FLOAT_EQ(g_seen[1].x, 0.3f);
    EXPECT_FLOAT_EQ(g_seen[1].y, 0.6f);
    // A further tick shows that the held-back end is delivered once.
    touch->tick(0.016f);
    EXPECT_EQ(kinds(), "lb0 le0 ");

    g_seen.clear();
    touch->onMouseMessage(KySdlTouch::kLeftDown, 0.1f, 0.1f);
    touch->onMouseMessage(KySdlTouch::kLeftUp, 0.1f, 0.1f);
    touch->tick(0.016f);
    // The first click's end is still waiting here. The new press sends it before its own begin, so
    // slot 0 never gets two begins in a row.
    touch->onMouseMessage(KySdlTouch::kLeftDown, 0.2f, 0.2f);
    touch->onMouseMessage(KySdlTouch::kLeftUp, 0.2f, 0.2f);
    EXPECT_EQ(kinds(), "lb0 le0 lb0 ");
    touch->tick(0.016f);
    touch->tick(0.016f);
    EXPECT_EQ(kinds(), "lb0 le0 lb0 le0 ");
}

TEST_F(TouchTest, PositionsAreGivenInTheSafeRectangle) {
    Listener l("l");
    touch->addCallback(&l, 0);
    struct Case {
        float safeZone, x, y, outX, outY;
    };
    // The expected values are (in - 0.5) / safeZone + 0.5 on each axis: 0.75 at zone 0.5 gives
    // 0.25 / 0.5 + 0.5 = 1. Nothing is clamped, so a touch outside the rectangle gives a value
    // outside 0 to 1, such as -0.5 for y = 0.
    const Case cases[] = {{0.5f, 0.75f, 0.5f, 1.0f, 0.5f},
                          {0.5f, 0.25f, 0.0f, 0.0f, -0.5f},
                          {1.0f, 0.3f, 0.9f, 0.3f, 0.9f},
                          {0.9f, 0.5f, 0.95f, 0.5f, 1.0f}};
    for (const Case& c : cases) {
        g_seen.clear();
        g_safeZone = c.safeZone;
        touch->touchBegin(1, {c.x, c.y});
        // Ends the touch so that the next case starts with a free slot and exactly two events.
        touch->touchEnd(1, {c.x, c.y});
        ASSERT_EQ(g_seen.size(), 2u);
        EXPECT_FLOAT_EQ(g_seen[0].x, c.outX) << c.safeZone;
        EXPECT_FLOAT_EQ(g_seen[0].y, c.outY) << c.safeZone;
    }
}
