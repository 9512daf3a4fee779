// The boat selectors: stepping through boats and drivers (wrapping, both
// directions at once, empty lists), the first selection against later ones
// and "Revert", the turntable's drag threshold, tap, idle speed and held
// stick, the light from the constants, the preview's viewports and lock
// tints; the thumbnail strip's layout, cursor and taps; the career's locks
// and fall-back boat, the quick race's skins, stats, memory and
// "QuickRaceConfig", the decal and number, and the stunt preview's
// variants, restart, ramps and blend.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "KyBoatSelectorThumbListEntity.h"
#include "KyCareerBoatSelectorEntity.h"
#include "KyChallengeBoatSelectorEntity.h"
#include "KyDecalAndNumberBoatSelectorEntity.h"
#include "KyEventManager.h"
#include "KyFontMacros.h"
#include "KyFrameManagers.h"
#include "KyGameConfig.h"
#include "KyGameManager.h"
#include "KyGameUtil.h"
#include "KyGfxSort.h"
#include "KyGfxSortKey.h"
#include "KyGfxUtil.h"
#include "KyPaintBoatSelectorEntity.h"
#include "KyJsonContainer.h"
#include "KyNullGfx.h"
#include "KyParams.h"
#include "KyParseJson.h"
#include "KyPlugProbe.h"
#include "KyQuickRaceBoatSelectorEntity.h"
#include "KyScopedComponent.h"
#include "KyScriptComponent.h"
#include "KyScriptRef.h"
#include "KyStorageManager.h"
#include "KyStunt.h"
#include "KyStuntBoatSelectorEntity.h"
#include "KyStuntManager.h"
#include "KyUI.h"

namespace {
// At namespace scope so that the hook's lambda can read it without a capture. Tests write it to
// move the stick, and SetUp sets it back to 0.
float selectorStick = 0.0f;

// Three boats (A and C owned, B flagged for the quick race), three drivers
// (the two story drivers owned, Rookie not), two quick-race skins.
struct SelectorTest : ::testing::Test {
    void SetUp() override {
        // Touch points and rectangles in the tests are in these units; touch() divides by the same
        // 1620 and 1080.
        ui->setAuthoringSize(1620.0f, 1080.0f);
        macros.create()->init();
        // Tests write the event name, the difficulty and the stat cap into this shared
        // configuration, so each one starts from the defaults.
        KyGameConfig::current() = KyGameConfig();
        selectorStick = 0.0f;
        // The hooks are static. TearDown clears this one, so the fixture's stick does not reach
        // other tests.
        KyBoatSelectorBaseEntity::hooks().rotateAxis = [] { return selectorStick; };
        // "Missing" has no row in the Skins sheet below, to cover a skin that is named but not
        // defined. The 10 levels and 3 difficulties feed the quick race's stat cap.
        util->setDatabase("ConstantDB", parse(R"({"Names": {"Boats": ["BoatA", "BoatB", "BoatC"],
            "Drivers": ["DriverMale", "DriverFemale", "Rookie"], "QuickRaceSkins": ["Sun", "Missing"]},
            "Game": {"NumBoatStatLevels": 10, "NumDifficulties": 3},
            "Leveling": [{"Experience": 0}, {"Experience": 100}]})"));
        // BoatA and BoatB give no transform time and take the Default entry's 2 s; BoatC overrides
        // it with 0.5 s.
        util->setDatabase("BoatDB", parse(R"({"Default": {"Transform Time": 2.0},
            "BoatA": {"DefaultSkin": "Home", "Owned Career": true}, "BoatB": {"Owned QuickRace": true},
            "BoatC": {"Owned Career": true, "Transform Time": 0.5}})"));
        util->setDatabase("DriverDB", parse(R"({"DriverMale": {"Owned Career": true},
            "DriverFemale": {"Owned Career": true}, "Rookie": {}})"));
        // The first row names the columns. "Home" is BoatA's default skin, "Sun" a quick-race
        // skin.
        util->setSheet("Skins", parse(R"([["Name", "Decal", "Color1", "Color2", "Color3"],
            ["Home", "Star", "Red", "Blue", "White"], ["Sun", "Flame", "Yellow", "Orange", "Red"]])"));
        // Each boat has different limits, so a broadcast with the wrong boat's stats is noticed.
        util->setSheet("Boats", parse(R"([["Name", "Min Stat Level", "Max Stat Level"],
            ["BoatA", 2, 6], ["BoatB", 1, 5], ["BoatC", 3, 9]])"));
        game.create();
        // Comes after the databases and sheets are in place. A test that replaces BoatDB has to
        // load the profile again.
        game->loadProfile();
    }
    void TearDown() override { KyBoatSelectorBaseEntity::hooks().rotateAxis = nullptr; }
    // The default step of 0 lets a test apply pending requests and touches without moving the
    // turntable or the transform.
    static void tick(KyBoatSelectorBaseEntity& s, float dt = 0.0f) {
        KyParams p;
        p.addFloat(dt);
        s.tick(p);
    }
    // Gives false both for a plug that answers false and for one that returns no bool, so only a
    // true result proves that the plug answered.
    static bool fireBool(KyBoatSelectorBaseEntity& s, const char* plug) {
        const KyRetVal r = s.getScript()->fire(plug);
        return r.type == KyRetVal::kBool && r.boolValue;
    }
    // A touch at local point (x, y) of a selector at the origin.
    static void touch(KyBoatSelectorBaseEntity& s, int32_t phase, float x, float y) {
        // The entity takes fractions of the screen: (800, 400) becomes about (0.494, 0.370). Phase
        // 0 is down, 2 a move and 1 the lift.
        s.onUITouch(0, phase, KyVector2(x / 1620.0f, y / 1080.0f));
    }

