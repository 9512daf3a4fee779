// The split-screen controller assignment: the navigation table walked by
// pad presses (and the sound only for a real move), "IsValid" with a shared
// or empty box, the hand-over of pads and teams on release, a pad that
// disconnects, the alternating teams and their toggle, the player count's
// limits and the icons' rows and centring.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KyFontMacros.h"
#include "KyGameConfig.h"
#include "KyGamePad.h"
#include "KyJsonContainer.h"
#include "KyParseJson.h"
#include "KyScopedComponent.h"
#include "KyScriptComponent.h"
#include "KySplitScreenSelectEntity.h"
#include "KyStorageManager.h"

namespace {
// File-level because the hook is given the address of a plain function, which has no object to
// count in. SetUp zeroes it, so each test counts from its own start.
int g_selectSounds = 0;
void countSelectSound(int32_t) { ++g_selectSounds; }

// These codes must agree with the ones the entity's onUIGamePad and navigate take. The four
// directions have to stay consecutive, since one test loops from kSelUp to kSelRight.
constexpr int32_t kSelUp = 0, kSelDown = 1, kSelLeft = 2, kSelRight = 3, kSelUIAction1 = 6;

// Stands in for the pad manager with plain flags the tests can flip at will. Tests declare it
// before the entities that use it, so it is destroyed after them, and its destructor clears the
// instance so that no pointer to a dead object remains.
class SelectTestPads final : public KyGamePad {
public:
    struct Pad final : KyController {
        void vibrate(int32_t, float) override {}
    };
    // The indices go straight into the pads array, so they must lie between 0 and kControllerCount
    // - 1.
    explicit SelectTestPads(std::initializer_list<int32_t> connected) {
        init();
        for (int32_t pad : connected) {
            pads[size_t(pad)].connected = true;
            pads[size_t(pad)].isGamePad = 1;
        }
    }
    ~SelectTestPads() override { setInstance(nullptr); }
    // An index out of range gives null instead of reading past the array.
    KyController* getController(int32_t index) override {
        return index >= 0 && index < kControllerCount ? &pads[size_t(index)] : nullptr;
    }
    void resetInstance() override {}
    const char* getComponentName() const override { return "SelectTestPads"; }
    Pad pads[kControllerCount];
};

// The game config and the sound hook are global, so they are reset on both sides of a test: before
// it to start from defaults, after it so that nothing leaks into later tests.
struct SplitSelectTest : ::testing::Test {
    void SetUp() override {
        KyGameConfig::current() = KyGameConfig();
        g_selectSounds = 0;
        KySplitScreenSelectEntity::hooks().playUISound = &countSelectSound;
    }
    void TearDown() override {
        KySplitScreenSelectEntity::hooks().playUISound = nullptr;
        KyGameConfig::current() = KyGameConfig();
    }
    // The property found is dereferenced unchecked, so the name must match exactly. The tests call
    // this before postLoad and read the resulting count after it.
    static void setInt(KySplitScreenSelectEntity& s, const char* name, int value) {
        KyJsonContainer v;
        v.putValue(value);
        s.findProperty(name)->setValue(v, false);
    }
    // Asks through the script event, as a script would. An answer of another type counts as not
    // valid, so only a real bool true passes.
    static bool isValid(KySplitScreenSelectEntity& s) {
        const KyRetVal r = s.getScript()->fire("IsValid");
        return r.type == KyRetVal::kBool && r.boolValue;
    }
    // Only the press half moves a pad, so one call is at most one step through the table.
    static void press(KySplitScreenSelectEntity& s, int32_t button, int32_t pad) {
        s.onUIGamePad(button, true, pad);
        s.onUIGamePad(button, false, pad);
    }

    // Built anew for every test. preRelease writes the teams into its game data, and the tests
    // read them back from there.
    KyScopedComponent<KyStorageManager> storage{std::in_place};
};
}  // namespace

