// The carousel list over a small overview: pad moves and their sounds at
// the ends, taps and drags against the drag distance, the scroll spring
// and its snap, flicks, item widths from pictures, the remembered item,
// indices kept across rebuilds, and what the band and boxes look like
// while the list comes in.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "KyFrameManagers.h"
#include "KyHorizontalListEntity.h"
#include "KyListTransitionComponent.h"
#include "KyOverviewEntity.h"
#include "KyParseJson.h"
#include "KyPlugProbe.h"
#include "KyScopedComponent.h"
#include "KyScriptComponent.h"
#include "KyStorageManager.h"
#include "KyUI.h"

namespace {
// Items of a fixed size (400 x 300 unless given) named "Item<i>".
class ListTestOverview : public KyOverviewEntity {
public:
    // The out-of-class definition after the class links this record to
    // KyOverviewEntity::kTypeRecord as its parent, so the test type counts as a kind of overview.
    static const KyTypeRecord kTypeRecord;
    ListTestOverview() {
        createScript();
        addMaxListItemSizeOverrideProperty();
    }
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    int32_t getItemCount() const override { return int32_t(items.size()); }
    // The vector is read without a bounds check, so the list must only ask for indices from 0 up
    // to getItemCount() - 1.
    void getItem(int32_t index, KyHorizontalListItemData& data) const override { data = items[size_t(index)]; }
    void onItemSelected(int32_t index) override { selected.push_back(index); }
    // Left empty so that a rebuild keeps whatever the test put into items. Tests edit items
    // directly and then call list.modified() to make the list read them again.
    void buildItems() override {}
    void onItemChosen(int32_t index) override { chosen.push_back(index); }
    void onItemLocked(int32_t index) override { locked.push_back(index); }

    // Names continue from the current size: add(3) followed by add(2) gives Item0 to Item4. They
    // stay unique as long as nothing is removed in between, and the remembered item is looked up
    // by that name.
    void add(int n, float w = 400.0f, float h = 300.0f) {
        for (int i = 0; i < n; ++i) {
            KyHorizontalListItemData d;
            d.name = "Item" + std::to_string(items.size());
            d.maxSize = KyVector2(w, h);
            items.push_back(d);
        }
    }

    std::vector<KyHorizontalListItemData> items;
    // Each vector keeps the reported indices in order, so a test can check the last one with
    // back() or compare the whole sequence.
    std::vector<int32_t> selected, chosen, locked;
};
const KyTypeRecord ListTestOverview::kTypeRecord{"ListTestOverview", &KyOverviewEntity::kTypeRecord};

int listSounds = 0;

// Puts one list over one overview, with the list at the origin and at scale 1, so local units
// equal authoring units. The list is not loaded here: each test first fills the overview and sets
// properties, then calls postLoad itself or through start().
struct HorizontalListTest : ::testing::Test {
    void SetUp() override {
        ui->setAuthoringSize(1620.0f, 1080.0f);
        listSounds = 0;
        // Only sound 0 is counted; another sound would leave listSounds unchanged. The counter
        // lives at namespace scope, so the lambda needs no capture. The hook is shared by the
        // lists, which is why TearDown clears it again.
        KyHorizontalListEntity::hooks().playUISound = [](int32_t sound) { listSounds += sound == 0; };
        // The rect covers y from 300 to 700, so touches at y = 500 fall on the items and one at y
        // = 100 misses them.
        list.findProperty("List Display Rect")->setValue(parse(R"({"X": 0, "Y": 300, "W": 1620, "H": 400})"), false);
        list.getScript()->getRef("Overview")->connectTo(overview.getScript());
    }
    void TearDown() override { KyHorizontalListEntity::hooks().playUISound = nullptr; }
    // Brings the list to rest: the one second tick is longer than the half second transition, and
    // settle() then runs out the scroll. Tests that need to see the transition or the scroll on
    // the way do these steps themselves.
    void start(int items) {
        overview.add(items);
        list.postLoad();
        list.getTransition().transitionIn(true);
        tick(1.0f);
        settle();
    }
    void tick(float dt) { list.onUITick(dt); }
    // The exact comparison can end the loop because the list snaps onto its target once it is
    // within a unit. The limit of 200 ticks, four seconds of list time, keeps a scroll that never
    // arrives from hanging the test.
    void settle() {
        for (int i = 0; i < 200 && list.getScroll().x != list.getScrollTarget().x; ++i) tick(0.02f);
    }
    void focus() {
        ui->setFocus(&list);
        ui->commitFocus(0.0f);
    }
    // Sends a press. The tests use 0 for Up, 2 for Left, 3 for Right and 4 for choosing the
    // centred item.
    void pad(int32_t button) { list.onUIGamePad(button, true); }
    // A touch at local point (x, y): the list sits at the origin with scale 1.
    void touch(int32_t phase, float x, float y) { list.onUITouch(0, phase, KyVector2(x / 1620.0f, y / 1080.0f)); }
    // The centre of entry i on screen, local units.
    float centreOf(int i) const {
        // Layout rects are positions along the strip and don't move with it, so the scroll has to
        // be taken off. With entry 0 at x = 0 and 400 wide, a scroll of -610 puts its centre at 0
        // + 610 + 200 = 810. The result is stale as soon as the list scrolls further.
        const KyRect& l = list.getEntries()[size_t(i)].layoutRect;
        return l.x - list.getScroll().x + l.width / 2.0f;
    }