    // Members are built in this order and destroyed in reverse, so the managers come first and
    // outlive the components below. The macros and the game stay empty until SetUp.
    KyFrameManagers managers;
    KyScopedComponent<KyUI> ui{std::in_place};
    KyScopedComponent<KyStorageManager> storage{std::in_place};
    KyScopedComponent<KyGameUtil> util{std::in_place};
    KyScopedComponent<KyFontMacros> macros;
    KyScopedComponent<KyGameManager> game;
};

// Records what "OnBoatSelectorBoatChange" and "OnBoatSelectorSkinChange" send.
struct BroadcastLog {
    BroadcastLog() {
        // The handlers capture this, so a log must stay where it was built. A line is the boat's
        // name, its highest level and four stats, such as "BoatA 6 2 2 2 2".
        map.registerHandler("OnBoatSelectorBoatChange", [this](const KyParams& p) {
            KyParams::KyAccessor in(p);
            // The accessor hands out the values in the order they were sent, so the string has to
            // be read before the numbers.
            std::string line = in.getString();
            for (int i = 0; i < 5; ++i) line += " " + std::to_string(in.getInt());
            boats.push_back(line);
        });
        // A line is the decal, the number and three colours, parted by spaces.
        map.registerHandler("OnBoatSelectorSkinChange", [this](const KyParams& p) {
            KyParams::KyAccessor in(p);
            std::string line = in.getString();
            line += " " + std::to_string(in.getInt());
            for (int i = 0; i < 3; ++i) line += std::string(" ") + in.getString();
            skins.push_back(line);
        });
    }
    KyEventMap map;
    std::vector<std::string> boats, skins;
};
}  // namespace

TEST_F(SelectorTest, RequestsWrapAtBothEndsAndCancelInOneFrame) {
    KyChallengeBoatSelectorEntity s;
    s.postLoad();
    ASSERT_EQ(s.getBoatIndex(), 0) << "the profile's boat";
    // Firing the plug only leaves a request; the index changes in the next tick. With three boats,
    // one step back from 0 gives 2.
    s.getScript()->fire("SelectPrevBoat");
    tick(s);
    EXPECT_EQ(s.getBoatIndex(), 2) << "previous on the first is the last";
    s.getScript()->fire("SelectNextBoat");
    tick(s);
    EXPECT_EQ(s.getBoatIndex(), 0) << "next on the last is the first";
    // One step forward and one back add up to 0, so the index stays where it was.
    s.getScript()->fire("SelectNextBoat");
    s.getScript()->fire("SelectPrevBoat");
    tick(s);
    EXPECT_EQ(s.getBoatIndex(), 0) << "both in one frame";
    s.getScript()->fire("SelectNextDriver");
    tick(s);
    // Had the first tick left the request standing, this one would step on to driver 2.
    tick(s);
    EXPECT_EQ(s.getDriverIndex(), 1) << "requests are cleared every tick";
}

TEST_F(SelectorTest, EmptyListsIgnoreRequestsAndTapsAndDrawNothing) {
    // A real sort and drawing utility are present so that a draw would have somewhere to queue its
    // entries; the count of 0 at the end relies on that.
    KyScopedComponent<KyGfxSort> sort(std::in_place);
    ASSERT_TRUE(sort->init(false));
    KyScopedComponent<KyGfxUtil> gfxUtil(std::in_place);
    KyChallengeBoatSelectorEntity s;
    KyBoatSelectorThumbListEntity strip;
    s.getScript()->getRef("BoatThumbList")->connectTo(strip.getScript());
    // Replaced before postLoad, so that the selector starts with empty lists and does not merely
    // lose its entries later.
    util->setDatabase("ConstantDB", parse(R"({"Names": {"Boats": [], "Drivers": []}})"));
    s.postLoad();
    for (const char* plug : {"SelectNextBoat", "SelectPrevBoat", "SelectNextDriver", "SelectPrevDriver"})
        s.getScript()->fire(plug);
    tick(s, 0.1f);
    // -1 stands for no selection, and stepping must not turn it into an index.
    EXPECT_EQ(s.getBoatIndex(), -1);
    EXPECT_EQ(s.getDriverIndex(), -1);
    EXPECT_FALSE(fireBool(s, "IsBoatLocked"));
    strip.onUITick(0.1f);
    // Phase 1 is a lift, the phase that picks an item when there is one under the finger.
    strip.onUITouch(0, 1, KyVector2(0.0f, 0.0f));
    EXPECT_EQ(s.getBoatIndex(), -1) << "a tap on an empty strip";
    s.onUIDraw();
    strip.onUIDraw();
    EXPECT_EQ(sort->getSubmitEntryCount(), 0);
}