TEST_F(SplitSelectTest, FourPlayersFollowTheNavigationTableAndOnlyAMovePlaysTheSound) {
    SelectTestPads pads{0};
    KySplitScreenSelectEntity s;
    s.postLoad();
    ASSERT_EQ(s.getPlayerCount(), 4);
    EXPECT_EQ(s.getSlotMask(0), 0xffu) << "every pad starts unassigned";
    // From the unassigned area, each direction on a widget of its own.
    const struct {
        int32_t button, to;
    } fromUnassigned[] = {{kSelUp, 1}, {kSelDown, 3}, {kSelLeft, 1}, {kSelRight, 2}};
    // Each direction needs a fresh entity, because a pad that has moved is no longer in the
    // unassigned area. The sound counter is shared, so the four moves add up to 4.
    for (const auto& c : fromUnassigned) {
        KySplitScreenSelectEntity fresh;
        fresh.postLoad();
        press(fresh, c.button, 0);
        EXPECT_EQ(fresh.getSlotOf(0), c.to) << "button " << c.button;
        // Bit n of a slot mask stands for pad n, so 1u picks out pad 0.
        EXPECT_EQ(fresh.getSlotMask(0) & 1u, 0u) << "taken out of the unassigned area";
    }
    EXPECT_EQ(g_selectSounds, 4);

    // Slot 4 is reached through slot 3: Down, then Right.
    press(s, kSelDown, 0);
    press(s, kSelRight, 0);
    ASSERT_EQ(s.getSlotOf(0), 4);
    press(s, kSelUp, 0);
    EXPECT_EQ(s.getSlotOf(0), 2) << "from slot 4 Up goes to slot 2";
    press(s, kSelDown, 0);
    ASSERT_EQ(s.getSlotOf(0), 4);
    press(s, kSelLeft, 0);
    EXPECT_EQ(s.getSlotOf(0), 3) << "from slot 4 Left goes to slot 3";
    // Four sounds from the loop above, then five for Down, Right, Up, Down and Left.
    EXPECT_EQ(g_selectSounds, 4 + 5);

    const int sounds = g_selectSounds;
    press(s, kSelLeft, 0);  // slot 3 has no Left
    press(s, kSelDown, 0);  // nor a Down
    EXPECT_EQ(s.getSlotOf(0), 3);
    EXPECT_EQ(g_selectSounds, sounds) << "no move, no sound";
    s.onUIGamePad(kSelUp, false, 0);
    EXPECT_EQ(s.getSlotOf(0), 3) << "releases do not move";
    // 8 and -1 are the nearest indices outside the valid range on either side.
    s.onUIGamePad(kSelUp, true, 8);
    s.onUIGamePad(kSelUp, true, -1);
    EXPECT_EQ(g_selectSounds, sounds) << "pads outside 0-7 are ignored";
}

TEST_F(SplitSelectTest, TheTableHasNoRowsForSevenOrEightPlayersAndCountsAreClamped) {
    // The arguments are player count, current slot and button; -1 means there is no move.
    EXPECT_EQ(KySplitScreenSelectEntity::navigate(6, 6, kSelLeft), 5);
    EXPECT_EQ(KySplitScreenSelectEntity::navigate(7, 0, kSelUp), -1);
    EXPECT_EQ(KySplitScreenSelectEntity::navigate(4, 0, 4), -1) << "Select is no direction";
    const struct {
        // 1 and -5 are raised to 2, 9 is lowered to 8, and 7 is within the limits and stays.
        int given, held;
    } counts[] = {{1, 2}, {-5, 2}, {9, 8}, {7, 7}};
    for (const auto& c : counts) {
        SelectTestPads pads{0, 1};
        KySplitScreenSelectEntity s;
        setInt(s, "Player Count", c.given);
        s.postLoad();
        EXPECT_EQ(s.getPlayerCount(), c.held) << c.given;
        // Two players do have rows in the table, so the check for a pad that cannot move only fits
        // counts of 7 and 8.
        if (c.held < 7) continue;
        for (int32_t b = kSelUp; b <= kSelRight; ++b) press(s, b, 0);
        EXPECT_EQ(s.getSlotOf(0), 0) << "no pad can move";
        EXPECT_FALSE(isValid(s));
    }
}

