// The split-screen set-up panels: the player from the enclosing viewport
// container and the pad from the assignment, the owned boat and driver
// lists and the stored choice, free skins among four players and in teams,
// the state machine walked by the player's own pad (and not by another's),
// empty lists, the turntable's range, what is stored while choosing and on
// release, and the preview's viewport numbers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "KyFrameManagers.h"
#include "KyGameConfig.h"
#include "KyGameManager.h"
#include "KyGameUtil.h"
#include "KyGfxSort.h"
#include "KyGfxSortKey.h"
#include "KyGfxUtil.h"
#include "KyJsonContainer.h"
#include "KyNullGfx.h"
#include "KyParseJson.h"
#include "KyPlugProbe.h"
#include "KyScopedComponent.h"
#include "KyScriptComponent.h"
#include "KySplitScreenConfigEntity.h"
#include "KyStorageManager.h"
#include "KyUI.h"
#include "KyViewportContainerEntity.h"

namespace {
// The button numbers given to onUIGamePad. Left and right step through the current list; Select
// moves a state forward and Back a state backward, apart from the Leave state, which Select ends.
constexpr int32_t kCfgLeft = 2, kCfgRight = 3, kCfgSelect = 4, kCfgBack = 5;

// Boats: A owned by the profile, B open for quick races, C neither;
// drivers likewise. Five quick-race skins, two per team.
struct SplitConfigTest : ::testing::Test {
    // The databases are set before the game manager is created and the profile loaded. The shared
    // game config is reset here and again in TearDown, because tests change its pads and team flag
    // and would otherwise pass them on to the next test.
    void SetUp() override {
        ui->setAuthoringSize(1620.0f, 1080.0f);
        KyGameConfig::current() = KyGameConfig();
        // QuickRaceSkins has four names, exactly enough for four players, so with a full screen no
        // skin is left over. Each team list has two.
        util->setDatabase("ConstantDB", parse(R"({"Names": {"Boats": ["BoatA", "BoatB", "BoatC"],
            "Drivers": ["DriverM", "DriverF", "Rookie"],
            "QuickRaceSkins": ["Sun", "Sea", "Moss", "Ash"],
            "Team1Skins": ["Red1", "Red2"], "Team2Skins": ["Blue1", "Blue2"]},
            "FrontEnd": {"CameraNearDist": 0.1, "CameraFarDist": 1000},
            "Leveling": [{"Experience": 0}, {"Experience": 100}]})"));
        // Either ownership flag is enough for an entry to be offered. BoatC and Rookie have
        // neither, so they are left out of the panels' lists.
        util->setDatabase("BoatDB", parse(R"({"BoatA": {"Owned Career": true}, "BoatB": {"Owned QuickRace": true},
            "BoatC": {}})"));
        util->setDatabase("DriverDB", parse(R"({"DriverM": {"Owned Career": true},
            "DriverF": {"Owned QuickRace": true}, "Rookie": {}})"));
        util->setSheet("Skins", parse(R"([["Name", "Decal", "Color1", "Color2", "Color3"],
            ["Sun", "Flame", "Yellow", "Orange", "Red"], ["Sea", "Wave", "Blue", "White", "Blue"]])"));
        game.create();
        game->loadProfile();
    }
    // Runs while the fixture's components still exist. The containers alone are released by hand,
    // as the panels were handed to them through addChild.
    void TearDown() override {
        for (KyViewportContainerEntity* c : containers) c->removeRef();
        KyGameConfig::current() = KyGameConfig();
    }
    // A panel inside a viewport container of `player`, not yet loaded.
    KySplitScreenConfigEntity& panel(int32_t player) {
        // The panel is returned unloaded so that a test can first set pads, properties and
        // listeners and then call postLoad. The reference is good until TearDown.
        auto* container = new KyViewportContainerEntity();
        container->viewport = player;
        auto* p = new KySplitScreenConfigEntity();
        container->addChild(p);
        containers.push_back(container);
        return *p;
    }
    // An array indexed by player. The panels write their choices here and also find the other
    // players' skins in it.
    KyJsonContainer& stored() { return storage->getGameData()["SplitScreenConfig"]; }
    static void press(KySplitScreenConfigEntity& p, int32_t button, int32_t pad) {
        p.onUIGamePad(button, true, pad);
        p.onUIGamePad(button, false, pad);
    }
    // A press of the panel's own pad, then a frame.
    static void step(KySplitScreenConfigEntity& p, int32_t button) {
        // The frame after the press has a length of 0, so the turntable doesn't move while a test
        // walks through the states.
        press(p, button, p.getPadIndex());
        p.onUITick(0.0f);
    }