    // Members are built in this order and destroyed in reverse, so the managers and the UI exist
    // before the overview and the list and outlive both.
    KyFrameManagers managers;
    KyScopedComponent<KyUI> ui{std::in_place};
    ListTestOverview overview;
    KyHorizontalListEntity list;
};
}  // namespace

TEST_F(HorizontalListTest, LeftOnTheFirstAndRightOnTheLastAreInertAndSilent) {
    start(3);
    focus();
    ASSERT_EQ(list.getCurrentIndex(), 0);
    pad(2);
    EXPECT_EQ(list.getCurrentIndex(), 0);
    EXPECT_EQ(listSounds, 0) << "Left on the first item";
    // Two presses take the index from 0 to 2, the last of three items, with no tick in between:
    // the index changes on the press, and only the scroll takes time.
    pad(3);
    pad(3);
    EXPECT_EQ(list.getCurrentIndex(), 2);
    EXPECT_EQ(listSounds, 2) << "each move sounds";
    pad(3);
    EXPECT_EQ(list.getCurrentIndex(), 2);
    EXPECT_EQ(listSounds, 2) << "Right on the last item";
    list.onUIGamePad(2, false);
    EXPECT_EQ(list.getCurrentIndex(), 2) << "releases do nothing";
    // The probe takes the focus away, so the Left press that follows would be a valid move from 2
    // to 1 if the list still listened.
    KyPlugProbe other;
    ui->setFocus(&other);
    ui->commitFocus(0.0f);
    pad(2);
    EXPECT_EQ(list.getCurrentIndex(), 2) << "pad input needs the focus";
    EXPECT_EQ(overview.selected.back(), 2);
}

TEST_F(HorizontalListTest, UpSoundsOnlyWhenNavUpIsConnected) {
    start(2);
    focus();
    pad(0);
    EXPECT_EQ(listSounds, 0);
    KyPlugProbe probe;
    // Listening to the plug is what makes the connection. The same press was silent before it, and
    // now both fires the plug and sounds.
    probe.listen(list.getScript(), "NavUp", "NavUp");
    pad(0);
    EXPECT_EQ(probe.count("NavUp"), 1);
    EXPECT_EQ(listSounds, 1);
}

TEST_F(HorizontalListTest, ATapChoosesTheCentredItemOnTheNextTickAndCentresAnother) {
    start(3);
    const float y = 500.0f;
    // Phase 0 is the finger going down and phase 1 its release; phase 2, used by the drags, is a
    // move.
    touch(0, centreOf(0), y);
    touch(1, centreOf(0), y);
    EXPECT_TRUE(overview.chosen.empty()) << "not before the tick";
    tick(0.02f);
    EXPECT_EQ(overview.chosen, std::vector<int32_t>{0});
    // Item 1 lies to the right of the centred one.
    touch(0, centreOf(1), y);
    touch(1, centreOf(1), y);
    tick(0.02f);
    EXPECT_EQ(list.getCurrentIndex(), 1);
    EXPECT_EQ(overview.chosen.size(), 1u) << "a tap on another item only centres it";
    // Between the items, and above the display rect.
    settle();
    // Item 1 reaches 200 units from its centre and the gap is 100 wide, so 250 lies in the middle
    // of the gap. The list has to be settled first, since centreOf() reads the current scroll.
    touch(0, centreOf(1) + 250.0f, y);
    touch(1, centreOf(1) + 250.0f, y);
    touch(0, centreOf(1), 100.0f);
    touch(1, centreOf(1), 100.0f);
    tick(0.02f);
    EXPECT_EQ(list.getCurrentIndex(), 1);
    EXPECT_EQ(overview.chosen.size(), 1u);
}