TEST_F(SplitSelectTest, ValidOnlyWithOnePadInEveryBoxAndTheReleaseHandsThePadsOver) {
    SelectTestPads pads{0, 1, 2};
    KySplitScreenSelectEntity s;
    setInt(s, "Player Count", 2);
    s.postLoad();
    EXPECT_FALSE(isValid(s)) << "empty boxes";
    // With two players, Up from the unassigned area leads to box 1 and Down to box 2.
    press(s, kSelUp, 0);
    press(s, kSelUp, 1);
    // Pads 0 and 1 together: 1 + 2 = 3.
    EXPECT_EQ(s.getSlotMask(1), 3u);
    EXPECT_FALSE(isValid(s)) << "two pads in box 1, none in box 2";
    // Now no box is empty, so the shared box 1 alone makes the assignment invalid.
    press(s, kSelDown, 2);
    EXPECT_FALSE(isValid(s)) << "box 1 still holds two";
    press(s, kSelDown, 1);
    // Pads 1 and 2 together: 2 + 4 = 6.
    EXPECT_EQ(s.getSlotMask(2), 6u);
    press(s, kSelUp, 2);  // leaves box 2 for box 1
    press(s, kSelDown, 0);
    press(s, kSelUp, 1);
    // Box 1: pads 1 and 2; box 2: pad 0.
    EXPECT_FALSE(isValid(s));
    s.preRelease();
    // Entry i belongs to box i + 1. Box 1 holds pads 1 and 2 and hands over 2; box 2 hands over 0.
    EXPECT_EQ(KyGameConfig::current().splitScreenPads, (std::vector<int32_t>{2, 0}))
        << "the highest pad of a shared box";
    EXPECT_EQ(static_cast<const KyJsonContainer&>(storage->getGameData())["SplitScreenTeams"].getType(),
              uint32_t(KyJsonContainer::kNull))
        << "no teams outside a team game";

    KySplitScreenSelectEntity again;
    setInt(again, "Player Count", 3);
    again.postLoad();
    EXPECT_EQ(again.getSlotMask(1), 0u) << "nothing is remembered from before";
    press(again, kSelRight, 2);  // to box 3
    press(again, kSelDown, 1);   // to box 2
    EXPECT_FALSE(isValid(again));
    again.preRelease();
    // The 0 for empty box 1 looks the same as a real pad 0, so the list alone cannot show that a
    // box was empty; IsValid can.
    EXPECT_EQ(KyGameConfig::current().splitScreenPads, (std::vector<int32_t>{0, 1, 2})) << "an empty box gives pad 0";
    // preRelease leaves the assignment in place, so pads 1 and 2 are still in their boxes and pad
    // 0 completes the set.
    press(again, kSelUp, 0);
    EXPECT_TRUE(isValid(again));
}

TEST_F(SplitSelectTest, ADisconnectedPadReturnsToTheUnassignedAreaAtTheNextTick) {
    SelectTestPads pads{0, 1};
    KySplitScreenSelectEntity s;
    setInt(s, "Player Count", 2);
    s.postLoad();
    press(s, kSelUp, 0);
    press(s, kSelDown, 1);
    ASSERT_TRUE(isValid(s));
    // The flag changes without any event to the entity, which notices it only when onUITick looks
    // at the pads.
    pads.pads[1].connected = false;
    EXPECT_EQ(s.getSlotOf(1), 2) << "until the tick";
    s.onUITick();
    EXPECT_EQ(s.getSlotOf(1), 0);
    EXPECT_NE(s.getSlotMask(0) & 2u, 0u);
    EXPECT_EQ(s.getSlotOf(0), 1) << "a connected pad stays";
    EXPECT_FALSE(isValid(s));
}

TEST_F(SplitSelectTest, TeamsAlternateOverConnectedPadsAndUIAction1TogglesOnlyThePresser) {
    // The gaps matter: teams by pad number would put 0, 2 and 6 on the same side, while counting
    // connected pads gives 0, 1, 0, 1.
    SelectTestPads pads{0, 2, 3, 6};
    KyGameConfig::current().teamRace = true;
    KySplitScreenSelectEntity s;
    setInt(s, "Player Count", 2);
    s.postLoad();
    // Pads 0, 2, 3, 6 connected: 0, 1, 0, 1 among them.
    EXPECT_EQ(s.getPadTeam(0), 0);
    EXPECT_EQ(s.getPadTeam(2), 1);
    EXPECT_EQ(s.getPadTeam(3), 0);
    EXPECT_EQ(s.getPadTeam(6), 1);
    press(s, kSelUIAction1, 3);
    EXPECT_EQ(s.getPadTeam(3), 1);
    EXPECT_EQ(s.getPadTeam(0), 0);
    EXPECT_EQ(s.getPadTeam(2), 1);
    EXPECT_EQ(g_selectSounds, 0) << "a team toggle is no move";
    press(s, kSelUp, 3);
    press(s, kSelDown, 0);
    s.preRelease();
    // The order follows the boxes, not the pad numbers, and the teams below use the same order:
    // pad 3 with its toggled team 1, then pad 0 with team 0.
    EXPECT_EQ(KyGameConfig::current().splitScreenPads, (std::vector<int32_t>{3, 0}));
    const KyJsonContainer& teams = static_cast<const KyJsonContainer&>(storage->getGameData())["SplitScreenTeams"];
    ASSERT_EQ(teams.size(), 2);
    EXPECT_EQ(teams[0].asInt(), 1);
    EXPECT_EQ(teams[1].asInt(), 0);

    KyGameConfig::current().teamRace = false;
    KySplitScreenSelectEntity ffa;
    ffa.postLoad();
    // Compared with its own earlier value, so the test does not depend on which team a pad holds
    // outside a team game.
    const int32_t before = ffa.getPadTeam(0);
    press(ffa, kSelUIAction1, 0);
    EXPECT_EQ(ffa.getPadTeam(0), before) << "outside a team game UIAction1 does nothing";
}