TEST_F(SelectorTest, TheFirstSelectionBroadcastsWithoutTheOutputsAndRevertFiresBoth) {
    // The log and the probe both listen before postLoad, because the first selection is made and
    // broadcast there.
    BroadcastLog log;
    KyChallengeBoatSelectorEntity s;
    KyPlugProbe probe;
    probe.listen(s.getScript(), "OnBoatChanged", "boat");
    probe.listen(s.getScript(), "OnDriverChanged", "driver");
    s.postLoad();
    // BoatA's row gives 6 as the highest level and 2 as the lowest, and the four stats start at
    // the lowest.
    EXPECT_EQ(log.boats, (std::vector<std::string>{"BoatA 6 2 2 2 2"}));
    EXPECT_TRUE(probe.calls.empty()) << "the entry selection fires no output";
    // Without a string table the ids stand as they are.
    EXPECT_EQ(macros->getMacro("SELECTED_BOAT_NAME"), "BoatA");
    EXPECT_EQ(macros->getMacro("SELECTED_BOAT_DESC"), "Boat_BoatA_Desc");
    // The description goes by the role, DriverPlayer, while the unlock text on the next line goes
    // by the driver's own id, DriverMale.
    EXPECT_EQ(macros->getMacro("SELECTED_DRIVER_DESC"), "DriverPlayer_Desc") << "the story role's text";
    EXPECT_EQ(macros->getMacro("SELECTED_DRIVER_UNLOCK"), "DriverMale_Unlock");
    s.selectBoat(0);
    EXPECT_EQ(log.boats.size(), 1u) << "the current index again does nothing";
    s.getScript()->fire("SelectNextBoat");
    s.getScript()->fire("SelectNextDriver");
    tick(s);
    EXPECT_EQ(probe.labels(), (std::vector<std::string>{"boat", "driver"}));
    EXPECT_EQ(log.boats.back(), "BoatB 5 1 1 1 1");
    // Acts at once, without a tick, and fires each output once more on the way back to the entry
    // selection.
    s.getScript()->fire("Revert");
    EXPECT_EQ(probe.labels(), (std::vector<std::string>{"boat", "driver", "boat", "driver"}));
    EXPECT_EQ(s.getBoatIndex(), 0);
    EXPECT_EQ(s.getDriverIndex(), 0);
}

TEST_F(SelectorTest, ADragOfExactlyTheThresholdTapsAndOneBeyondTurns) {
    KyChallengeBoatSelectorEntity s;
    s.postLoad();
    // Inside the touch rect (700, 100, 800, 800); 10 units exactly is a tap.
    touch(s, 0, 800.0f, 400.0f);
    // Touches take effect in the tick. State 0 is no touch, 1 a touch that may still be a tap, and
    // 2 a turn.
    tick(s, 0.01f);
    ASSERT_EQ(s.getDragState(), 1);
    // 810 - 800 is exactly 10 units, and the comparison is strict.
    touch(s, 2, 810.0f, 400.0f);
    tick(s, 0.01f);
    EXPECT_EQ(s.getDragState(), 1) << "10.0 units does not start a turn";
    touch(s, 1, 810.0f, 400.0f);
    tick(s, 0.01f);
    EXPECT_EQ(s.getDragState(), 0);
    EXPECT_TRUE(s.isTransformed()) << "a tap toggles the transform";

    const float start = s.getCurrentAngle();  // the drag starts from the angle at the grab
    touch(s, 0, 800.0f, 400.0f);
    tick(s, 0.01f);
    // Only Y moves, by 10.5 units. Either axis can start a turn, though the angle itself comes
    // from X.
    touch(s, 2, 800.0f, 410.5f);
    tick(s, 0.01f);
    EXPECT_EQ(s.getDragState(), 2) << "beyond the threshold in y";
    // X has now moved 1610 - 800 = 810 units from the grab. With a rotation speed of 2 over the
    // screen width of 1620 that is 810 * 2 / 1620 = 1 radian.
    touch(s, 2, 1610.0f, 410.5f);
    tick(s, 0.01f);
    EXPECT_NEAR(s.getTargetAngle(), start + 810.0f * 2.0f / 1620.0f, 1e-4f) << "a drag of 810 units turns by one radian";
    touch(s, 1, 1610.0f, 410.5f);
    tick(s, 0.01f);
    tick(s, 0.01f);
    EXPECT_EQ(s.getDragState(), 0);
    EXPECT_TRUE(s.isTransformed()) << "a turn does not toggle";

    // X 100 lies left of the touch rect, which starts at 700, so the grab is ignored and the lift
    // cannot toggle.
    touch(s, 0, 100.0f, 400.0f);
    tick(s, 0.01f);
    touch(s, 1, 100.0f, 400.0f);
    tick(s, 0.01f);
    EXPECT_EQ(s.getDragState(), 0);
    EXPECT_TRUE(s.isTransformed()) << "a tap outside the touch rect";
    // The plug toggles directly, with no tick and no touch.
    s.getScript()->fire("Transform");
    EXPECT_FALSE(s.isTransformed());
}