    KyFrameManagers managers;
    KyScopedComponent<KyUI> ui{std::in_place};
    KyScopedComponent<KyStorageManager> storage{std::in_place};
    KyScopedComponent<KyGameUtil> util{std::in_place};
    KyScopedComponent<KyGameManager> game;
    std::vector<KyViewportContainerEntity*> containers;
};
}  // namespace

TEST_F(SplitConfigTest, ThePanelTakesItsPlayerFromTheContainerItsPadFromTheAssignmentAndOwnedEntries) {
    // The list is indexed by player: player 1 gets pad 5, and pad 3 belongs to player 0.
    KyGameConfig::current().splitScreenPads = {3, 5};
    KySplitScreenConfigEntity& second = panel(1);
    second.postLoad();
    EXPECT_EQ(second.getPlayerIndex(), 1);
    EXPECT_EQ(second.getPadIndex(), 5);
    // BoatA comes in through its career flag and BoatB through its quick-race flag, in the order
    // of the Names list.
    EXPECT_EQ(second.getBoats(), (std::vector<std::string>{"BoatA", "BoatB"}));
    EXPECT_EQ(second.getDrivers(), (std::vector<std::string>{"DriverM", "DriverF"}));
    EXPECT_EQ(second.getBoat(), "BoatA") << "nothing stored: the first boat";
    EXPECT_EQ(second.getDriver(), "DriverM");
    EXPECT_EQ(second.getDecalNumber(), 2) << "player + 1";
    // The decal number and the skin are stored as soon as the panel loads, which lets a panel
    // loaded later avoid this skin.
    EXPECT_EQ(stored()[1]["DecalNumber"].asInt(), 2);
    EXPECT_EQ(stored()[1]["Skin"].asString(), second.getSkin());

    // Player 4 has no entry in the two-pad list. The player number is kept and the pad falls back
    // to 0.
    KySplitScreenConfigEntity& outside = panel(4);
    outside.postLoad();
    EXPECT_EQ(outside.getPlayerIndex(), 4);
    EXPECT_EQ(outside.getPadIndex(), 0) << "a player past the pad list keeps pad 0";
    KySplitScreenConfigEntity loose;
    loose.postLoad();
    EXPECT_EQ(loose.getPlayerIndex(), 0) << "no container: player 0";
}

TEST_F(SplitConfigTest, AStoredBoatNoLongerOwnedIsReplacedByTheFirstAndAnOwnedOneIsKept) {
    KyGameConfig::current().splitScreenPads = {0, 1};
    // Both players hold Moss, and each has one entry that isn't owned: player 0 the boat, player 1
    // the driver. Just the unowned entry is replaced; the other one is kept.
    stored() = parse(R"([{"Boat": "BoatC", "Driver": "DriverF", "Skin": "Moss"},
                         {"Boat": "BoatB", "Driver": "Rookie", "Skin": "Moss"}])");
    KySplitScreenConfigEntity& first = panel(0);
    first.postLoad();
    EXPECT_EQ(first.getBoat(), "BoatA") << "BoatC is not owned";
    EXPECT_EQ(first.getDriver(), "DriverF");
    EXPECT_NE(first.getSkin(), "Moss") << "player 1 holds the stored Moss too: a free one";
    // The order of loading decides who keeps Moss. Player 0 loaded first, saw it in player 1's
    // entry and took another skin; by now that new skin is stored, so player 1 finds Moss free.
    KySplitScreenConfigEntity& second = panel(1);
    second.postLoad();
    EXPECT_EQ(second.getBoat(), "BoatB");
    EXPECT_EQ(second.getDriver(), "DriverM");
    EXPECT_EQ(second.getSkin(), "Moss") << "no one else holds it now: its stored skin is kept";
}

