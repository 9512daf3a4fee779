// The career's series carousel: the tier strip's boxes collapsed and with
// a tier opened, what centring a series leaves in the configuration (its
// cap and, for a series without stars, the boss flag), the series the
// carousel opens on ("SeriesOverride"), "SelectTier" and taps on the strip,
// and series or tiers the strip cannot show.
#include <gtest/gtest.h>

#include <string>

#include "KyFontMacros.h"
#include "KyFrameManagers.h"
#include "KyGameConfig.h"
#include "KyGameManager.h"
#include "KyGameUtil.h"
#include "KyHorizontalListEntity.h"
#include "KyParams.h"
#include "KyParseJson.h"
#include "KyPlugProbe.h"
#include "KyScopedComponent.h"
#include "KyScriptComponent.h"
#include "KySeriesOverviewEntity.h"
#include "KyStatsManager.h"
#include "KyStorageManager.h"
#include "KyUI.h"

namespace {
// Two tiers of 3 and 2 series (A0 A1 A2 | B0 B1) on a strip of spacing 5,
// tier boxes 20 x 20, series boxes 10 x 10, 40 high, whose left edge is the
// content's: the display rect is exactly as wide as the collapsed content.
struct SeriesOverviewTest : ::testing::Test {
    void SetUp() override {
        ui->setAuthoringSize(1620.0f, 1080.0f);
        macros.create()->init();
        KyGameConfig::current() = KyGameConfig();
        setSeries(R"([{"Name": "A0", "Tier": 0, "MaxStatLevel": 3}, {"Name": "A1", "Tier": 0},
            {"Name": "A2", "Tier": 0}, {"Name": "B0", "Tier": 1}, {"Name": "B1", "Tier": 1}])");
        set("Overview Display Rect", R"({"X": 0, "Y": 0, "W": 55, "H": 40})");
        set("Tier Item Spacing", "5");
        set("Tier Item Width", R"({"X": 20, "Y": 20})");
        set("Tier Sub-Item Width", R"({"X": 10, "Y": 10})");
        series.onLoadFinished();
    }
    void setSeries(const char* list, const char* tiers = R"([{}, {"Color": {"R": 10, "G": 20, "B": 30}}])") {
        util->setDatabase("SeriesDB", parse((std::string(R"({"Tiers": )") + tiers + R"(, "Series": )" + list + "}").c_str()));
    }
    void set(const char* name, const char* value) { series.findProperty(name)->setValue(parse(value), false); }
    static void expectBox(const KyRect& r, float x, float y, float w, float h, const char* what) {
        EXPECT_FLOAT_EQ(r.x, x) << what;
        EXPECT_FLOAT_EQ(r.y, y) << what;
        EXPECT_FLOAT_EQ(r.width, w) << what;
        EXPECT_FLOAT_EQ(r.height, h) << what;
    }
    void selectTier(int32_t t) {
        KyParams p;
        p.addInt(t);
        series.getScript()->fire("SelectTier", p);
    }
    // A release of touch `index` at strip point (x, y); the entity sits at
    // the origin with scale 1.
    void tap(float x, float y, int32_t index = 0) {
        series.onUITouch(index, 1, KyVector2(x / 1620.0f, y / 1080.0f));
    }

    KyFrameManagers managers;
    KyScopedComponent<KyUI> ui{std::in_place};
    KyScopedComponent<KyGameUtil> util{std::in_place};
    KyScopedComponent<KyFontMacros> macros;
    KySeriesOverviewEntity series;
};
}  // namespace

TEST_F(SeriesOverviewTest, CollapsedTiersAndAnOpenedTierLayOutTheirBoxes) {
    ASSERT_EQ(series.getItemCount(), 5);
    ASSERT_EQ(series.getTiers().size(), 2u);
    EXPECT_EQ(series.getTiers()[0].series, (std::vector<int32_t>{0, 1, 2}));
    expectBox(series.getTiers()[0].box, 5, 10, 20, 20, "first tier");
    expectBox(series.getTiers()[1].box, 30, 10, 20, 20, "second tier");
    EXPECT_FLOAT_EQ(series.getContentWidth(), 55);
    EXPECT_EQ(series.getSelectedSeries(), -1);
    EXPECT_EQ(series.getTiers()[1].color, (KyColor{10, 20, 30, 255})) << "alpha opaque when absent";
    EXPECT_EQ(series.getTiers()[0].color, (KyColor{255, 255, 255, 255})) << "white without a colour";

    series.onItemSelected(4);
    EXPECT_FALSE(series.getTiers()[0].expanded);
    EXPECT_TRUE(series.getTiers()[1].expanded);
    EXPECT_EQ(series.getSelectedTier(), 1);
    expectBox(series.getTiers()[0].box, 5, 10, 20, 20, "first tier, still collapsed");
    expectBox(series.getSeries()[3].box, 30, 15, 10, 10, "B0");
    expectBox(series.getSeries()[4].box, 45, 15, 10, 10, "B1");
    EXPECT_FLOAT_EQ(series.getContentWidth(), 60);
    // The strip box is centred on the display rect at the content's width
    // (or the minimum when wider).
    expectBox(series.getStripBox(), -2.5f, 0, 60, 40, "strip box");
    set("Minimum Display Rect Width", "100");
    series.layoutTiers();
    expectBox(series.getStripBox(), -22.5f, 0, 100, 40, "strip box at its minimum width");
}

