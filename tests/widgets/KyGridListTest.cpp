// The picture grid and its decal and number grids: pad moves that stop at
// the last item and at the row's ends, silent blocked moves, taps and
// drags, the rows of a partial last row, a flick coasting to a stop, cells
// cut by the clip, the selection picture's margins; which decals are
// listed and locked, the broadcasts and the unlock text of a selection,
// and the number a boat carries picking its cell.
#include "KyDecalGridListEntity.h"
#include "KyEventManager.h"
#include "KyFontMacros.h"
#include "KyFrameManagers.h"
#include "KyGameManager.h"
#include "KyGameUtil.h"
#include "KyNumberGridListEntity.h"
#include "KyParams.h"
#include "KyParseJson.h"
#include "KyPlugProbe.h"
#include "KyProperty.h"
#include "KyScopedComponent.h"
#include "KyScriptComponent.h"
#include "KyStorageManager.h"
#include "KyStringDB.h"
#include "KyTexture.h"
#include "KyUI.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {
// A texture that needs no graphics device: setData reports success and keeps nothing.
class GridTexture final : public KyTexture {
public:
    GridTexture() : KyTexture(4, 4, 1) {}
    bool setData(int32_t, const void*, uint32_t) override { return true; }
};

// n items, each with its own texture; records its applySelection calls.
class TestGrid : public KyGridListEntity {
public:
    // The count is fixed before the grid is loaded, because buildItems reads it. Tests look at
    // `applied` to see how often, and with which cell, the grid announced a selection.
    explicit TestGrid(int32_t count) : n(count) {}
    void buildItems() override {
        // Item 1 is the locked one, which the draw test later finds tinted as draws[1]. Grids of
        // one item or none have no locked item.
        for (int32_t i = 0; i < n; ++i) addItem("Item" + std::to_string(i), new GridTexture(), i == 1);
    }
    void applySelection() override { applied.push_back(getSelection()); }
    int32_t n;
    std::vector<int32_t> applied;
};

// A failed ASSERT ends this helper but not the caller, so the test goes on with the property
// unchanged after the failure is reported.
void gridSet(KyEntity& e, const char* name, const char* json) {
    KyProperty* p = e.findProperty(name);
    ASSERT_NE(p, nullptr) << name;
    p->setValue(parse(json), false);
}

// Takes authoring pixels and divides them into the screen fractions that onUITouch expects. Phase
// 0 puts the finger down, 2 moves it and 1 lifts it.
void gridTouch(KyGridListEntity& g, int32_t phase, float x, float y) {
    g.onUITouch(0, phase, KyVector2(x / 1620.0f, y / 1080.0f));
}

// 100 x 100 cells on a 110 pitch in a clip of 330 x 220 at (100, 100).
struct GridTest : ::testing::Test {
    void SetUp() override { ui->setAuthoringSize(1620.0f, 1080.0f); }
    // The properties are set before postLoad, which lays the grid out from them, and the focus is
    // given last, since pad moves are ignored without it. The column count stays at its default,
    // which the tests take to be three.
    void layOut(KyGridListEntity& g) {
        gridSet(g, "Clip Rect", R"({"X": 100, "Y": 100, "W": 330, "H": 220})");
        gridSet(g, "Item Size", R"({"X": 100, "Y": 100})");
        gridSet(g, "Spacing", R"({"X": 110, "Y": 110})");
        g.postLoad();
        ui->setFocus(&g);
        ui->commitFocus(0.0f);
    }
    KyFrameManagers managers;
    KyScopedComponent<KyUI> ui{std::in_place};
};
}  // namespace

