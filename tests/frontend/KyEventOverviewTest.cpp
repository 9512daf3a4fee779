// The events carousel of a career series: which rows it lists, what an
// item shows (overlay, lock text, a championship's progress), the macros of
// a centred event (prizes, place labels, the championship's next track),
// the event it opens on ("EventOverride"), and choosing events and
// championships under way.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KyEventOverviewEntity.h"
#include "KyFontMacros.h"
#include "KyFrameManagers.h"
#include "KyGameConfig.h"
#include "KyGameManager.h"
#include "KyGameUtil.h"
#include "KyParseJson.h"
#include "KyPlugProbe.h"
#include "KyPopupManager.h"
#include "KyScopedComponent.h"
#include "KyScriptComponent.h"
#include "KyStatsManager.h"
#include "KyStorageManager.h"
#include "KyStringDB.h"
#include "KyUI.h"

namespace {
// The delimiter "rows" is needed because a cell below holds )" inside its text, which would end a
// plain raw string early. The last three columns are one criterion per place: places for A1,
// seconds for A2, points for B1. A2 mixes whole numbers with 100.0 so that both number forms are
// read.
const char* const kEventRows = R"rows([
    ["Series", "Event", "Type", "Track", "Laps", "Boss", "Opponents", "Prerequisite", "LockedString", "EXP",
     "Currency", "Criteria", "", ""],
    ["SeriesA", "A1", "Race", "Bay", 3, 0, "Opp1", "", "", 100, 1250, 1, 2, 3],
    ["SeriesA", "A2", "Slalom", "Bay", 1, 0, "", "PlaceInEvent(PrevEvent, 3)", "Event_Locked", 100, 200, 95, 100.0, 110],
    ["SeriesA", "Champ", "Multi", "", 0, 0, "", "", "", 100, 500],
    ["SeriesA", "Boss", "Race", "Bay", 2, 1, "Rival", "", "", 100, 400, 1],
    ["SeriesB", "B1", "Stunt", "Cove", 1, 0, "", "", "", 100, 300, 3000, 2000, 1000],
    ["SeriesB", "C1", "Race", "Cove", 2, 0, "", "", "", 100, 300],
    ["SeriesB", "C2", "Race", "Reef", 2, 0, "", "", "", 100, 300]])rows";

struct EventOverviewTest : ::testing::Test {
    void SetUp() override {
        ui->setAuthoringSize(1620.0f, 1080.0f);
        // The macros and the game manager are only built here, unlike the members made in place
        // with the fixture.
        macros.create()->init();
        // The configuration is shared by the whole process, so names left by an earlier test are
        // wiped first.
        KyGameConfig::current() = KyGameConfig();
        util->setSheet("Events", parse(kEventRows));
        // The money scale multiplies an event's currency by place: 1250 gives 1250, 0 and 500.
        // "Race" is the only type given an overlay, which leaves the slalom without one.
        util->setDatabase("ConstantDB", parse(R"({"Games": {"Race": {"UIOverlay": "UI/Overlays/Race"},
            "MoneyScale": [1, 0, 0.4], "ExpScale": [1, 0.6, 0.4]}})"));
        // The championship draws on both series and lists C1 twice, so its five entries can only
        // be told apart by position. Saved progress is the index of the next entry: 2 means B1.
        util->setDatabase("MultiEventDB", parse(R"({"Champ": {"Events": ["C2", "C1", "B1", "A1", "C1"]}})"));
        // "Event_Progress" is itself built from two macros, so they must hold the item's own
        // numbers when it is expanded. "Reef" reads "Reef Run" so that a translated track name
        // differs from its key.
        strings->applyDocument(parse(R"({"Strings": {"Event_Progress":
            "[[SELECTED_EVENT_MULTI_EVENT_PROGRESS]] of [[SELECTED_EVENT_MULTI_EVENT_COUNT]]",
            "Event_Locked": "Finish A1 first", "Reef": "Reef Run", "Cove": "Cove", "Bay": "Bay"}})"));
        game.create();
        // A fatal failure in SetUp keeps the test body from running on a half-built game.
        ASSERT_TRUE(game->init());
        game->setCareerDifficulty(1);
    }
    void build(const char* series = "") {
        // buildItems takes no argument; the series reaches it through the shared configuration,
        // which must therefore be set first.
        KyGameConfig::current().seriesName = series;
        overview.buildItems();
    }
    void progress(const char* champ, int done) {
        // The count goes straight into the saved user data, so a later getItem or selection sees
        // it without another build.
        storage->getUserData()["MultiEventData"][champ]["Progress"].putValue(done);
    }
    KyHorizontalListItemData item(int32_t i) const {
        // A fresh record for each call keeps one item's texts from showing up in the next.
        KyHorizontalListItemData d;
        overview.getItem(i, d);
        return d;
    }
    std::string macro(const char* name) const { return macros->getMacro(name); }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& e : overview.getEvents()) out.push_back(e.name);
        return out;
    }

    // Members are destroyed in reverse order, so the overview goes first, while the components it
    // works with still exist, and the managers go last.
    KyFrameManagers managers;
    KyScopedComponent<KyUI> ui{std::in_place};
    KyScopedComponent<KyStorageManager> storage{std::in_place};
    KyScopedComponent<KyGameUtil> util{std::in_place};
    KyScopedComponent<KyStatsManager> stats{std::in_place};
    KyScopedComponent<KyStringDB> strings{std::in_place};
    KyScopedComponent<KyFontMacros> macros;
    KyScopedComponent<KyGameManager> game;
    KyEventOverviewEntity overview;
};
}  // namespace