TEST_F(SplitConfigTest, FourPlayersGetFourSkinsAndNextSkipsTheOthersBackToItsOwn) {
    KyGameConfig::current().splitScreenPads = {0, 1, 2, 3};
    std::vector<KySplitScreenConfigEntity*> panels;
    std::set<std::string> skins;
    for (int32_t i = 0; i < 4; ++i) {
        panels.push_back(&panel(i));
        // Each panel stores its skin while loading, so the next one sees it as taken. Four players
        // on four skins leave none over.
        panels.back()->postLoad();
        skins.insert(panels.back()->getSkin());
    }
    EXPECT_EQ(skins, (std::set<std::string>{"Sun", "Sea", "Moss", "Ash"})) << "every player a skin of their own";
    KySplitScreenConfigEntity& p = *panels[2];
    // The first tick leaves Initial for SelectBoat; the two Selects then pass the boat and the
    // driver to reach the skin.
    p.onUITick(0.0f);
    step(p, kCfgSelect);
    step(p, kCfgSelect);
    ASSERT_EQ(p.getStateName(), "SelectSkin");
    const std::string own = p.getSkin();
    // The step skips the three skins held by the others and arrives back at its own, so the search
    // ends even with nothing free.
    step(p, kCfgRight);
    EXPECT_EQ(p.getSkin(), own) << "all three others are taken: round to its own";
    step(p, kCfgLeft);
    EXPECT_EQ(p.getSkin(), own);
    EXPECT_EQ(stored()[2]["Skin"].asString(), own);

    // Player 0 frees its skin by wearing one outside the list.
    const std::string freed = panels[0]->getSkin();
    // Writing to the stored entry is enough to free the skin, because a skin counts as taken by
    // what is stored there. Dusk isn't in the list, so it blocks none of the four.
    stored()[0]["Skin"].putValue("Dusk");
    step(p, kCfgRight);
    EXPECT_EQ(p.getSkin(), freed) << "the one free skin of its list";
}

TEST_F(SplitConfigTest, TeamPlayersChooseAmongTheirTeamsSkins) {
    KyGameConfig::current().splitScreenPads = {0, 1, 2};
    KyGameConfig::current().teamRace = true;
    // One team number per player: players 0 and 2 are in team 1 and share Team2Skins, player 1 is
    // in team 0 and uses Team1Skins. Two players on a list of two must take one skin each.
    storage->getGameData()["SplitScreenTeams"] = parse("[1, 0, 1]");
    std::vector<KySplitScreenConfigEntity*> panels;
    for (int32_t i = 0; i < 3; ++i) {
        panels.push_back(&panel(i));
        panels.back()->postLoad();
    }
    EXPECT_EQ(panels[0]->getSkins(), (std::vector<std::string>{"Blue1", "Blue2"})) << "team 1: Team2Skins";
    EXPECT_EQ(panels[1]->getSkins(), (std::vector<std::string>{"Red1", "Red2"})) << "team 0: Team1Skins";
    EXPECT_EQ(panels[2]->getSkins(), (std::vector<std::string>{"Blue1", "Blue2"}));
    EXPECT_NE(panels[0]->getSkin(), panels[2]->getSkin()) << "team mates wear different skins";
    for (KySplitScreenConfigEntity* p : panels) {
        const std::vector<std::string>& list = p->getSkins();
        EXPECT_NE(std::find(list.begin(), list.end(), p->getSkin()), list.end()) << p->getPlayerIndex();
    }
}