TEST_F(GridTest, PadMovesStopAtTheLastItemAndTheRowsEndsAndBlockedMovesStaySilent) {
    // Ten items in three columns make the rows 0-2, 3-5, 6-8 and 9, so the last row holds a single
    // item.
    TestGrid g(10);
    layOut(g);
    ASSERT_TRUE(ui->hasFocus(&g));
    KyPlugProbe probe;
    probe.listen(g.getScript(), "Changed", "changed");
    // Buttons are 0 for up, 1 for down, 2 for left and 3 for right.
    const struct {
        int32_t from, button, to;
    } cases[] = {
        {7, 1, 7},  // Down: 10 is past the last item
        {6, 1, 9},  // Down
        {2, 3, 2},  // Right: end of the row
        {3, 2, 3},  // Left: start of the row
        {4, 0, 1},  // Up
        {0, 0, 0},  // Up on the first row
        {9, 3, 9},  // Right past the last item
        {4, 3, 5},  // Right
    };
    for (const auto& c : cases) {
        // Placing the start cell goes through select as well, so both logs are cleared after it
        // and count the pad press alone.
        g.select(c.from);
        g.applied.clear();
        probe.calls.clear();
        g.onUIGamePad(c.button, true);
        EXPECT_EQ(g.getSelection(), c.to) << c.from << " button " << c.button;
        // A real move must call applySelection once and fire "Changed" once. A blocked one must do
        // neither, even though the button was handled.
        const size_t moved = c.to != c.from ? 1u : 0u;
        EXPECT_EQ(g.applied.size(), moved) << c.from << " button " << c.button;
        EXPECT_EQ(probe.calls.size(), moved) << c.from << " button " << c.button;
    }
    // Down from 4 would reach 7, which exists. Staying on 4 is therefore down to the release, and
    // further on to the lost focus, not to the edge of the grid.
    g.select(4);
    g.onUIGamePad(1, false);
    EXPECT_EQ(g.getSelection(), 4) << "a release does not move";
    // setFocus alone is followed by commitFocus here as in layOut; the press comes after both,
    // when the probe holds the focus.
    ui->setFocus(&probe);
    ui->commitFocus(0.0f);
    g.onUIGamePad(1, true);
    EXPECT_EQ(g.getSelection(), 4) << "without the focus";
}

TEST_F(GridTest, RowsCountAPartialLastRowAndColumnsBelowOneCountAsOne) {
    // The expected rows follow (items - 1) / columns + 1 in integer division: 10 in 3 gives 9 / 3
    // + 1 = 4. An empty grid depends on the columns: -1 / 3 truncates to 0 and leaves one row,
    // while -1 / 1 leaves none.
    const struct {
        int32_t items, columns;
        float rows;
    } cases[] = {{10, 3, 4}, {9, 3, 3}, {1, 3, 1}, {0, 3, 1}, {0, 1, 0}, {5, 0, 5}, {5, -2, 5}};
    for (const auto& c : cases) {
        TestGrid g(c.items);
        gridSet(g, "Spacing", R"({"X": 10, "Y": 10})");
        gridSet(g, "Num Columns", std::to_string(c.columns).c_str());
        g.postLoad();
        EXPECT_FLOAT_EQ(g.getContentHeight(), c.rows * 10.0f) << c.items << " in " << c.columns;
        // With one column the second cell sits below the first, so its x stays 0. With three it is
        // one pitch of 10 to the right. This needs a second item to look at.
        if (c.items > 1) EXPECT_FLOAT_EQ(g.getCellRect(1).x, c.columns < 1 ? 0.0f : 10.0f) << "column pitch";
    }
}