TEST_F(SelectorTest, IdleTurnsAtTheIdleSpeedAndAHeldStickLeadsTheBoat) {
    KyChallengeBoatSelectorEntity s;
    s.postLoad();
    // The turntable starts at five quarters of pi, which is 225 degrees.
    EXPECT_FLOAT_EQ(s.getCurrentAngle(), 3.9269909f);
    // Half a second at 0.5 rad/s adds 0.25 radians.
    tick(s, 0.5f);
    EXPECT_NEAR(s.getCurrentAngle(), 3.9269909f + 0.25f, 1e-5f) << "0.5 rad/s";
    EXPECT_FLOAT_EQ(s.getAngularVelocity(), 0.5f) << "the velocity is left alone";
    // Above the dead zone of 0.1, so the stick takes over and the state goes to 2, as for a drag.
    selectorStick = 0.6f;
    tick(s, 0.02f);
    ASSERT_EQ(s.getDragState(), 2);
    // Lets the boat turn for a while, so that the next check is made away from the starting angle.
    for (int i = 0; i < 20; ++i) tick(s, 0.02f);
    const float before = s.getCurrentAngle();
    // With a step of 0 the boat stays put while its target is set anew, so the lead can be
    // measured exactly: 0.25 * 2 = 0.5 radians.
    tick(s, 0.0f);
    EXPECT_NEAR(s.getTargetAngle(), before + 0.25f * 2.0f, 1e-5f) << "0.25 x Drag Rotation Speed ahead";
    // The lead is 0.5 again although the stick is at 0.2 and not 0.6: its sign counts, not how far
    // it is pushed.
    selectorStick = -0.2f;
    tick(s, 0.0f);
    EXPECT_NEAR(s.getTargetAngle(), s.getCurrentAngle() - 0.5f, 1e-5f) << "and behind for a negative stick";
    selectorStick = 0.05f;
    tick(s, 0.02f);
    EXPECT_EQ(s.getDragState(), 0) << "within 0.1 the stick lets go";
}

TEST_F(SelectorTest, TheLightComesFromTheConstantsOrStraightDown) {
    {
        // The fixture's ConstantDB has no "UI" entry, so these are the defaults. There is no
        // postLoad, so the light is already set after construction.
        KyChallengeBoatSelectorEntity s;
        const auto& l = s.getLightState();
        EXPECT_EQ((std::vector<float>(l.direction, l.direction + 3)), (std::vector<float>{0.0f, 0.0f, -1.0f}));
        // The position is the direction times -100, so a light pointing straight down sits 100
        // above the origin.
        EXPECT_EQ((std::vector<float>(l.position, l.position + 3)), (std::vector<float>{0.0f, 0.0f, 100.0f}));
        EXPECT_EQ(l.ambient.r, 51);
        EXPECT_EQ(l.front.r, 204);
    }
    // Changed before the second selector is built, because the light is taken from the constants
    // during construction.
    util->setDatabase("ConstantDB", parse(R"({"UI": {"UIBoatAmbientColor": {"R": 10, "G": 20, "B": 30},
        "UIBoatLightAngles": [90, 0, 0]}})"));
    KyChallengeBoatSelectorEntity s;
    const auto& l = s.getLightState();
    EXPECT_EQ(l.ambient.r, 10);
    EXPECT_EQ(l.ambient.a, 255) << "alpha is optional";
    EXPECT_EQ(l.back.r, 64) << "a missing colour keeps its default";
    // Only the size is checked here, so the test does not depend on which way a positive angle
    // turns.
    EXPECT_NEAR(std::fabs(l.direction[2]), 0.0f, 1e-5f) << "turned a quarter about X, the light lies level";
    EXPECT_NEAR(std::fabs(l.direction[1]), 1.0f, 1e-5f);
    // Uses the direction's own sign, so it holds for either way of turning.
    EXPECT_NEAR(l.position[1], -100.0f * l.direction[1], 1e-3f);
}

namespace {
// The recording device, also keeping the rectangles given to setViewport.
class SelectorViewportGfx : public KyNullGfx {
public:
    static SelectorViewportGfx* create() { return new SelectorViewportGfx(); }
    // Keeps the rectangle and still passes it on, so the base device goes on recording as usual.
    void setViewport(const KyRect& rect) override {
        rects.push_back(rect);
        KyNullGfx::setViewport(rect);
    }
    std::vector<KyRect> rects;
};
}  // namespace