TEST_F(SplitConfigTest, TheStatesFollowSelectAndBackWithTheirOutputsAndTexts) {
    KyGameConfig::current().splitScreenPads = {2};
    KySplitScreenConfigEntity& p = panel(0);
    // One container is reused for both ids. They are set before postLoad, and each is the text of
    // its state, Ready or Leave.
    KyJsonContainer id;
    id.putValue("Split_Ready");
    p.findProperty("Ready String ID")->setValue(id, false);
    id.putValue("Split_Leave");
    p.findProperty("Leave String ID")->setValue(id, false);
    KyPlugProbe probe;
    // Each output is listened to under its own name, so the labels compared at the end are the
    // exact order of state begins and ends.
    for (const char* out : {"OnBoatBegin", "OnBoatEnd", "OnDriverBegin", "OnDriverEnd", "OnSkinBegin", "OnSkinEnd",
                            "OnReadyBegin", "OnReadyEnd", "OnLeaveBegin", "OnLeaveEnd"})
        probe.listen(p.getScript(), out, out);
    p.postLoad();
    EXPECT_EQ(p.getStateName(), "Initial");
    // postLoad alone stays in Initial; the first tick enters SelectBoat and fires OnBoatBegin.
    p.onUITick(0.0f);
    ASSERT_EQ(p.getStateName(), "SelectBoat") << "on the first tick";
    EXPECT_EQ(p.getStateText(), "BoatA") << "without a string table the id stands";

    // Back in the first choosing state leads to Leave. A second Back is ignored there, and Select
    // returns to the boat choice.
    step(p, kCfgBack);
    EXPECT_EQ(p.getStateName(), "Leave");
    EXPECT_EQ(p.getStateText(), "Split_Leave");
    step(p, kCfgBack);
    EXPECT_EQ(p.getStateName(), "Leave") << "only Select leaves it";
    step(p, kCfgSelect);
    EXPECT_EQ(p.getStateName(), "SelectBoat");

    // With two boats the walk is A to B, round to A, and left from A round to B. Each step is
    // written to the stored entry at once.
    step(p, kCfgRight);
    EXPECT_EQ(p.getBoat(), "BoatB");
    EXPECT_EQ(stored()[0]["Boat"].asString(), "BoatB") << "the boat is stored while choosing";
    step(p, kCfgRight);
    EXPECT_EQ(p.getBoat(), "BoatA") << "next wraps";
    step(p, kCfgLeft);
    EXPECT_EQ(p.getBoat(), "BoatB") << "previous wraps";
    step(p, kCfgSelect);
    EXPECT_EQ(p.getStateName(), "SelectDriver");
    // Left from DriverM, the first of two, wraps round to DriverF. Unlike the boat, this choice
    // stays in the panel until release.
    step(p, kCfgLeft);
    EXPECT_EQ(p.getDriver(), "DriverF");
    EXPECT_EQ(p.getStateText(), "DriverF");
    EXPECT_FALSE(stored()[0].hasMember("Driver")) << "the driver only at release";
    step(p, kCfgSelect);
    EXPECT_EQ(p.getStateName(), "SelectSkin");
    EXPECT_EQ(p.getStateText(), "");
    step(p, kCfgSelect);
    EXPECT_EQ(p.getStateName(), "Ready");
    EXPECT_EQ(p.getStateText(), "Split_Ready");
    step(p, kCfgSelect);
    EXPECT_EQ(p.getStateName(), "Ready") << "only Back leaves it";
    // From Ready, Back returns through the same states in reverse, and each one fires its begin
    // and end outputs again.
    step(p, kCfgBack);
    EXPECT_EQ(p.getStateName(), "SelectSkin");
    step(p, kCfgBack);
    EXPECT_EQ(p.getStateName(), "SelectDriver");

    // Release does two things checked below: it fires the end output of SelectDriver, the current
    // state, and it stores the driver.
    p.preRelease();
    // A state's end fires before the next one's begin. The Back ignored in Leave and the Select
    // ignored in Ready add nothing to the sequence.
    EXPECT_EQ(probe.labels(),
              (std::vector<std::string>{"OnBoatBegin", "OnBoatEnd", "OnLeaveBegin", "OnLeaveEnd", "OnBoatBegin",
                                        "OnBoatEnd", "OnDriverBegin", "OnDriverEnd", "OnSkinBegin", "OnSkinEnd",
                                        "OnReadyBegin", "OnReadyEnd", "OnSkinBegin", "OnSkinEnd", "OnDriverBegin",
                                        "OnDriverEnd"}))
        << "the release ends the current state";
    const KyJsonContainer& own = stored()[0];
    EXPECT_EQ(own["Boat"].asString(), "BoatB");
    EXPECT_EQ(own["Driver"].asString(), "DriverF");
    EXPECT_EQ(own["Skin"].asString(), p.getSkin());
    EXPECT_EQ(own["DecalNumber"].asInt(), 1);
}