TEST_F(GridTest, ATapSelectsAndScrollsADragScrollsAndAFlickCoastsLosingMostOfItsSpeed) {
    TestGrid g(12);  // four rows of 110: content 440, clip 220, max scroll 220
    layOut(g);
    ASSERT_FLOAT_EQ(g.getMaxScroll(), 220.0f);
    KyPlugProbe probe;
    probe.listen(g.getScript(), "Changed", "changed");
    // The point is 50, 50 inside the clip, which is cell 0, the one already selected. Selecting it
    // again must not fire "Changed".
    gridTouch(g, 0, 150, 150);
    gridTouch(g, 1, 150, 150);
    EXPECT_EQ(probe.calls.size(), 0u) << "a tap on the selected cell";
    // Inside the clip this is 270, 170: column 270 / 110 = 2 and row 170 / 110 = 1, so item 1 * 3
    // + 2 = 5.
    gridTouch(g, 0, 370, 270);
    gridTouch(g, 1, 370, 270);
    EXPECT_EQ(g.getSelection(), 5);
    EXPECT_EQ(probe.calls.size(), 1u);
    gridTouch(g, 0, 900, 150);
    gridTouch(g, 1, 900, 150);
    EXPECT_EQ(g.getSelection(), 5) << "outside the clip";

    // A move of half a cell is still a tap; more drags.
    gridTouch(g, 0, 150, 300);
    // 40 pixels each way keep the touch in state 1, a press that may still become a tap. The next
    // move reaches state 2, a drag.
    gridTouch(g, 2, 190, 260);
    EXPECT_EQ(g.getTouchState(), 1);
    gridTouch(g, 2, 150, 180);
    EXPECT_EQ(g.getTouchState(), 2);
    // The target follows the finger from where it went down: 300 - 180 = 120.
    EXPECT_FLOAT_EQ(g.getScrollTarget(), 120.0f);
    // The finger asks for 300 + 500 = 800 and gets the maximum of 220. The move after it asks for
    // 300 - 900 = -600 and gets 0.
    gridTouch(g, 2, 150, -500);
    EXPECT_FLOAT_EQ(g.getScrollTarget(), 220.0f) << "never past the end";
    gridTouch(g, 2, 150, 900);
    EXPECT_FLOAT_EQ(g.getScrollTarget(), 0.0f) << "never above the top";
    // Back within range, with a target of 300 - 250 = 50. The ticks must run while the finger is
    // still down, so that there is a speed for the lift to turn into the residual velocity.
    gridTouch(g, 2, 150, 250);
    for (int i = 0; i < 3; ++i) g.onUITick(0.05f);
    ASSERT_GT(g.getScrollVelocity(), 0.0f);
    gridTouch(g, 1, 150, 250);
    const float flick = g.getResidualVelocity();
    ASSERT_GT(flick, 0.0f);
    g.onUITick(1.0f);
    // A hundredth of the speed is left after one second. The tolerance is one percent of that
    // remainder.
    EXPECT_NEAR(g.getResidualVelocity(), flick * 0.01f, flick * 1e-4f) << "99% lost in a second";

    // A tap on a row the clip cuts scrolls it fully into view.
    TestGrid h(12);
    layOut(h);
    // y = 320 is the clip's bottom edge, 220 below its top, and it still counts as inside: 220 /
    // 110 = row 2, column 0, item 6.
    gridTouch(h, 0, 150, 320);
    gridTouch(h, 1, 150, 320);
    EXPECT_EQ(h.getSelection(), 6);
    // The scroll needed is 330 - 220 = 110. The row's end is taken at the full pitch of 110 and
    // not at the cell's height of 100.
    EXPECT_FLOAT_EQ(h.getScrollTarget(), 110.0f) << "row 2 ends 330 below the clip's top";
}

TEST_F(GridTest, CellsCutByTheClipShowTheirInsidePartAndTheSelectionPictureGrows) {
    TestGrid g(12);
    // Without lag a single tick brings the scroll to its target, which the exact cut sizes below
    // depend on.
    gridSet(g, "ScrollLag", "0");
    gridSet(g, "Selection Size", R"({"X": 120, "Y": 110})");
    layOut(g);
    // The margin d is the selection size less the item size: 120 - 100 = 20 across and 110 - 100 =
    // 10 down. One d goes before the cell and two after it, so the picture is 100 + 3d: 160 wide
    // and 130 high.
    const KyRect pick = g.getSelectionRect();
    EXPECT_FLOAT_EQ(pick.x, 80.0f) << "d = 20 to the left";
    EXPECT_FLOAT_EQ(pick.y, 90.0f) << "d = 10 above";
    EXPECT_FLOAT_EQ(pick.x + pick.width, 240.0f) << "2d to the right of the 200 the cell ends at";
    EXPECT_FLOAT_EQ(pick.y + pick.height, 220.0f) << "2d below the 200 the cell ends at";

    // Drag the grid up by 60.
    gridTouch(g, 0, 150, 300);
    gridTouch(g, 2, 150, 240);
    // The finger lifts before any tick has run, so no flick is added to the 60 pixels dragged.
    gridTouch(g, 1, 150, 240);
    g.onUITick(0.1f);
    ASSERT_NEAR(g.getScroll(), 60.0f, 1e-3f);
    // The rows now start at 100 - 60 = 40, then 150, 260 and 370. The clip ends at 320, which
    // leaves three rows of three cells, listed row by row.
    const std::vector<KyGridListEntity::CellDraw> draws = g.buildCellDraws(0.5f);
    ASSERT_EQ(draws.size(), 9u) << "the rows at 40, 150 and 260; the fourth starts below the clip";
    const KyGridListEntity::CellDraw& top = draws[0];
    EXPECT_FLOAT_EQ(top.rect.y, 100.0f / 1080.0f) << "cut at the clip's top";
    // The cell spans 40 to 140 and the clip starts at 100, so 40 of its 100 pixels remain. The
    // source skips the hidden 60 percent to match, or the picture would be squeezed instead of
    // cut.
    EXPECT_NEAR(top.rect.height, 40.0f / 1080.0f, 1e-6f);
    EXPECT_NEAR(top.source.y, 0.6f, 1e-5f) << "its lower part";
    EXPECT_NEAR(top.source.height, 0.4f, 1e-5f);
    EXPECT_FLOAT_EQ(top.source.width, 1.0f);
    EXPECT_EQ(top.color, (KyColor{255, 255, 255, 128}));
    EXPECT_EQ(draws[1].color, (KyColor{128, 128, 128, 128})) << "the locked item, tinted";
    // Index 6 opens the third row, which spans 260 to 360. The clip ends at 320 and leaves the
    // upper 60 of 100 pixels.
    const KyGridListEntity::CellDraw& bottom = draws[6];
    EXPECT_FLOAT_EQ(bottom.source.y, 0.0f) << "cut at the bottom: its upper part";
    EXPECT_NEAR(bottom.source.height, 0.6f, 1e-5f);
    // 0.001 * 255 rounds to an alpha of 0, and then no draws are returned at all.
    EXPECT_TRUE(g.buildCellDraws(0.001f).empty()) << "faded out";
}