TEST_F(SeriesOverviewTest, CentringASeriesConfiguresItAndPublishesItsNameAndStars) {
    KyScopedComponent<KyStorageManager> storage{std::in_place};
    KyScopedComponent<KyStatsManager> stats{std::in_place};
    util->setDatabase("ConstantDB", parse(R"({"Game": {"CareerDifficulties": [
        {"StatsCappingEnabled": true}, {"StatsCappingEnabled": true}, {"StatsCappingEnabled": false}]}})"));
    // A0 has two counted events, A1 only a boss, which gives no stars.
    util->setSheet("Events", parse(R"([["Series", "Event", "Type", "EXP", "Boss"],
        ["A0", "E1", "Race", 100, 0], ["A0", "E2", "Race", 100, 0], ["A1", "Boss", "Race", 100, 1]])"));
    storage->getUserData()["Stats"]["Events"]["E1"]["Place"].putValue(2);
    KyScopedComponent<KyGameManager> game;
    game.create();
    ASSERT_TRUE(game->init());
    game->setCareerDifficulty(0);
    series.buildItems();

    KyGameConfig& config = KyGameConfig::current();
    series.onItemSelected(0);
    EXPECT_EQ(config.seriesName, "A0");
    EXPECT_EQ(config.statLevelCap, 3);
    EXPECT_FALSE(config.bossBattle);
    EXPECT_EQ(macros->getMacro("SELECTED_SERIES"), "A0");
    EXPECT_EQ(macros->getMacro("SELECTED_SERIES_DESC"), "A0_Desc");
    EXPECT_EQ(macros->getMacro("SELECTED_SERIES_STARS_EARNED"), "2");
    EXPECT_EQ(macros->getMacro("SELECTED_SERIES_STARS_MAX"), "6");

    series.onItemSelected(1);
    EXPECT_TRUE(config.bossBattle) << "a series without stars is a boss battle";
    EXPECT_EQ(config.statLevelCap, 0) << "capping on, no MaxStatLevel";

    game->setCareerDifficulty(2);  // no capping at the hardest
    series.buildItems();
    series.onItemSelected(0);
    EXPECT_EQ(config.statLevelCap, KyGameConfig::kNoStatLevelCap);
}

TEST_F(SeriesOverviewTest, TheCarouselOpensOnTheFirstSeriesWithAnEventToRace) {
    KyScopedComponent<KyStorageManager> storage{std::in_place};
    KyScopedComponent<KyStatsManager> stats{std::in_place};
    // A0 is done, A1 is a bonus series, A2 is the first with an event left.
    setSeries(R"([{"Name": "A0", "Tier": 0}, {"Name": "A1", "Tier": 0, "Bonus": true}, {"Name": "A2", "Tier": 0}])");
    util->setSheet("Events", parse(R"([["Series", "Event"], ["A0", "E1"], ["A1", "X1"], ["A2", "E2"], ["A2", "E3"]])"));
    KyJsonContainer& user = storage->getUserData();
    KyJsonContainer& data = storage->getGameData();
    user["Stats"]["Events"]["E1"]["Place"].putValue(1);

    data["SeriesOverride"].putValue(2);
    series.setInitialItemIndex(-1);
    series.buildItems();
    EXPECT_EQ(series.getInitialItemIndex(), -1) << "already moved there once";

    data["SeriesOverride"].putValue(0);
    series.buildItems();
    EXPECT_EQ(series.getInitialItemIndex(), 2);
    int held = -1;
    ASSERT_TRUE(data["SeriesOverride"].getValue(held));
    EXPECT_EQ(held, 2);

    // Every event placed: nothing pending, nothing written.
    user["Stats"]["Events"]["E2"]["Place"].putValue(3);
    user["Stats"]["Events"]["E3"]["Place"].putValue(3);
    data.removeMember("SeriesOverride");
    series.setInitialItemIndex(-1);
    series.buildItems();
    EXPECT_EQ(series.getInitialItemIndex(), -1);
    EXPECT_FALSE(static_cast<const KyJsonContainer&>(data).hasMember("SeriesOverride"));
}