// The cases bracket the drag distance: 8 units remain a press, while 10.5 to the left and 11 to
// the right become a drag.
TEST_F(HorizontalListTest, EightUnitsRightThenReleaseIsATapElevenAScroll) {
    start(3);
    const float x = centreOf(0), y = 500.0f;
    touch(0, x, y);
    touch(2, x + 8.0f, y);
    tick(0.02f);
    EXPECT_EQ(list.getTouchState(), KyHorizontalListEntity::kPressed);
    touch(1, x + 8.0f, y);
    tick(0.02f);
    EXPECT_EQ(overview.chosen, std::vector<int32_t>{0}) << "8 units: a tap";

    // Taken before the finger goes down, as the drag itself moves the target.
    const float target = list.getScrollTarget().x;
    touch(0, x, y);
    touch(2, x + 11.0f, y);
    EXPECT_EQ(list.getTouchState(), KyHorizontalListEntity::kDragging);
    tick(0.02f);
    // The full 11 units count, including the part that was needed to become a drag. A finger going
    // right lowers the scroll, because entries are drawn at their strip position minus the scroll.
    EXPECT_FLOAT_EQ(list.getScrollTarget().x, target - 11.0f) << "the strip follows the finger";
    touch(1, x + 11.0f, y);
    tick(0.02f);
    EXPECT_EQ(overview.chosen.size(), 1u) << "11 units: a scroll, nothing chosen";
    EXPECT_EQ(list.getTouchState(), KyHorizontalListEntity::kIdle);

    // To the left a move beyond the distance becomes a drag at once.
    touch(0, x, y);
    touch(2, x - 10.5f, y);
    EXPECT_EQ(list.getTouchState(), KyHorizontalListEntity::kDragging);
}

TEST_F(HorizontalListTest, TheSpringFollowsItsFormulaAndSnapsWithinOneUnit) {
    // One step by hand: omega 20, k = 1 / (1 + x + 0.48 x^2 + 0.235 x^3).
    float position = 100.0f, velocity = 10.0f;
    // Position and velocity are updated in place. Here x = 20 * 0.05 = 1, k = 1 / 2.715 = 0.3683
    // and temp = 2010 * 0.05 = 100.5, so the velocity becomes (10 - 2010) * k = -736.6 and the
    // position 200.5 * k = 73.85.
    KyHorizontalListEntity::springStep(position, 0.0f, velocity, 0.05f);
    const float x = 1.0f, k = 1.0f / (1.0f + x + 0.48f + 0.235f);
    const float temp = (10.0f + 20.0f * 100.0f) * 0.05f;
    EXPECT_NEAR(velocity, (10.0f - 20.0f * temp) * k, 1e-3f);
    EXPECT_NEAR(position, (100.0f + temp) * k, 1e-3f);

    // In the list each tick takes one spring step, then snaps once within
    // a unit of the target.
    start(3);
    focus();
    pad(3);
    const float target = list.getScrollTarget().x;
    int steps = 0;
    while (list.getScroll().x != target && steps < 200) {
        // Both are copies taken before the tick. springStep changes them, so the prediction starts
        // from the same state as the list's own step without touching the list.
        float expected = list.getScroll().x, v = list.getScrollVelocity();
        KyHorizontalListEntity::springStep(expected, target, v, 0.016f);
        tick(0.016f);
        ++steps;
        // The decision to snap is made on the position after the step, not before it, so the same
        // tick both moves the strip and lands it on the target.
        if (std::fabs(expected - target) < 1.0f)
            EXPECT_EQ(list.getScroll().x, target) << "snapped at step " << steps;
        else
            EXPECT_FLOAT_EQ(list.getScroll().x, expected) << "step " << steps;
    }
    EXPECT_EQ(list.getScroll().x, target);
    EXPECT_GT(steps, 3) << "the spring takes a few frames";
}