TEST_F(SplitSelectTest, ColumnCountTwoStartsASecondRowAtTheThirdIconAndTheIconsAreCentred) {
    SelectTestPads pads{0, 1, 2, 4};
    KySplitScreenSelectEntity s;
    setInt(s, "Column Count", 2);
    // Offset is the step between icons and Image Rect their size, so two columns cover 100 + 80 =
    // 180 and four rows 3 x 50 + 40 = 190.
    s.findProperty("Offset")->setValue(parse(R"({"X": 100, "Y": 50})"), false);
    s.findProperty("Position 1")->setValue(parse(R"({"X": 1000, "Y": 200})"), false);
    s.findProperty("Image Rect")->setValue(parse(R"({"X": 0, "Y": 0, "W": 80, "H": 40})"), false);
    s.postLoad();
    // Pads 0, 1, 2 and 4 connected (pad 3 is not and takes no place).
    const std::vector<KySplitScreenSelectEntity::Icon> icons = s.layoutSlot(1, 0x1fu);
    // The mask 0x1f names pads 0 to 4; without pad 3 four icons are left.
    ASSERT_EQ(icons.size(), 4u);
    EXPECT_EQ(icons[2].pad, 2);
    EXPECT_EQ(icons[3].pad, 4);
    EXPECT_FLOAT_EQ(icons[1].position.y, icons[0].position.y);
    EXPECT_FLOAT_EQ(icons[1].position.x - icons[0].position.x, 100.0f);
    EXPECT_FLOAT_EQ(icons[2].position.x, icons[0].position.x) << "the third icon starts the second row";
    EXPECT_FLOAT_EQ(icons[2].position.y - icons[0].position.y, 50.0f);
    // Eight icons in two columns would cover 1000-1180 x 200-390, centred on
    // (1090, 295); these four cover 180 x 90, so they start at (1000, 250).
    EXPECT_FLOAT_EQ(icons[0].position.x, 1000.0f);
    EXPECT_FLOAT_EQ(icons[0].position.y, 250.0f);

    const std::vector<KySplitScreenSelectEntity::Icon> single = s.layoutSlot(0, 0x1u);
    ASSERT_EQ(single.size(), 1u);
    // The unassigned area keeps 8 columns: eight icons span 0-780 x 0-40.
    EXPECT_FLOAT_EQ(single[0].position.x, 350.0f);
    EXPECT_FLOAT_EQ(single[0].position.y, 0.0f);
    EXPECT_TRUE(s.layoutSlot(1, 0x8u).empty()) << "a disconnected pad has no icon";
}

// The keyboard is no player beside the pads: the screen's help line says
// how many pads are connected of those the players need.
TEST_F(SplitSelectTest, TheHelpLineCountsThePadsConnectedOfThoseNeeded) {
    KyScopedComponent<KyFontMacros> macros(std::in_place);
    macros->init();
    // No pad is connected at first, so the count starts from 0.
    SelectTestPads pads{std::initializer_list<int32_t>{}};
    KySplitScreenSelectEntity s;
    setInt(s, "Player Count", 2);
    s.postLoad();
    s.onUITick();
    EXPECT_EQ(macros->getMacro("SPLIT_PADS"), "0 of 2");
    pads.pads[0].connected = true;
    s.onUITick();
    EXPECT_EQ(macros->getMacro("SPLIT_PADS"), "1 of 2");
    // Three pads are connected now, but the count stops at the two players.
    pads.pads[1].connected = pads.pads[2].connected = true;
    s.onUITick();
    EXPECT_EQ(macros->getMacro("SPLIT_PADS"), "2 of 2") << "more pads than players";
}