TEST_F(SelectorTest, ThePreviewDrawsInViewportOneAndRestoresTheScreenInViewportTwo) {
    KyScopedComponent<SelectorViewportGfx> gfx(std::in_place);
    ASSERT_TRUE(gfx->init(nullptr));
    KyScopedComponent<KyGfxSort> sort(std::in_place);
    ASSERT_TRUE(sort->init(false));
    KyScopedComponent<KyGfxUtil> gfxUtil(std::in_place);
    KyChallengeBoatSelectorEntity s;
    // As fractions of the screen: 405 / 1620 = 0.25, 270 / 1080 = 0.25, and 810 / 1620 = 0.5.
    // These are the values expected from the device below.
    s.findProperty("Boat Rect")->setValue(parse(R"({"X": 405, "Y": 270, "W": 810, "H": 540})"), false);
    s.postLoad();
    tick(s);
    // Neither 1 nor 2, the numbers the draw uses itself, so a number left behind would show.
    sort->setViewport(3);
    s.onUIDraw();
    EXPECT_EQ(sort->getViewport(), 3) << "the viewport number is restored";
    // The viewport is a bit field in each sort key: masked out, then shifted down to a plain
    // number.
    std::vector<int> viewports;
    for (int i = 0; i < sort->getSubmitEntryCount(); ++i)
        viewports.push_back(int((sort->getSubmitKey(i) & KyGfxSortKey::kViewportMask) >> KyGfxSortKey::kViewportShift));
    ASSERT_GE(viewports.size(), 5u);
    EXPECT_EQ(viewports.back(), 2) << "the restore";
    // Leaves out the last entry, the restore. Writing i + 1 on the left avoids size() - 1, which
    // would wrap round for an empty list.
    for (size_t i = 0; i + 1 < viewports.size(); ++i) EXPECT_EQ(viewports[i], 1);
    // From here on only the flush's own calls are kept: first the preview's rectangle, then the
    // whole screen.
    gfx->rects.clear();
    sort->submitFrame();
    sort->flush();
    ASSERT_EQ(gfx->rects.size(), 2u);
    EXPECT_FLOAT_EQ(gfx->rects[0].x, 0.25f);
    EXPECT_FLOAT_EQ(gfx->rects[0].y, 0.25f);
    EXPECT_FLOAT_EQ(gfx->rects[0].width, 0.5f);
    EXPECT_FLOAT_EQ(gfx->rects[1].x, 0.0f);
    EXPECT_FLOAT_EQ(gfx->rects[1].width, 1.0f);
    EXPECT_FLOAT_EQ(gfx->rects[1].height, 1.0f);

    s.getScript()->fire("Hide");
    sort->setViewport(0);
    s.onUIDraw();
    // The earlier submitFrame took the queued entries with it, so anything counted here would come
    // from this draw.
    EXPECT_EQ(sort->getSubmitEntryCount(), 0) << "hidden, nothing is drawn";
    const float angle = s.getCurrentAngle();
    tick(s, 0.1f);
    EXPECT_GT(s.getCurrentAngle(), angle) << "but the turntable goes on";
}

TEST_F(SelectorTest, LockedEntriesAreTintedAndTheTransformFollowsTheBoatsTime) {
    KyChallengeBoatSelectorEntity s;
    s.postLoad();
    tick(s);
    const KyColor white{255, 255, 255, 255};
    EXPECT_EQ(s.getDisplayBoat().boatTint, white);
    s.getScript()->fire("SelectNextBoat");
    // From driver 0 one step back wraps to 2, Rookie, so one tick selects a locked boat and a
    // locked driver together.
    s.getScript()->fire("SelectPrevDriver");
    tick(s);
    EXPECT_TRUE(fireBool(s, "IsBoatLocked")) << "BoatB is not owned";
    EXPECT_TRUE(fireBool(s, "IsDriverLocked")) << "Rookie is not owned";
    EXPECT_EQ(s.getDisplayBoat().boatTint, (KyColor{128, 128, 128, 64}));
    EXPECT_EQ(s.getDisplayBoat().driverTint, (KyColor{128, 128, 128, 64}));
    s.getScript()->fire("Transform");
    // BoatB has no time of its own: 0.5 s of 2 s is 0.25.
    tick(s, 0.5f);
    EXPECT_FLOAT_EQ(s.getDisplayBoat().transformPosition, 0.25f) << "the Default entry's 2 s";
    s.getScript()->fire("SelectNextBoat");
    // Applies the boat change without moving the transform, which keeps its 0.25 across boats. The
    // next tick adds 0.25 / 0.5 = 0.5 at BoatC's speed, which makes 0.75.
    tick(s, 0.0f);
    tick(s, 0.25f);
    EXPECT_FLOAT_EQ(s.getDisplayBoat().transformPosition, 0.75f) << "BoatC's own 0.5 s";
    // Would add 2.0 at BoatC's speed, well past the end.
    tick(s, 1.0f);
    EXPECT_FLOAT_EQ(s.getDisplayBoat().transformPosition, 1.0f) << "capped";
}

TEST_F(SelectorTest, TheStripLaysOutItsItemsAndItsCursorSnapsThenHalvesTheGap) {
    KyChallengeBoatSelectorEntity s;
    KyBoatSelectorThumbListEntity strip;
    // The strip's centre is 100 + 400 / 2 = 300 across and 800 + 60 / 2 = 830 down.
    strip.findProperty("Rect")->setValue(parse(R"({"X": 100, "Y": 800, "W": 400, "H": 60})"), false);
    // Connected before postLoad; after it the strip knows the selector as its owner.
    s.getScript()->getRef("DriverThumbList")->connectTo(strip.getScript());
    util->setDatabase("ConstantDB", parse(R"({"Names": {"Boats": ["BoatA"],
        "Drivers": ["DriverMale", "DriverFemale", "Rookie", "Fourth"]}})"));
    s.postLoad();
    ASSERT_EQ(strip.getOwner(), &s);
    // The items lie 48 apart around the centre, so the first of four is at -1.5 * 48 = -72 and the
    // last at +72.
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(strip.getItemCentre(i, 4).x - 300.0f, -72.0f + 48.0f * float(i));
    EXPECT_FLOAT_EQ(strip.getItemCentre(0, 1).x, 300.0f) << "one item sits at the centre";
    EXPECT_FLOAT_EQ(strip.getItemCentre(0, 1).y, 830.0f);
    EXPECT_TRUE(s.isItemLocked(&strip, 2)) << "Rookie";
    // A null strip is not one of the selector's lists and counts no items.
    EXPECT_EQ(s.getItemCount(nullptr), 0);

    strip.onUITick(0.1f);
    // The cursor's X is its left edge, half a spacing of 24 before the item's centre: 228 - 24 =
    // 204.
    EXPECT_FLOAT_EQ(strip.getCursorRect().x, 300.0f - 72.0f - 24.0f) << "the first tick snaps";
    // A tap that lifts over item 3 (down elsewhere) picks it.
    strip.onUITouch(0, 0, KyVector2(228.0f / 1620.0f, 830.0f / 1080.0f));
    // 372 is 300 + 72, the centre of item 3. The pick happens at once, without a tick of the
    // selector.
    strip.onUITouch(0, 1, KyVector2(372.0f / 1620.0f, 830.0f / 1080.0f));
    EXPECT_EQ(s.getDriverIndex(), 3);
    strip.onUITick(0.1f);
    // The target is 372 - 24 = 348, so the cursor goes from 204 to 276 and then to 312. The step
    // of 0.1 s plays no part in it.
    EXPECT_FLOAT_EQ(strip.getCursorRect().x, 204.0f + (348.0f - 204.0f) * 0.5f) << "half the gap each tick";
    strip.onUITick(0.1f);
    EXPECT_FLOAT_EQ(strip.getCursorRect().x, 276.0f + (348.0f - 276.0f) * 0.5f);
    strip.onUITouch(0, 1, KyVector2(700.0f / 1620.0f, 830.0f / 1080.0f));
    EXPECT_EQ(s.getDriverIndex(), 3) << "a lift outside every item";
    // The point lies on item 0, so the index would change if the second finger were heard.
    strip.onUITouch(1, 1, KyVector2(228.0f / 1620.0f, 830.0f / 1080.0f));
    EXPECT_EQ(s.getDriverIndex(), 3) << "only touch 0 counts";
}