TEST_F(HorizontalListTest, AFlickAddsAQuarterOfTheVelocityBeforePickingTheNearestItem) {
    // Items 200 wide with 100 between them lie 300 apart, close enough for the flick's extra
    // distance to reach a different item than the drag alone.
    overview.add(12, 200.0f, 300.0f);
    list.postLoad();
    list.getTransition().transitionIn(true);
    tick(1.0f);
    const float x = 810.0f, y = 500.0f;
    touch(0, x, y);
    // A quick swipe to the left: the strip runs after the finger.
    for (int i = 1; i <= 6; ++i) {
        // Each move is 60 units, far past the drag distance, so the first one already starts the
        // drag. The ticks in between let the spring build up the velocity that the flick uses.
        touch(2, x - 60.0f * float(i), y);
        tick(0.016f);
    }
    touch(1, x - 360.0f, y);
    // The release tick: one spring step, then the flick.
    float scroll = list.getScroll().x, velocity = list.getScrollVelocity();
    // Read before the release tick, because that tick replaces the dragged target with the
    // position of the item it picks.
    const float dragged = list.getScrollTarget().x;
    KyHorizontalListEntity::springStep(scroll, dragged, velocity, 0.016f);
    // A quarter of the velocity left after the spring step is added to the dragged target, not to
    // the current scroll, which still lags behind the finger.
    const int32_t withVelocity = list.findNearestItem(dragged + velocity * 0.25f);
    const int32_t without = list.findNearestItem(dragged);
    // If both positions led to the same item, the test would pass even for a list that ignores the
    // velocity, so it stops here instead.
    ASSERT_NE(withVelocity, without) << "the case must tell the two apart";
    tick(0.016f);
    EXPECT_EQ(list.getCurrentIndex(), withVelocity);
    EXPECT_TRUE(overview.chosen.empty());
}

// The size is chosen in a fixed order: the overview's override, then the item's max size, then the
// picture scaled to the rect's height. A size whose area is 0 counts as not given, even when one
// side is set.
TEST_F(HorizontalListTest, ItemsTakeThePictureShapeAtTheRectHeightAndAHundredBetween) {
    const KyVector2 none(0.0f, 0.0f);
    // h = rect height, w = texture width x h / texture height.
    KyVector2 s = KyHorizontalListEntity::itemSize(none, none, 256, 128, 400.0f);
    // 256 * 400 / 128 = 800: the picture is twice as wide as high, and so is the item.
    EXPECT_FLOAT_EQ(s.x, 800.0f);
    EXPECT_FLOAT_EQ(s.y, 400.0f);
    s = KyHorizontalListEntity::itemSize(KyVector2(300.0f, 0.0f), none, 256, 128, 400.0f);
    EXPECT_FLOAT_EQ(s.x, 800.0f) << "a max size of area 0 still takes the picture's";
    s = KyHorizontalListEntity::itemSize(KyVector2(300.0f, 200.0f), none, 256, 128, 400.0f);
    EXPECT_FLOAT_EQ(s.x, 300.0f);
    s = KyHorizontalListEntity::itemSize(KyVector2(300.0f, 200.0f), KyVector2(480.0f, 320.0f), 256, 128, 400.0f);
    EXPECT_FLOAT_EQ(s.x, 480.0f) << "the overview's override wins";
    s = KyHorizontalListEntity::itemSize(none, none, 0, 0, 400.0f);
    // The comparison also fails for NaN, so a texture height of 0 must not get into the division.
    EXPECT_FLOAT_EQ(s.x * s.y, 0.0f) << "no picture, no size";

    start(3);
    const auto& e = list.getEntries();
    ASSERT_EQ(e.size(), 3u);
    EXPECT_FLOAT_EQ(e[1].layoutRect.x, 400.0f + 100.0f);
    EXPECT_FLOAT_EQ(e[2].layoutRect.x, 1000.0f);
    // The y is measured from the top of the display rect, not of the screen: half of 400 less half
    // of 300 gives 50.
    EXPECT_FLOAT_EQ(e[0].layoutRect.y, 200.0f - 150.0f) << "centred in the rect's height";
    EXPECT_FLOAT_EQ(centreOf(0), 810.0f) << "the centred item sits in the middle";
}

