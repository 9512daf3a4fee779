// The paint screen's colours: "Randomize" walks the quick-race skins from a
// random start and comes round again after as many presses as there are
// skins, "HasChanged" compares with the current boat, "Undo" and "Accept"
// copy one way or the other, and without any quick-race skin "Randomize"
// leaves the colours alone.
#include "KyEventManager.h"
#include "KyGameManager.h"
#include "KyGameUtil.h"
#include "KyPaintUIAction.h"
#include "KyParseJson.h"
#include "KyScopedComponent.h"
#include "KyScriptComponent.h"
#include "KyStorageManager.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {
using PaintColors = std::array<std::string, 3>;

// One boat, one driver and four skins, with the list of quick-race skins as the part that a test
// chooses.
struct PaintTest : ::testing::Test {
    // Spelled with a small s, so the framework does not run it by itself; a test calls it first,
    // with a JSON array as text.
    void setUp(const char* quickRaceSkins) {
        const std::string constants = std::string(R"({"Names": {"Boats": ["BoatA"], "Drivers": ["DriverA"],
            "QuickRaceSkins": )") + quickRaceSkins + R"(}, "Leveling": [{"Experience": 0}, {"Experience": 100}]})";
        util->setDatabase("ConstantDB", parse(constants.c_str()));
        util->setDatabase("BoatDB", parse(R"({"BoatA": {"DefaultSkin": "Home", "Owned Career": true}})"));
        util->setDatabase("DriverDB", parse(R"({"DriverA": {"Owned Career": true}})"));
        util->setSheet("Skins", parse(R"([["Name", "Decal", "Color1", "Color2", "Color3"],
            ["Home", "", "Red", "Blue", "White"], ["Sun", "", "Yellow", "Orange", "Red"],
            ["Sea", "", "Teal", "Blue", "White"], ["Night", "", "Black", "Grey", 7]])"));
        // The order counts: the manager is created once the databases are filled, and the action's
        // postLoad starts from the colours of the boat in the loaded profile.
        game.create();
        game->loadProfile();
        paint.postLoad();
    }
    // A result that is not a bool reads as false, so the return value is used for "HasChanged" and
    // ignored for the other plugs.
    bool fire(const char* plug) {
        const KyRetVal r = paint.getComponent<KyScriptComponent>()->fire(plug);
        return r.type == KyRetVal::kBool && r.boolValue;
    }
    PaintColors colors() { return util->paintColorNames(); }

    KyScopedComponent<KyEventManager> events{std::in_place};
    KyScopedComponent<KyStorageManager> storage{std::in_place};
    KyScopedComponent<KyGameUtil> util{std::in_place};
    KyScopedComponent<KyGameManager> game;
    KyPaintUIAction paint;
};
}  // namespace

TEST_F(PaintTest, RandomizeComesRoundAfterAsManyPressesAsSkinsAndUndoTakesTheBoatsColoursBack) {
    setUp(R"(["Sun", "Sea", "Night", "Missing"])");
    // "Missing" has no row in the sheet but still counts, which makes the round four presses long.
    ASSERT_EQ(paint.getSkinCount(), 4);
    EXPECT_EQ(colors(), (PaintColors{"Red", "Blue", "White"})) << "the boat's own after load";
    EXPECT_FALSE(fire("HasChanged"));
    std::vector<PaintColors> seen;
    // The start is random, so no fixed order can be checked. Five presses go through the four
    // skins and reach the first again, at indices 0 and 4 of seen.
    for (int i = 0; i < 5; ++i) {
        fire("Randomize");
        seen.push_back(colors());
    }
    EXPECT_EQ(seen[4], seen[0]) << "the fifth press repeats the first";
    for (const PaintColors& c : seen) {
        const bool known = c == PaintColors{"Yellow", "Orange", "Red"} || c == PaintColors{"Teal", "Blue", "White"} ||
                           c == PaintColors{"Black", "Grey", ""} || c == PaintColors{"", "", ""};
        EXPECT_TRUE(known) << c[0] << " " << c[1] << " " << c[2] << ": a cell that is not text, or no row, is empty";
    }
    // Walk to a skin whose colours differ from the boat's.
    while (colors() == PaintColors{"", "", ""}) fire("Randomize");
    // Sun, Sea and Night all differ from the boat. Sea shares Blue and White with it, so one
    // different colour must be enough.
    EXPECT_TRUE(fire("HasChanged"));
    fire("Undo");
    EXPECT_FALSE(fire("HasChanged"));
    EXPECT_EQ(colors(), (PaintColors{"Red", "Blue", "White"}));

    // This press may land on "Missing". One further press then leaves it, since it is the one skin
    // of the four without colours.
    fire("Randomize");
    while (colors() == PaintColors{"", "", ""}) fire("Randomize");
    const PaintColors chosen = colors();
    fire("Accept");
    EXPECT_FALSE(fire("HasChanged"));
    // "HasChanged" would also turn false after an undo, so the boat's record is read to show which
    // way the colours were copied.
    const KyGameManager::Boat* boat = game->findBoat("BoatA");
    ASSERT_NE(boat, nullptr);
    EXPECT_EQ((PaintColors{boat->color1, boat->color2, boat->color3}), chosen);
}

TEST_F(PaintTest, WithoutQuickRaceSkinsRandomizeDoesNothing) {
    setUp("[]");
    EXPECT_EQ(paint.getSkinCount(), 0);
    // Pressed twice, so that a first press and a later one are both covered with nothing to step
    // through.
    fire("Randomize");
    fire("Randomize");
    EXPECT_EQ(colors(), (PaintColors{"Red", "Blue", "White"}));
    EXPECT_FALSE(fire("HasChanged"));
}