TEST_F(SelectorTest, TheCareerOpensOnAnUnlockedBoatAndAnEventsRequiredDriver) {
    // "DriverProtege" is a story role and not a driver's name. It is resolved against the player's
    // own driver below.
    util->setSheet("Events", parse(R"([["Event", "ReqDriver"], ["Story1", "DriverProtege"], ["Open", ""]])"));
    // BoatC is now the only owned boat, and the profile is loaded again so that it follows the new
    // database.
    util->setDatabase("BoatDB", parse(R"({"BoatA": {}, "BoatB": {}, "BoatC": {"Owned Career": true}})"));
    game->loadProfile();
    game->findBoat("BoatA");  // the profile may name a boat it no longer owns
    // Set before the selector is built, so that its required driver is known from the start.
    KyGameConfig::current().eventName = "Story1";
    {
        KyCareerBoatSelectorEntity s;
        s.postLoad();
        EXPECT_EQ(s.getBoatName(), "BoatC") << "the first unlocked boat";
        EXPECT_EQ(s.getDriverName(), "DriverFemale") << "the protege of a male player";
        // DriverMale is owned, but the event asks for the protege, so he is locked all the same.
        EXPECT_TRUE(s.isDriverLocked("DriverMale"));
        EXPECT_FALSE(s.isDriverLocked("DriverFemale"));
        EXPECT_TRUE(s.isDriverLocked("Rookie"));
        EXPECT_FALSE(fireBool(s, "AreStatsCapped"));
        // The cap is read when the plug is asked, so a change after postLoad counts. BoatC's
        // lowest level is 3.
        KyGameConfig::current().statLevelCap = 2;
        EXPECT_TRUE(fireBool(s, "AreStatsCapped")) << "BoatC's level 3 is above 2";
        // Until now the choice was the selector's own; accepting it hands boat and driver to the
        // game.
        s.getScript()->fire("Accept");
        EXPECT_EQ(game->getCurrentDriverName(), "DriverFemale");
        EXPECT_EQ(game->getCurrentBoatName(), "BoatC");
    }
    KyGameConfig::current().eventName = "Open";
    KyCareerBoatSelectorEntity open;
    EXPECT_FALSE(open.isDriverLocked("DriverMale")) << "an empty cell locks nothing more";
}