// Runs the same save and load once for each storage method. The member pointer names the document
// in which that method has to keep the item.
TEST_F(HorizontalListTest, TheCentredItemIsRememberedPerSessionOrWithTheSettings) {
    KyScopedComponent<KyStorageManager> storage{std::in_place};
    const struct {
        const char* method;
        KyJsonContainer& (KyStorageManager::*document)();
    } cases[] = {{"\"Session\"", &KyStorageManager::getGameData}, {"\"Profile\"", &KyStorageManager::getSharedData}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method);
        {
            // The overview is declared before the list, so it outlives the list that is connected
            // to it. Both are gone before the saved value is read.
            ListTestOverview source;
            source.add(4);
            KyHorizontalListEntity first;
            first.findProperty("Data Name")->setValue(parse("\"Menu\""), false);
            first.findProperty("Data Method")->setValue(parse(c.method), false);
            first.getScript()->getRef("Overview")->connectTo(source.getScript());
            first.postLoad();
            first.setSelectedIndex(2, true);
            first.preRelease();
        }
        KyJsonContainer& doc = ((*storage).*c.document)();
        // The item is stored by name and not by index, under the list's kind and its "Data Name".
        EXPECT_EQ(doc["Lists"]["HorizontalList"]["Menu"]["CenteredItem"].asString(), "Item2");
        // Lives outside the inner block because both lists below connect to it.
        ListTestOverview again;
        again.add(4);
        {
            KyHorizontalListEntity second;
            second.findProperty("Data Name")->setValue(parse("\"Menu\""), false);
            second.findProperty("Data Method")->setValue(parse(c.method), false);
            second.getScript()->getRef("Overview")->connectTo(again.getScript());
            second.postLoad();
            EXPECT_EQ(second.getCurrentIndex(), 2);
            // Moves this list off item 2 before the stored name is overwritten, so that its own
            // selection can't replace "Gone" before the third list loads.
            second.setSelectedIndex(0, true);
            doc["Lists"]["HorizontalList"]["Menu"]["CenteredItem"].putValue(std::string("Gone"));
            KyHorizontalListEntity third;
            third.findProperty("Data Name")->setValue(parse("\"Menu\""), false);
            third.findProperty("Data Method")->setValue(parse(c.method), false);
            third.getScript()->getRef("Overview")->connectTo(again.getScript());
            third.postLoad();
            EXPECT_EQ(third.getCurrentIndex(), 0) << "an unknown name gives item 0";
        }
        // Cleared once the lists of this case are destroyed. Without it the session data of the
        // first case would still be there at the check after the loop, which has to show that the
        // second case wrote nothing to it.
        doc.clear();
    }
    EXPECT_EQ(storage->getGameData()["Lists"].getType(), KyJsonContainer::kNull) << "each kept in its own document";
}

TEST_F(HorizontalListTest, IndicesFromOutsideAreBroughtIntoTheEntries) {
    // The overview's initial index past the end centres the last item.
    overview.add(3);
    // Index 7 does not exist among three items; it is brought down to 2 instead of being refused.
    overview.setInitialItemIndex(7);
    list.postLoad();
    EXPECT_EQ(list.getCurrentIndex(), 2);
    // A rebuild that leaves fewer entries keeps a valid index.
    overview.items.resize(1);
    // The index was 2 and only entry 0 is left, so the rebuild has to correct it. The overview is
    // told about the corrected index too.
    list.modified();
    EXPECT_EQ(list.getCurrentIndex(), 0);
    EXPECT_EQ(overview.selected.back(), 0);
    // An empty list ignores both and selects nothing.
    overview.items.clear();
    list.modified();
    // Emptied after the rebuild, so that the check at the end covers only what the calls below
    // report.
    overview.selected.clear();
    list.setSelectedIndex(3, true);
    pad(4);
    tick(0.02f);
    EXPECT_TRUE(list.getEntries().empty());
    EXPECT_TRUE(overview.selected.empty());
    EXPECT_TRUE(overview.chosen.empty());
}