TEST_F(EventOverviewTest, WithoutASeriesTheEventsOfSeriesAAreListedWithTheirPicturesAndLocks) {
    build();
    // The list is checked fatally because the lines below index into it.
    ASSERT_EQ(names(), (std::vector<std::string>{"A1", "A2", "Champ", "Boss"}));
    const auto& e = overview.getEvents();
    EXPECT_EQ(e[0].image, "UI/SelectionIcons/Track_Bay");
    EXPECT_EQ(e[3].image, "UI/SelectionIcons/Track_Rival") << "a boss shows its opponent";
    // The row's track cell is empty; a championship gets "Multi" in its place, and its picture
    // follows from that.
    EXPECT_EQ(e[2].track, "Multi");
    EXPECT_EQ(e[2].image, "UI/SelectionIcons/Track_Multi");
    EXPECT_EQ(e[0].laps, 3);
    EXPECT_TRUE(e[3].boss);
    EXPECT_TRUE(e[1].locked) << "A1 has no place yet";

    const KyHorizontalListItemData race = item(0);
    EXPECT_EQ(race.overlayImageName, "UI/Overlays/Race");
    EXPECT_FALSE(race.locked);
    EXPECT_TRUE(race.lockedText.empty());
    EXPECT_EQ(race.description, "A1_Desc");
    const KyHorizontalListItemData slalom = item(1);
    EXPECT_TRUE(slalom.locked);
    EXPECT_EQ(slalom.lockedText, "Finish A1 first");
    EXPECT_TRUE(slalom.overlayImageName.empty()) << "no entry for the type";

    // Building again replaces the list instead of adding to it.
    build("SeriesB");
    EXPECT_EQ(names(), (std::vector<std::string>{"B1", "C1", "C2"}));
    // An unknown series gives an empty list; only an empty name falls back to SeriesA.
    build("SeriesZ");
    EXPECT_EQ(overview.getItemCount(), 0);
}