TEST_F(SelectorTest, QuickRaceSkinsStatsMemoryAndConfig) {
    KyGameConfig::current().difficulty = 1;
    BroadcastLog log;
    auto s = std::make_unique<KyQuickRaceBoatSelectorEntity>();
    KyBoatSelectorThumbListEntity skinStrip;
    s->getScript()->getRef("SkinThumbList")->connectTo(skinStrip.getScript());
    s->postLoad();
    // Whole-number division: 10 / 3 = 3 levels per difficulty, times 2 for difficulty 1, less 1,
    // gives a cap of 5.
    EXPECT_EQ(s->getStatCap(), 10 / 3 * 2 - 1);
    // The 9 is the 10 stat levels less 1. It replaces the boat's own highest level, 6, which the
    // other selectors send.
    EXPECT_EQ(log.boats.front(), "BoatA 9 5 5 5 5") << "every stat at the cap, the maximum levels - 1";
    ASSERT_EQ(s->getSkins("BoatA").size(), 3u) << "the boat's own and two quick-race skins";
    EXPECT_EQ(s->getSkins("BoatA")[0].decal, "Star");
    EXPECT_EQ(s->getSkins("BoatB")[1].decal, "Flame");
    // The undefined skin keeps its place with an empty decal, so the indices match the list of
    // names.
    EXPECT_EQ(s->getSkins("BoatB")[2].decal, "") << "a skin missing from the sheet";
    // Starts at 1, because skin 0 is the boat's own. For the others just the range is fixed, so
    // later checks read the number from getSkins.
    for (const char* boat : {"BoatA", "BoatB", "BoatC"})
        for (size_t i = 1; i < 3; ++i) {
            EXPECT_GE(s->getSkins(boat)[i].number, 20);
            EXPECT_LE(s->getSkins(boat)[i].number, 99);
        }
    EXPECT_FALSE(s->isBoatLocked("BoatB")) << "owned for the quick race";
    EXPECT_TRUE(s->isDriverLocked("Rookie"));
    EXPECT_EQ(s->getItemCount(&skinStrip), 3);

    // Skins change as soon as the plug fires, unlike boats, which wait for the tick.
    s->getScript()->fire("SelectPrevSkin");
    EXPECT_EQ(s->getSkinIndex(), 2) << "at once, wrapping";
    s->getScript()->fire("SelectNextSkin");
    EXPECT_EQ(s->getSkinIndex(), 0) << "the last wraps to the boat's own";
    // Calls the selector the way the strip does after a tap.
    s->onItemSelected(&skinStrip, 1);
    s->getScript()->fire("SelectNextBoat");
    tick(*s);
    EXPECT_EQ(s->getSkinIndex(), 1) << "kept across boats";
    EXPECT_EQ(log.skins.back(), "Flame " + std::to_string(s->getSkins("BoatB")[1].number) + " Yellow Orange Red");
    s->getScript()->fire("Accept");
    // The cast keeps this to const access, so that looking an entry up cannot change the stored
    // configuration.
    const KyJsonContainer& config = static_cast<const KyJsonContainer&>(storage->getGameData())["QuickRaceConfig"];
    // Five members are checked by name below; the count catches one that is added or lost.
    EXPECT_EQ(config.numMembers(), 7);
    EXPECT_EQ(config["BoatName"].asString(), "BoatB");
    EXPECT_EQ(config["DriverName"].asString(), "DriverMale");
    EXPECT_EQ(config["DecalName"].asString(), "Flame");
    EXPECT_EQ(config["DecalNumber"].asInt(), s->getSkins("BoatB")[1].number);
    EXPECT_EQ(config["Color3"].asString(), "Red");

    s->preRelease();
    // The first selector is gone before the second is built, so the boat and skin found there have
    // to come from state that outlives a visit.
    s.reset();
    KyQuickRaceBoatSelectorEntity again;
    again.postLoad();
    EXPECT_EQ(again.getBoatName(), "BoatB") << "a second visit shows the last boat";
    EXPECT_EQ(again.getSkinIndex(), 1) << "and the last skin";
    again.getScript()->fire("SelectNextSkin");
    // The step had moved on to skin 2; the entry skin of this visit is 1, not the boat's own 0.
    again.getScript()->fire("Revert");
    EXPECT_EQ(again.getSkinIndex(), 1) << "Revert restores the entry skin";
}

TEST_F(SelectorTest, TheDecalAndNumberSelectorStoresWhatTheGridsSet) {
    KyDecalAndNumberBoatSelectorEntity s;
    s.postLoad();
    // BoatA's default skin is "Home", whose row names the decal "Star".
    EXPECT_EQ(s.getDecalName(), "Star") << "the current boat's";
    KyParams number;
    number.addInt(7);
    managers.em->broadcast("SetDecalNumber", number);
    KyParams decal;
    decal.addString("Flame");
    managers.em->broadcast("SetDecalImage", decal);
    // The broadcasts set the selector's values; the tick carries them to the preview boat.
    tick(s);
    EXPECT_EQ(s.getDisplayConfig().racingNumber, 7) << "the preview wears it";
    s.getScript()->fire("Accept");
    EXPECT_EQ(game->findBoat("BoatA")->decalNumber, 7);
    EXPECT_EQ(game->findBoat("BoatA")->decalName, "Flame");
    // Sent without a value, and it overwrites the 7 instead of leaving it.
    managers.em->broadcast("SetDecalNumber", KyParams());
    EXPECT_EQ(s.getDecalNumber(), 0) << "no number reads 0";
}

TEST_F(SelectorTest, ThePaintPreviewWearsTheColoursBeingPicked) {
    BroadcastLog log;
    KyPaintBoatSelectorEntity s;
    s.postLoad();
    // paintColorNames hands out the utility's own list, so writing to it stands in for the player
    // picking colours.
    util->paintColorNames() = {"Yellow", "Orange", "Red"};
    tick(s);
    // The decal and number remain those of the current boat, and the three colours come from the
    // picker.
    EXPECT_EQ(log.skins.back(), "Star " + std::to_string(game->findBoat("BoatA")->decalNumber) + " Yellow Orange Red");
    const size_t shown = log.skins.size();
    tick(s);
    EXPECT_EQ(log.skins.size(), shown) << "an unchanged skin is not broadcast again";
    // One changed colour out of three is enough for a new broadcast, and for exactly one.
    util->paintColorNames()[2] = "White";
    tick(s);
    EXPECT_EQ(log.skins.size(), shown + 1);
    EXPECT_EQ(s.getDisplayConfig().colors[2], "White");
}