TEST_F(SplitConfigTest, AnotherPlayersPadChangesNothing) {
    KyGameConfig::current().splitScreenPads = {0, 1};
    KySplitScreenConfigEntity& p = panel(1);
    p.postLoad();
    p.onUITick(0.0f);
    for (int32_t button : {kCfgRight, kCfgLeft, kCfgSelect, kCfgBack}) {
        // Pad 0 is assigned to player 0, while this panel is player 1 and listens to pad 1.
        press(p, button, 0);
        p.onUITick(0.0f);
    }
    EXPECT_EQ(p.getStateName(), "SelectBoat");
    EXPECT_EQ(p.getBoat(), "BoatA");
    step(p, kCfgSelect);
    EXPECT_EQ(p.getStateName(), "SelectDriver") << "its own pad does";
}

TEST_F(SplitConfigTest, EmptyListsIgnoreNextAndPreviousAndKeepTheStoredChoice) {
    // Replaces the lists from SetUp with empty ones before the panel loads, so there is nothing to
    // choose from or to fall back on.
    util->setDatabase("ConstantDB", parse(R"({"Names": {"Boats": [], "Drivers": [], "QuickRaceSkins": []}})"));
    KyGameConfig::current().splitScreenPads = {0};
    stored() = parse(R"([{"Boat": "Gone", "Skin": "Old"}])");
    KySplitScreenConfigEntity& p = panel(0);
    p.postLoad();
    EXPECT_EQ(p.getBoat(), "Gone") << "nothing to replace it with";
    EXPECT_EQ(p.getSkin(), "Old");
    p.onUITick(0.0f);
    // One round each for boat, driver and skin: Right and Left have nothing to step to, while
    // Select still moves on, so three rounds end in Ready. No driver was stored, so it stays
    // empty.
    for (int32_t state = 0; state < 3; ++state) {
        step(p, kCfgRight);
        step(p, kCfgLeft);
        step(p, kCfgSelect);
    }
    EXPECT_EQ(p.getStateName(), "Ready");
    EXPECT_EQ(p.getBoat(), "Gone");
    EXPECT_EQ(p.getDriver(), "");
    EXPECT_EQ(p.getSkin(), "Old");
}

TEST_F(SplitConfigTest, TheTurntableAngleStaysWithinMinusPiAndPi) {
    KySplitScreenConfigEntity& p = panel(0);
    p.postLoad();
    // The first two runs turn 0.75 degrees a frame, 1500 degrees in all, and cross the ends
    // several times in each direction. The third turns 7200 degrees, 20 full turns, in one frame,
    // so taking off a single turn wouldn't be enough. The last moves by half a turn, right to the
    // edge of the range.
    const struct {
        float rate, dt;
        int frames;
    } runs[] = {{45.0f, 1.0f / 60.0f, 2000}, {-45.0f, 1.0f / 60.0f, 2000}, {720.0f, 10.0f, 50}, {180.0f, 1.0f, 7}};
    for (const auto& r : runs) {
        KyJsonContainer rate;
        rate.putValue(r.rate);
        // The rate is changed on a loaded panel, and the angle carries over from one run to the
        // next.
        p.findProperty("Boat Rotation Rate")->setValue(rate, false);
        for (int i = 0; i < r.frames; ++i) {
            p.onUITick(r.dt);
            // The range is half open: minus pi may occur, but pi itself must come out as minus pi.
            ASSERT_GE(p.getAngle(), -3.14159265f) << r.rate << " frame " << i;
            ASSERT_LT(p.getAngle(), 3.14159265f) << r.rate << " frame " << i;
        }
    }
    // A fresh panel shows the default rate, as the first one's was overwritten. One second gives
    // 45 degrees, about 0.785 radians.
    KySplitScreenConfigEntity& q = panel(1);
    q.postLoad();
    q.onUITick(1.0f);
    EXPECT_NEAR(q.getAngle(), 45.0f * 0.017453292f, 1e-5f) << "45 degrees a second by default";
}