namespace {
// Decals: Seen (visible, owned), Hidden (hidden, owned in the save), Secret
// (hidden, not owned), Locked (visible, not owned). The current boat
// carries Locked and number 42.
struct DecalGridTest : ::testing::Test {
    // The sheets and the save are filled before the game is created and loads its profile. A fatal
    // failure in SetUp keeps the test body from running, so the tests can use findBoat("BoatA")
    // without checking it.
    void SetUp() override {
        ui->setAuthoringSize(1620.0f, 1080.0f);
        macros.create()->init();
        util->setDatabase("ConstantDB", parse(R"({"Names": {"Boats": ["BoatA"], "Drivers": ["D"]}})"));
        util->setDatabase("BoatDB", parse(R"({"BoatA": {"Owned Career": true}})"));
        // Flags come both as 1.0 and as 1, and each has to read as set. The last row has a number
        // for its name, which must end up as an empty name and not drop the row.
        util->setSheet("Decals", parse(R"([["Name", "Hidden", "Owned"], ["Seen", 0, 1], ["Hidden", 1.0, 0],
            ["Secret", 1, 0], ["Locked", 0, 0], [7, 0, 0]])"));
        util->setSheet("Colors", parse(R"([["Name", "R", "G", "B"], ["Red", 255, 0, 0]])"));
        // The sheet says that Hidden is not owned and the save says that it is. The save has to
        // win for the decal to be listed.
        storage->getUserData()["Game"]["Decals"]["Hidden"]["IsOwned"].putValue(true);
        game.create();
        game->loadProfile();
        game->setCurrentBoat("BoatA");
        KyGameManager::Boat* boat = game->findBoat("BoatA");
        ASSERT_NE(boat, nullptr);
        boat->decalName = "Locked";
        boat->decalNumber = 42;
    }
    KyFrameManagers managers;
    KyScopedComponent<KyUI> ui{std::in_place};
    KyScopedComponent<KyStorageManager> storage{std::in_place};
    KyScopedComponent<KyGameUtil> util{std::in_place};
    // Macros and game start out empty and are built in SetUp, once their data is there. Members go
    // in reverse order, so the game is destroyed before the components it was loaded from.
    KyScopedComponent<KyFontMacros> macros;
    KyScopedComponent<KyGameManager> game;
};

struct SelectionLog {
    // Both events go into one list, which keeps their order across the two kinds. The handlers
    // hold `this`, so a log has to stay where it was built.
    SelectionLog() {
        map.registerHandler("SetDecalImage", [this](const KyParams& p) {
            lines.push_back("decal " + std::string(KyParams::KyAccessor(p).getString()));
        });
        map.registerHandler("SetDecalNumber", [this](const KyParams& p) {
            lines.push_back("number " + std::to_string(KyParams::KyAccessor(p).getInt()));
        });
    }
    KyEventMap map;
    std::vector<std::string> lines;
};
}  // namespace