TEST_F(HorizontalListTest, LockedItemsReportALockedPickAndDisabledOnesNothing) {
    overview.add(3);
    overview.items[1].locked = true;
    overview.items[2].enabled = false;
    list.postLoad();
    list.getTransition().transitionIn(true);
    tick(1.0f);
    focus();
    // The ordinary item comes last, which also shows that a refused pick doesn't block the next
    // one.
    for (int i : {1, 2, 0}) {
        list.setSelectedIndex(i, true);
        pad(4);
        // The pick is handed to the overview in the tick, not on the press. Afterwards the chosen
        // index is back at -1, so no pick is left to be reported twice.
        tick(0.02f);
        EXPECT_EQ(list.getChosenIndex(), -1);
    }
    EXPECT_EQ(overview.locked, std::vector<int32_t>{1});
    EXPECT_EQ(overview.chosen, std::vector<int32_t>{0});
}

// The drawn span is searched, not walked, yet holds every entry within one
// and a half display widths about the view: on a long list of mixed widths,
// and on one whose negative spacing makes the edges fall back (searched
// nowhere: every entry is a candidate).
TEST_F(HorizontalListTest, TheDrawnSpanHoldsEveryEntryWithinItsReach) {
    // Spacing is added to an entry's width to find the next left edge. With -700 an entry 200 wide
    // puts the next one 500 further left, while one 1100 wide puts it 400 further right, so the
    // edges are not in order and a binary search would miss entries.
    for (const char* space : {"100", "-700"}) {
        SCOPED_TRACE(space);
        KyHorizontalListEntity l;
        ListTestOverview o;
        // The widths repeat every seven entries, from 200 up to 1100 in steps of 150.
        for (int i = 0; i < 60; ++i) o.add(1, 200.0f + float(i % 7) * 150.0f);
        l.findProperty("List Display Rect")->setValue(parse(R"({"X": 0, "Y": 300, "W": 1620, "H": 400})"), false);
        l.findProperty("Inter-item Space")->setValue(parse(space), false);
        l.getScript()->getRef("Overview")->connectTo(o.getScript());
        l.postLoad();
        // Covers both ends, their neighbours and the middle, since a search goes wrong most easily
        // at its limits.
        for (int at : {0, 1, 17, 30, 58, 59}) {
            l.setSelectedIndex(at, true);
            size_t begin = 0, end = 0;
            l.getDrawnSpan(begin, end);
            const float x = l.getScroll().x, w = 1620.0f;
            int reached = 0;
            for (size_t i = 0; i < l.getEntries().size(); ++i) {
                const KyRect& r = l.getEntries()[i].layoutRect;
                // The reach runs from half a display width left of the view to half a width right
                // of it, that is from x - 810 to x + 2430. An entry that just touches a limit
                // still counts as within.
                const bool within = !(r.x > x + 1.5f * w || r.x + r.width < x - w / 2.0f);
                reached += within;
                if (within) EXPECT_TRUE(begin <= i && i < end) << "entry " << i << " at " << at;
            }
            // Without a single entry in reach the check inside the loop would never run and the
            // case would prove nothing.
            EXPECT_GT(reached, 0);
            // One entry more than those in reach is allowed, as the search may stop just beside
            // the limit.
            if (std::string(space) == "100") EXPECT_LE(end - begin, size_t(reached) + 1) << "searched: no more visited";
            else EXPECT_EQ(end - begin, l.getEntries().size()) << "falling edges: all visited";
        }
    }
}