TEST_F(SeriesOverviewTest, SelectTierAndTapsMoveTheListAlongTheStrip) {
    KyHorizontalListEntity list;
    list.findProperty("List Display Rect")->setValue(parse(R"({"X": 0, "Y": 300, "W": 1620, "H": 400})"), false);
    list.getScript()->getRef("Overview")->connectTo(series.getScript());
    list.postLoad();
    ASSERT_EQ(series.getList(), &list);
    ASSERT_EQ(series.getSelectedSeries(), 0) << "the list centres its first item";

    selectTier(1);
    EXPECT_EQ(list.getCurrentIndex(), 3) << "the tier's first series";
    EXPECT_EQ(series.getSelectedTier(), 1);
    EXPECT_EQ(KyGameConfig::current().seriesName, "B0");
    for (int32_t ignored : {-1, 2, 9}) {
        selectTier(ignored);
        EXPECT_EQ(list.getCurrentIndex(), 3) << ignored;
        EXPECT_EQ(series.getSelectedTier(), 1) << ignored;
    }

    // Tier 0 is collapsed at 2.5..22.5 x 10..30, B0 and B1 open at 27.5 and
    // 42.5 (10 x 10 from y 15): the content, 60 wide, is centred on the
    // 55-wide display rect.
    tap(15, 20, 1);
    EXPECT_EQ(list.getCurrentIndex(), 3) << "a second finger does nothing";
    series.onUITouch(0, 0, KyVector2(15 / 1620.0f, 20 / 1080.0f));
    EXPECT_EQ(list.getCurrentIndex(), 3) << "only a release acts";
    tap(25, 20);
    EXPECT_EQ(list.getCurrentIndex(), 3) << "between the boxes";
    tap(50, 20);
    EXPECT_EQ(list.getCurrentIndex(), 4) << "on B1's box";
    EXPECT_EQ(series.getSelectedSeries(), 4);
    EXPECT_EQ(KyGameConfig::current().seriesName, "B1");
    tap(20, 28);
    EXPECT_EQ(list.getCurrentIndex(), 0) << "on the first tier: its first series";
    EXPECT_TRUE(series.getTiers()[0].expanded);
    EXPECT_FALSE(series.getTiers()[1].expanded);
    list.preRelease();
}

TEST_F(SeriesOverviewTest, ASeriesOutsideTheTiersKeepsItsItemAndATierWithoutSeriesIsPassedOver) {
    // Tier 1 has no series, and C names a tier that is not there.
    setSeries(R"([{"Name": "A0", "Tier": 0}, {"Name": "C", "Tier": 7}, {"Name": "D", "Tier": -1},
        {"Name": "A1", "Tier": 0}, {"Name": "E", "Tier": 2}])", R"([{}, {}, {}])");
    series.buildItems();
    ASSERT_EQ(series.getItemCount(), 5) << "every series keeps its carousel item";
    EXPECT_EQ(series.getTiers()[0].series, (std::vector<int32_t>{0, 3}));
    EXPECT_TRUE(series.getTiers()[1].series.empty());
    EXPECT_EQ(series.getTiers()[2].series, (std::vector<int32_t>{4}));
    expectBox(series.getTiers()[2].box, 30, 10, 20, 20, "the empty tier takes no room");
    EXPECT_FLOAT_EQ(series.getContentWidth(), 55);

    series.onItemSelected(3);
    series.onItemSelected(1);
    EXPECT_EQ(KyGameConfig::current().seriesName, "C") << "the centred series, not the one before";
    EXPECT_EQ(series.getSelectedTier(), -1);
    EXPECT_FALSE(series.getTiers()[0].expanded);
    EXPECT_FLOAT_EQ(series.getContentWidth(), 55) << "all tiers collapsed";

    selectTier(1);
    EXPECT_EQ(series.getSelectedSeries(), 1) << "a tier without series is ignored";
    EXPECT_EQ(series.getSelectedTier(), -1);
    selectTier(2);
    EXPECT_EQ(series.getSelectedSeries(), 4);
    EXPECT_TRUE(series.getTiers()[2].expanded);

    KyPlugProbe probe;
    probe.listen(series.getScript(), "ItemChosen", "Chosen");
    probe.listen(series.getScript(), "ItemLocked", "Locked");
    series.onItemChosen(1);
    series.onItemLocked(0);
    EXPECT_EQ(probe.count("Chosen"), 1);
    EXPECT_EQ(probe.count("Locked"), 1);
}