TEST_F(EventOverviewTest, AChampionshipUnderWayShowsItsProgressAndItsNextTrack) {
    build();
    const struct {
        int done;
        const char* status;
        const char* shownProgress;
        const char* track;
    } cases[] = {
        {2, "2 of 5", "2", "Cove"},   // next: B1
        {0, "", "0", "Reef Run"},     // not begun: its first event, C2
        {5, "", "0", "Reef Run"},     // all done: from the start again
        {4, "4 of 5", "4", "Cove"},   // next: C1
    };
    for (const auto& c : cases) {
        progress("Champ", c.done);
        // The status is read before the item is selected, so getItem has to supply the progress
        // numbers itself and not rely on macros left by the previous case.
        EXPECT_EQ(item(2).statusText, c.status) << c.done;
        overview.onItemSelected(2);
        EXPECT_EQ(macro("SELECTED_EVENT_MULTI_EVENT_COUNT"), "5") << c.done;
        EXPECT_EQ(macro("SELECTED_EVENT_MULTI_EVENT_PROGRESS"), c.shownProgress) << c.done;
        EXPECT_EQ(macro("SELECTED_TRACK"), c.track) << c.done;
    }
    EXPECT_TRUE(item(0).statusText.empty()) << "only championships have a status";
}

TEST_F(EventOverviewTest, CentringAnEventPublishesItsPrizesAndPlaceLabels) {
    build();
    overview.onItemSelected(0);
    EXPECT_EQ(macro("SELECTED_EVENT"), "@A1");
    EXPECT_EQ(macro("SELECTED_EVENT_LAPS"), "3");
    EXPECT_EQ(macro("SELECTED_TRACK"), "Bay");
    // 1250 x 1, and for third place 1250 x 0.4 = 500.
    EXPECT_EQ(macro("SELECTED_EVENT_PLACE_1_PRIZE"), "$1,250");
    EXPECT_EQ(macro("SELECTED_EVENT_PLACE_1_LABEL"), "@Place_1");
    EXPECT_EQ(macro("SELECTED_EVENT_PLACE_2_PRIZE"), "") << "a prize of 0 clears both";
    EXPECT_EQ(macro("SELECTED_EVENT_PLACE_2_LABEL"), "");
    EXPECT_EQ(macro("SELECTED_EVENT_PLACE_3_PRIZE"), "$500");
    EXPECT_EQ(macro("SELECTED_EVENT_PLACE_3_LABEL"), "@Place_3");
    // A1, A2 and Champ at three stars each make 9.
    EXPECT_EQ(macro("SELECTED_SERIES_STARS_MAX"), "9") << "three counted events, the boss not";
    EXPECT_EQ(KyGameConfig::current().eventName, "A1");
    EXPECT_FALSE(KyGameConfig::current().bossBattle);

    overview.onItemSelected(1);  // 95, 100.0 and 110 s at a slalom factor of 1
    EXPECT_EQ(macro("SELECTED_EVENT_PLACE_1_LABEL"), "1:35");
    EXPECT_EQ(macro("SELECTED_EVENT_PLACE_3_LABEL"), "1:50");
    // Called directly because second place pays 0, which clears the label macro and would hide how
    // 100.0 is formatted.
    EXPECT_EQ(KyEventOverviewEntity::placeLabel("Slalom", parse("100.0"), 2), "1:40");

    overview.onItemSelected(3);
    EXPECT_TRUE(KyGameConfig::current().bossBattle);
    // Scaled like other events, third place would get 400 x 0.4 = 160, so it is the boss rule that
    // empties this label.
    EXPECT_EQ(macro("SELECTED_EVENT_PLACE_3_LABEL"), "") << "a boss pays only the winner";

    build("SeriesB");
    // Index 0 now means B1, as the list was rebuilt for SeriesB; its best score comes from the
    // saved stats.
    storage->getUserData()["Stats"]["Events"]["B1"]["Score"].putValue(12345);
    overview.onItemSelected(0);
    EXPECT_EQ(macro("SELECTED_EVENT_PLACE_1_LABEL"), "3,000");
    EXPECT_EQ(macro("SELECTED_EVENT_BEST_SCORE"), "12,345");
}