TEST_F(HorizontalListTest, TheBandGrowsInTheFirstHalfAndTheBoxesStopAtThirtyTwo) {
    overview.add(40, 30.0f, 300.0f);  // narrow: many on screen
    list.findProperty("Inter-item Space")->setValue(parse("20"), false);
    list.postLoad();
    list.getTransition().transitionIn(true);
    const float full = 1620.0f + 4.0f * 10.0f;
    // Duration 0.5: p = 0.25 after 0.125 s.
    tick(0.125f);
    // Called after the tick, so that the phase, the band and the boxes read below belong to the
    // progress just reached.
    list.animateItems();
    ASSERT_EQ(list.getPhase(), 0);
    KyRect band = list.getBandRect();
    // The band uses the first half of the transition alone, so p = 0.25 is half of its growth: 0.5
    // * 1660 = 830.
    EXPECT_NEAR(band.width, 0.5f * full, 0.01f);
    EXPECT_NEAR(band.x + band.width / 2.0f, 810.0f, 0.01f) << "centred";
    // One slot more than the limit, so that a list that returned one box too many would fail the
    // count check instead of writing past the array.
    KyRect boxes[KyHorizontalListEntity::kMaxBoxes + 1];
    int count = list.collectItemBoxes(boxes);
    EXPECT_LE(count, KyHorizontalListEntity::kMaxBoxes);
    for (int i = 2; i < count; ++i) {  // after the two caps and the band, nothing outside the band
        EXPECT_GE(boxes[i].x, band.x - 5.0f - 0.01f);
        EXPECT_LE(boxes[i].x + boxes[i].width, band.x + band.width + 5.0f + 0.01f);
    }
    // Past the middle the band is whole and the items grow.
    tick(0.15f);
    list.animateItems();
    // The two ticks add up to 0.275 s, so p = 0.55 and the second phase has begun.
    EXPECT_EQ(list.getPhase(), 1);
    band = list.getBandRect();
    EXPECT_FLOAT_EQ(band.width, full);
    tick(1.0f);
    list.animateItems();
    count = list.collectItemBoxes(boxes);
    // Entries lie 50 apart with item 0 in the middle, so 17 of them start within the right half.
    // With the band that would make 1 + 17 * 3 = 52 boxes, well over the limit.
    EXPECT_EQ(count, KyHorizontalListEntity::kMaxBoxes) << "band plus 3 boxes for each of the many items, cut at 32";
    // A list without items draws the band alone.
    overview.items.clear();
    list.modified();
    EXPECT_EQ(list.collectItemBoxes(boxes), 1);
}

TEST_F(HorizontalListTest, PicturesFadeInAfterSevenTenthsAndTheThumbMarkerWaitsForTheEnd) {
    // The alpha rises from 0 at 0.7 to 255 at 0.9 and is rounded: 0.8 gives 0.5 * 255 = 127.5, so
    // 128, and 0.71 gives 12.75, so 13.
    const struct {
        float q;
        int alpha;
    } cases[] = {{0.71f, 13}, {0.8f, 128}, {0.89f, 242}, {0.9f, 255}, {1.0f, 255}};
    for (const auto& c : cases) EXPECT_EQ(KyHorizontalListEntity::pictureAlpha(c.q), c.alpha) << c.q;

    overview.add(3);
    list.findProperty("Thumb List Enabled")->setValue(parse("true"), false);
    list.postLoad();
    list.getTransition().transitionIn(true);
    float growth = 0.0f;
    tick(0.3f);  // p = 0.6: p' = 0.2
    list.animateItems();
    const KyRect growing = list.getThumbBandRect(&growth);
    EXPECT_NEAR(growth, 0.2f, 1e-4f);
    // The whole thumb band is three thumbnails of 40 with 20 added to each, 180 in all; at a
    // growth of 0.2 it has to be narrower than that.
    EXPECT_LT(growing.width, (40.0f + 20.0f) * 3.0f);
    EXPECT_GE(growing.width, 75.0f) << "it grows from a square of its height";
    // No item shows its picture while its progress is at most 0.7.
    for (const auto& e : list.getEntries()) EXPECT_LE(e.progress, 0.7f);
    tick(0.15f);  // p = 0.9: p' = 0.8, not yet the marker
    list.animateItems();
    list.getThumbBandRect(&growth);
    EXPECT_LT(growth, 1.0f);
    tick(1.0f);
    list.animateItems();
    const KyRect whole = list.getThumbBandRect(&growth);
    // Compared exactly and not within a tolerance, because the marker depends on the growth being
    // 1 and not merely close to it.
    EXPECT_EQ(growth, 1.0f) << "the marker shows once the transition has completed";
    EXPECT_FLOAT_EQ(whole.width, 180.0f);
    // Without items the thumb band is six thumbnails wide.
    overview.items.clear();
    list.modified();
    // Six thumbnails at 60 each give 360, so an empty list still has a band with a width.
    EXPECT_FLOAT_EQ(list.getThumbBandRect().width, 360.0f);
}