// The speed rises over r, holds at A / (L - r), and falls over the last r. Here that is 6 / 1.5 =
// 4.
TEST(StuntSelectorMath, RampsReachTheAngleAndTheClipBlendsInAndOut) {
    const float A = 6.0f, L = 2.0f, r = 0.5f;
    EXPECT_FLOAT_EQ(KyStuntBoatSelectorEntity::rampedAngle(A, 0.0f, L, r), 0.0f);
    // Within the ramp the angle grows with the square of the time: 6 * 0.0625 / 1.5 = 0.25.
    EXPECT_FLOAT_EQ(KyStuntBoatSelectorEntity::rampedAngle(A, 0.25f, L, r), A * 0.0625f / (2.0f * 0.5f * 1.5f));
    // The finished ramp gives 6 * 0.5 / 3 = 1 and the steady part 6 * 0.5 / 1.5 = 2. Together that
    // is 3, half the angle at half the time.
    EXPECT_FLOAT_EQ(KyStuntBoatSelectorEntity::rampedAngle(A, 1.0f, L, r), A * 0.5f / 3.0f + A * 0.5f / 1.5f);
    EXPECT_NEAR(KyStuntBoatSelectorEntity::rampedAngle(A, 1.9999f, L, r), A, 1e-3f);
    EXPECT_FLOAT_EQ(KyStuntBoatSelectorEntity::rampedAngle(A, 2.0f, L, r), 0.0f) << "from L on";
    EXPECT_FLOAT_EQ(KyStuntBoatSelectorEntity::rampedAngle(A, 1.0f, L, 0.0f), 0.0f) << "no ramp, no turn";
    // In 0.4 s, out 0.5 s, length 2.
    const struct {
        // At 0.2 s the clip is halfway in, 0.2 / 0.4; at 1.75 s it is halfway out, 0.25 / 0.5.
        float t, weight;
    } cases[] = {{0.0f, 0.0f}, {0.2f, 0.5f}, {1.0f, 1.0f}, {1.75f, 0.5f}, {2.0f, 0.0f}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(KyStuntBoatSelectorEntity::stuntWeight(c.t, 2.0f, 0.4f, 0.5f), c.weight) << "t " << c.t;
}

TEST_F(SelectorTest, StuntPlaysCycleVariantsAndARequestRestartsWithTheNext) {
    KyScopedComponent<KyStuntManager> stunts(std::in_place);
    // The first table lists the groups and the second the stunts in them. "Spins" has two variants
    // and "Empty" has none.
    stunts->load(parse(R"([["Name", "TimeFactor", "BlendInTime", "BlendOutTime"], ["Spins", 1.0, 0.1, 0.1],
        ["Empty", 1.0, 0.1, 0.1]])"),
                 parse(R"([["Name", "Group", "RotZ", "RotRamp"], ["SpinA", "Spins", 360, 0.2],
        ["SpinB", "Spins", 180, 0.2]])"));
    KyStuntBoatSelectorEntity s;
    // The plug carries no values: the type and name go into the stored "CurrentSkill" first, and
    // the selector reads them from there.
    const auto play = [&](const char* type, const char* name) {
        KyJsonContainer& skill = storage->getGameData()["CurrentSkill"];
        skill.makeObject();
        skill["Type"].putValue(type);
        skill["Name"].putValue(name);
        s.getScript()->fire("PlayStunt");
    };
    play("Stunt", "Spins");
    tick(s, 0.01f);
    EXPECT_TRUE(s.getStateMachine().isInState("Idle")) << "before post-load nothing plays";
    s.postLoad();
    std::vector<std::string> shown;
    // Three plays over two variants, so the third has to come round to SpinA again.
    for (int i = 0; i < 3; ++i) {
        play("Stunt", "Spins");
        tick(s, 0.01f);
        ASSERT_TRUE(s.getStateMachine().isInState("Stunt"));
        shown.push_back(s.getShownStunt()->name);
        // At most three ticks, so a stunt that never ends fails the check below instead of hanging
        // the test.
        for (int k = 0; k < 3 && !s.getStateMachine().isInState("Idle"); ++k) tick(s, 0.01f);
        EXPECT_TRUE(s.getStateMachine().isInState("Idle")) << "a stunt without a clip ends at once";
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"SpinA", "SpinB", "SpinA"}));
    EXPECT_EQ(s.getVariantCounter(), 3);
    play("Stunt", "Spins");
    // A step of 0 starts the preview without letting it end, so the second request meets it still
    // running.
    tick(s, 0.0f);
    play("Stunt", "Spins");
    tick(s, 0.0f);
    EXPECT_EQ(s.getShownStunt()->name, "SpinA") << "a request during a preview restarts with the next variant";
    // The counter goes up when a preview ends or is replaced, not when it starts. The fourth play
    // ran at 3 and showed SpinB; the restart raised it to 4, which is even and so SpinA.
    EXPECT_EQ(s.getVariantCounter(), 4);
    // Lets the running preview end, so that an Idle state in the loop below is due to the refused
    // request.
    for (int k = 0; k < 5; ++k) tick(s, 0.01f);
    // A group without stunts, a name that is in no table, and a known name under another type. The
    // first pair is spelled out because the list takes its element type from it.
    for (const auto& [type, name] : {std::pair{"Stunt", "Empty"}, {"Stunt", "Unknown"}, {"Ability", "Spins"}}) {
        play(type, name);
        tick(s, 0.01f);
        EXPECT_TRUE(s.getStateMachine().isInState("Idle")) << type << " " << name;
    }
    s.preRelease();
}