TEST_F(EventOverviewTest, TheCarouselOpensOnTheFirstEventLeftToRace) {
    KyJsonContainer& data = storage->getGameData();
    // C2 already has a place but stands last, so it does not affect which event is found first.
    storage->getUserData()["Stats"]["Events"]["C2"]["Place"].putValue(4);
    build("SeriesB");
    EXPECT_EQ(overview.getInitialItemIndex(), -1) << "B1 is the first and 0 is held for an absent override";
    // With B1 won, C1 at index 1 is the first event left.
    storage->getUserData()["Stats"]["Events"]["B1"]["Place"].putValue(1);
    build("SeriesB");
    EXPECT_EQ(overview.getInitialItemIndex(), 1);
    int held = -1;
    ASSERT_TRUE(data["EventOverride"]["SeriesB"].getValue(held));
    EXPECT_EQ(held, 1);
    // The index is cleared while the stored override stays at 1. The next build finds the same
    // event again and leaves the index alone.
    overview.setInitialItemIndex(-1);
    build("SeriesB");
    EXPECT_EQ(overview.getInitialItemIndex(), -1) << "moved there once already";
}

TEST_F(EventOverviewTest, ChoosingAnEventSetsItUpAndAChampionshipStartedAgainLosesItsProgress) {
    build();
    KyPlugProbe probe;
    probe.listen(overview.getScript(), "ItemChosen", "Chosen");
    probe.listen(overview.getScript(), "ItemLocked", "Locked");
    // A leftover championship name must be cleared when a single event is chosen, or the race
    // would count as part of it.
    KyGameConfig::current().multiEventName = "Old";
    overview.onItemChosen(0);
    EXPECT_EQ(probe.count("Chosen"), 1);
    EXPECT_EQ(KyGameConfig::current().eventName, "A1");
    EXPECT_EQ(KyGameConfig::current().lapCount, 3);
    EXPECT_EQ(KyGameConfig::current().multiEventName, "");
    overview.onItemLocked(1);
    EXPECT_EQ(probe.count("Locked"), 1);

    // "OnB": the saved progress is gone by the time "ItemChosen" fires.
    progress("Champ", 2);
    bool progressKept = true;
    // The check runs inside the "ItemChosen" signal, since looking after the call could not show
    // whether the progress was removed before or after it. The const cast keeps the lookup from
    // changing the saved data.
    KyScriptInputPlug* in = probe.script->addInputPlug("Check", KyParamDecl(), [&](const KyParams&) {
        progressKept = static_cast<const KyJsonContainer&>(storage->getUserData())["MultiEventData"].hasMember("Champ");
        return KyRetVal::none();
    });
    overview.getScript()->getPlug("ItemChosen")->connect(in);
    // "OnB" is the answer that starts again and "OnA" the one that goes on; 2 is the index of
    // Champ in the list.
    overview.onMultiEventAnswer("OnB", 2);
    EXPECT_FALSE(progressKept);
    EXPECT_EQ(probe.count("Chosen"), 2);
    EXPECT_EQ(KyGameConfig::current().multiEventName, "Champ");
    EXPECT_EQ(KyGameUtil::instance()->getCurrentMultiEventName(), "Champ");

    // The restart above removed the progress, so it is put back before the other answer is tried.
    progress("Champ", 3);
    overview.onMultiEventAnswer("OnA", 2);
    EXPECT_TRUE(progressKept) << "going on keeps it";
    EXPECT_EQ(probe.count("Chosen"), 3);
}

TEST_F(EventOverviewTest, AChampionshipUnderWayWithoutAQuestionBoxGoesOn) {
    KyScopedComponent<KyPopupManager> popups{std::in_place};  // no "PopupDB": every request fails
    ASSERT_TRUE(popups->init());
    build();
    KyPlugProbe probe;
    probe.listen(overview.getScript(), "ItemChosen", "Chosen");
    progress("Champ", 2);
    overview.onItemChosen(2);
    EXPECT_EQ(probe.count("Chosen"), 1);
    // An id of 0 means no box is open: the failed request falls through to choosing the event.
    EXPECT_EQ(overview.getMessageBoxId(), 0);
    EXPECT_TRUE(static_cast<const KyJsonContainer&>(storage->getUserData())["MultiEventData"].hasMember("Champ"));
    EXPECT_EQ(KyGameConfig::current().multiEventName, "Champ");

    progress("Champ", 5);  // finished: no question
    overview.onItemChosen(2);
    EXPECT_EQ(probe.count("Chosen"), 2);
}