TEST_F(DecalGridTest, OwnedOrVisibleDecalsAreListedAndALockedSelectionStillBroadcasts) {
    // The log is made before the grid, so a broadcast during postLoad would be caught.
    SelectionLog log;
    KyDecalGridListEntity grid;
    grid.postLoad();
    std::vector<std::string> listed;
    for (const KyGridListEntity::KyItem& item : grid.getItems())
        listed.push_back(item.name + (item.locked ? " locked" : ""));
    EXPECT_EQ(listed, (std::vector<std::string>{"Seen", "Hidden", "Locked locked", " locked"}))
        << "a hidden owned decal is open, a hidden unowned one absent, a name that is no text empty";
    // Secret is left out of the list, so Locked is cell 2 although it is the fourth decal row of
    // the sheet. Selections count listed cells and not sheet rows.
    EXPECT_EQ(grid.getSelection(), 2) << "the boat's decal";
    EXPECT_TRUE(log.lines.empty()) << "opening broadcasts nothing";
    EXPECT_EQ(macros->getMacro("UNLOCK_DECAL"), "Unlock_Decal_Locked") << "without a string table the id";
    const KyRetVal locked = grid.getScript()->fire("IsLocked");
    EXPECT_TRUE(locked.type == KyRetVal::kBool && locked.boolValue);

    // The string database is created only now, because the check above needs it absent. It holds
    // no strings, so the id turns up in the macro with "@" before it.
    KyScopedComponent<KyStringDB> strings{std::in_place};
    // Cell 2 is already selected, so the selection has to leave it before choosing it counts as a
    // change.
    grid.select(0);
    grid.select(2);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"decal Seen", "decal Locked"}));
    EXPECT_EQ(macros->getMacro("UNLOCK_DECAL"), "@Unlock_Decal_Locked");
}

TEST_F(DecalGridTest, TheUnlockTextSpeaksOfTheStandingCellWhenTheBoatsDecalIsNotListed) {
    // What an earlier screen left in the macro never stays.
    const struct {
        const char* boatDecal;
        const char* decals;
        int32_t selected;
        const char* text;
    } cases[] = {
        {"Secret", nullptr, 0, "Unlock_Decal_Seen"},  // hidden and not owned: not in the grid
        {"Gone", nullptr, 0, "Unlock_Decal_Seen"},    // a decal the sheet no longer holds
        {"Locked", R"([["Name", "Hidden", "Owned"]])", 0, ""},  // no decals at all
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.boatDecal);
        // The replaced sheet stays for the rows that follow, so the row without decals has to be
        // the last.
        if (c.decals) util->setSheet("Decals", parse(c.decals));
        game->findBoat("BoatA")->decalName = c.boatDecal;
        // A text is put into the macro first. Otherwise the empty result of the last row would
        // also pass if the grid never wrote the macro.
        macros->setMacro("UNLOCK_DECAL", "an earlier visit's text");
        SelectionLog log;
        KyDecalGridListEntity grid;
        grid.postLoad();
        // The boat's decal has no cell in these cases, so the selection falls back to 0, even in a
        // grid with no items. The text then follows that cell, or is empty if there is none.
        EXPECT_EQ(grid.getSelection(), c.selected);
        EXPECT_EQ(macros->getMacro("UNLOCK_DECAL"), c.text);
        EXPECT_TRUE(log.lines.empty()) << "opening broadcasts nothing";
    }
}

TEST_F(DecalGridTest, TheNumberGridOpensOnTheBoatsNumberClampedAndBroadcastsAChoice) {
    SelectionLog log;
    // The cells are the numbers 0 to 99, so a cell's index is its number, and numbers outside that
    // range open on the nearest end.
    const struct {
        int32_t number, selected;
    } cases[] = {{42, 42}, {-5, 0}, {250, 99}};
    for (const auto& c : cases) {
        game->findBoat("BoatA")->decalNumber = c.number;
        KyNumberGridListEntity grid;
        grid.postLoad();
        ASSERT_EQ(grid.getItems().size(), 100u);
        EXPECT_EQ(grid.getSelection(), c.selected) << c.number;
    }
    EXPECT_TRUE(log.lines.empty()) << "opening broadcasts nothing";
    // The boat still carries 250 from the last case, so this grid opens on 99 and choosing 7 is a
    // real change.
    KyNumberGridListEntity grid;
    grid.postLoad();
    grid.select(7);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"number 7"}));
}