namespace {
// Notes each viewport rectangle that reaches the device and then passes it to the base, so the
// test can read them after the flush.
class SplitConfigViewportGfx : public KyNullGfx {
public:
    static SplitConfigViewportGfx* create() { return new SplitConfigViewportGfx(); }
    void setViewport(const KyRect& rect) override {
        rects.push_back(rect);
        KyNullGfx::setViewport(rect);
    }
    std::vector<KyRect> rects;
};
}  // namespace

TEST_F(SplitConfigTest, ThePreviewDrawsInViewportPlayerPlusOneAndRestoresInSeven) {
    KyScopedComponent<SplitConfigViewportGfx> gfx(std::in_place);
    ASSERT_TRUE(gfx->init(nullptr));
    KyScopedComponent<KyGfxSort> sort(std::in_place);
    ASSERT_TRUE(sort->init(false));
    KyScopedComponent<KyGfxUtil> gfxUtil(std::in_place);
    KyGameConfig::current().splitScreenPads = {0, 1, 2};
    KySplitScreenConfigEntity& p = panel(2);
    // The right upper quarter of the 1620 x 1080 authoring size. As fractions that is x 810 / 1620
    // = 0.5, y 0, width 0.5 and height 540 / 1080 = 0.5, which the device has to receive.
    p.findProperty("Rect")->setValue(parse(R"({"X": 810, "Y": 0, "W": 810, "H": 540})"), false);
    p.postLoad();
    p.onUITick(0.0f);
    // Player 2 wears number 3, which is also the viewport number its preview is drawn in.
    EXPECT_EQ(p.getDisplayConfig().racingNumber, 3);
    EXPECT_EQ(p.getDisplayConfig().boat, "BoatA");
    // 5 is neither the preview's 3 nor the restoring entry's 7, so a number left behind by the
    // drawing would show.
    sort->setViewport(5);
    p.onUIDraw();
    EXPECT_EQ(sort->getViewport(), 5) << "the viewport number is restored";
    std::vector<int> viewports;
    // The viewport number sits in a bit field of the sort key, so it is masked out and shifted
    // down.
    for (int i = 0; i < sort->getSubmitEntryCount(); ++i)
        viewports.push_back(int((sort->getSubmitKey(i) & KyGfxSortKey::kViewportMask) >> KyGfxSortKey::kViewportShift));
    ASSERT_GE(viewports.size(), 4u);
    EXPECT_EQ(viewports.back(), 7) << "the restore";
    // Everything before the last entry must be in viewport 3. An entry with another number would
    // be drawn in the wrong rectangle.
    for (size_t i = 0; i + 1 < viewports.size(); ++i) EXPECT_EQ(viewports[i], 3) << i;
    // The rectangles reach the device when the sorted entries are flushed, not during onUIDraw, so
    // they are checked after this.
    sort->submitFrame();
    sort->flush();
    // Two changes in total: the preview's quarter first, then the full width again for whatever is
    // drawn next.
    ASSERT_EQ(gfx->rects.size(), 2u);
    EXPECT_FLOAT_EQ(gfx->rects[0].x, 0.5f);
    EXPECT_FLOAT_EQ(gfx->rects[0].y, 0.0f);
    EXPECT_FLOAT_EQ(gfx->rects[0].width, 0.5f);
    EXPECT_FLOAT_EQ(gfx->rects[0].height, 0.5f);
    EXPECT_FLOAT_EQ(gfx->rects[1].width, 1.0f);
}
