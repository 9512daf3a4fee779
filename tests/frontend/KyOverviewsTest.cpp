// The carousels' overviews: which "Tracks" rows the challenge and quick
// race offer, what centring a track leaves in the game configuration, the
// championships' event counts, and the menu chain with hidden, looping and
// re-centred entries.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "KyChallengeOverviewEntity.h"
#include "KyChampOverviewEntity.h"
#include "KyFontMacros.h"
#include "KyFrameManagers.h"
#include "KyFrontEndGameMode.h"
#include "KyGameConfig.h"
#include "KyGameUtil.h"
#include "KyHorizontalListEntity.h"
#include "KyHorizontalListItemEntity.h"
#include "KyMenuOverviewEntity.h"
#include "KyParseJson.h"
#include "KyPlugProbe.h"
#include "KyQuickRaceOverviewEntity.h"
#include "KyScopedComponent.h"
#include "KyScriptComponent.h"
#include "KyStartActionGameUIAction.h"
#include "KyStorageManager.h"
#include "KyUI.h"

namespace {
// Gives each test fresh managers, UI, game utility and font macros. The game configuration is
// shared through current(), so SetUp puts it back to its defaults, or a track chosen in one test
// would still be set in the next.
struct OverviewsTest : ::testing::Test {
    void SetUp() override {
        ui->setAuthoringSize(1620.0f, 1080.0f);
        // The macros member is declared without std::in_place and stays empty until create() here;
        // the other components already exist when SetUp runs.
        macros.create()->init();
        KyGameConfig::current() = KyGameConfig();
        // A (challenge only), B (quick race only), C (both, 3.9 laps).
        util->setSheet("Tracks", parse(R"([["Track", "Laps", "Challenge", "Quick Race"],
            ["A", 2, 1, ""], ["B", 4, "", 1], ["C", 3.9, 1, 1]])"));
    }
    // Reads the items in index order, with a fresh record for each index, so a field that one item
    // leaves unset can't carry over from the item before.
    static std::vector<std::string> names(const KyOverviewEntity& o) {
        std::vector<std::string> out;
        for (int32_t i = 0; i < o.getItemCount(); ++i) {
            KyHorizontalListItemData d;
            o.getItem(i, d);
            out.push_back(d.name);
        }
        return out;
    }

    KyFrameManagers managers;
    KyScopedComponent<KyUI> ui{std::in_place};
    KyScopedComponent<KyGameUtil> util{std::in_place};
    KyScopedComponent<KyFontMacros> macros;
};

// A menu of `n` authored entries chained in order, shown by a list.
struct MenuFixture {
    // Needs n of at least 1, since items[0] is connected to the menu without a check. The list's
    // postLoad is left to the tests that work with the list itself.
    explicit MenuFixture(int n) {
        for (int i = 0; i < n; ++i) {
            items.push_back(std::make_unique<KyHorizontalListItemEntity>());
            // The value is parsed as JSON, so the name has to bring its own quotes.
            items.back()->findProperty("Name")->setValue(parse(("\"Entry" + std::to_string(i) + "\"").c_str()), false);
            items.back()->findProperty("Max Size")->setValue(parse(R"({"X": 400, "Y": 300})"), false);
            // A link needs both ends to exist, so linking starts with the second entry. For n = 3
            // this makes 0 -> 1 and 1 -> 2, and the last entry's NextItem stays unconnected, which
            // ends the chain.
            if (i > 0) link(i - 1, i);
        }
        menu.getScript()->getRef("FirstItem")->connectTo(items[0]->getScript());
        list.findProperty("List Display Rect")->setValue(parse(R"({"X": 0, "Y": 300, "W": 1620, "H": 400})"), false);
        list.getScript()->getRef("Overview")->connectTo(menu.getScript());
    }
    void link(int from, int to) {
        items[size_t(from)]->getScript()->getRef("NextItem")->connectTo(items[size_t(to)]->getScript());
    }
    KyHorizontalListItemEntity* entry(int i) { return items[size_t(i)].get(); }

    // Held by pointer, so the entries keep their addresses while the vector grows. Declared before
    // the menu and the list, which are therefore destroyed before the entries they refer to.
    std::vector<std::unique_ptr<KyHorizontalListItemEntity>> items;
    KyMenuOverviewEntity menu;
    KyHorizontalListEntity list;
};
}  // namespace

TEST_F(OverviewsTest, TheChallengeListsTheRowsWithAChallengeCellAndTheQuickRaceItsOwn) {
    KyChallengeOverviewEntity challenge;
    KyQuickRaceOverviewEntity quick;
    challenge.onLoadFinished();
    quick.onLoadFinished();
    // Both carousels keep the order of the sheet, and C is at index 1 in each of them. The later
    // tests rely on that index.
    EXPECT_EQ(names(challenge), (std::vector<std::string>{"A", "C"}));
    EXPECT_EQ(names(quick), (std::vector<std::string>{"B", "C"}));
    KyHorizontalListItemData d;
    // Index 1 of the quick race is C. The description and the picture name are built from the
    // track's id.
    quick.getItem(1, d);
    EXPECT_EQ(d.description, "C_Desc");
    EXPECT_EQ(d.imageName, "UI/SelectionIcons/Track_C");
    EXPECT_TRUE(d.enabled);
    EXPECT_FALSE(d.locked);

    // This sheet has no Challenge column at all, which must count as no track offered and not as
    // all of them. A new overview is loaded, because the earlier ones were filled from the old
    // sheet.
    util->setSheet("Tracks", parse(R"([["Track", "Laps"], ["A", 2]])"));
    KyChallengeOverviewEntity none;
    none.onLoadFinished();
    EXPECT_EQ(none.getItemCount(), 0) << "no column, no items";
}

TEST_F(OverviewsTest, CentringATrackSetsItsProjectLapsAndGameType) {
    KyChallengeOverviewEntity challenge;
    KyQuickRaceOverviewEntity quick;
    challenge.onLoadFinished();
    quick.onLoadFinished();
    KyGameConfig& config = KyGameConfig::current();

    // Centring alone writes the configuration and the macros; nothing has been picked yet. The
    // project is built from the id, so C gives Games/C_Race.
    challenge.onItemSelected(1);  // C
    EXPECT_EQ(config.projectAsset, "Games/C_Race");
    EXPECT_EQ(config.trackName, "C");
    EXPECT_EQ(config.lapCount, 3) << "3.9 laps are 3";
    EXPECT_EQ(config.gameType, "Challenge");
    EXPECT_TRUE(config.noCops);
    EXPECT_EQ(macros->getMacro("SELECTED_TRACK"), "C") << "the id itself without a string table";
    EXPECT_EQ(macros->getMacro("SELECTED_TRACK_DESC"), "C_Desc");

    // The flag is cleared by hand before one quick-race selection and set by hand before the next,
    // so together the two checks show that the quick race neither sets nor clears it.
    config.noCops = false;
    quick.onItemSelected(0);  // B
    EXPECT_EQ(config.projectAsset, "Games/B_Race");
    EXPECT_EQ(config.lapCount, 4);
    EXPECT_EQ(config.gameType, "Race");
    EXPECT_FALSE(config.noCops) << "the quick race leaves the flag alone";
    config.noCops = true;
    quick.onItemSelected(1);
    EXPECT_TRUE(config.noCops);

    // A JSON number is cut toward zero, so 3.9 gives 3 and -1.5 gives -1, not -2. Values of
    // another type give 0, even the text "3".
    const struct {
        const char* cell;
        int32_t laps;
    } cells[] = {{"3", 3}, {"3.9", 3}, {"-1.5", -1}, {"\"3\"", 0}, {"null", 0}, {"true", 0}};
    for (const auto& c : cells) EXPECT_EQ(KyTrackOverviewEntity::lapsOf(parse(c.cell)), c.laps) << c.cell;

    KyPlugProbe probe;
    probe.listen(quick.getScript(), "ItemChosen", "ItemChosen");
    quick.onItemChosen(0);
    EXPECT_EQ(probe.count("ItemChosen"), 1);
}

TEST_F(OverviewsTest, AChampionshipPublishesItsNameAndEventCount) {
    // The names list decides which championships become items, and ChampDB supplies their data.
    // "Missing" is named but has no data, and it still has to make an item.
    util->setDatabase("ConstantDB", parse(R"({"Names": {"Champs": ["Four", "Missing"]}})"));
    util->setDatabase("ChampDB", parse(R"({"Four": {"Events": [{}, {}, {}, {}], "Image": "UI/Champ4"}})"));
    KyChampOverviewEntity champs;
    champs.onLoadFinished();
    ASSERT_EQ(champs.getItemCount(), 2);
    KyHorizontalListItemData d;
    champs.getItem(0, d);
    EXPECT_EQ(d.imageName, "UI/Champ4");
    champs.onItemSelected(0);
    // The events are four empty objects, so the total comes from the length of the array and not
    // from anything inside it.
    EXPECT_EQ(macros->getMacro("CHAMP_TOTAL_EVENTS"), "4");
    EXPECT_EQ(macros->getMacro("CHAMP_NAME"), "Four");
    EXPECT_EQ(KyGameConfig::current().champName, "Four");
    // Moving here from "Four" also shows that the total is written anew each time: a leftover 4
    // would fail.
    champs.onItemSelected(1);
    EXPECT_EQ(macros->getMacro("CHAMP_TOTAL_EVENTS"), "0") << "an entry ChampDB lacks";
}

TEST_F(OverviewsTest, AChainOfFourWithTheSecondHiddenGivesThreeItems) {
    MenuFixture f(4);
    // The walk goes on through the hidden Entry1 to the entries behind it, so the items are
    // Entry0, Entry2 and Entry3 at indices 0 to 2.
    f.entry(1)->getScript()->fire("Hide");
    EXPECT_EQ(f.menu.getItemCount(), 3);
    KyHorizontalListItemData d;
    f.menu.getItem(1, d);
    EXPECT_EQ(d.name, "Entry2");
    EXPECT_EQ(d.itemEntity, f.entry(2));
    KyHorizontalListItemData untouched;
    untouched.name = "kept";
    f.menu.getItem(3, untouched);
    EXPECT_EQ(untouched.name, "kept") << "past the chain the record is left as it was";
}

TEST_F(OverviewsTest, AChainThatComesBackToAnEntryEndsThere) {
    MenuFixture f(3);
    // The walk has to stop at the first entry it meets again. Following the links blindly,
    // getItemCount would never return.
    f.link(2, 0);  // Entry2 -> Entry0 -> ...
    EXPECT_EQ(f.menu.getItemCount(), 3);
    f.link(2, 2);  // can't point at itself: the reference refuses its own entity
    f.link(1, 1);
    // Entry1 pointing at itself would have ended the chain after two entries, so the 3 shows that
    // its old link to Entry2 is still in place.
    EXPECT_EQ(f.menu.getItemCount(), 3);
}

TEST_F(OverviewsTest, HidingTheCentredEntryRecentresOnTheFirstAndOthersKeepIt) {
    MenuFixture f(4);
    f.list.postLoad();
    KyPlugProbe probe;
    // The probe listens to the entry's own script, so it counts how often Entry2 itself gets
    // centred: once by index here and once more by "SetDefault" at the end.
    probe.listen(f.entry(2)->getScript(), "ItemSelected", "Selected2");
    f.list.setSelectedIndex(2, true);
    EXPECT_EQ(probe.count("Selected2"), 1);
    // Entry3 lies behind the centred entry, so the index can stay 2 while the list shrinks from
    // four entries to three.
    f.entry(3)->getScript()->fire("Hide");
    EXPECT_EQ(f.list.getEntries().size(), 3u);
    EXPECT_EQ(f.list.getCurrentIndex(), 2) << "hiding another entry keeps the centred one";
    // This leaves Entry0 and Entry1, so index 2 no longer exists when the list looks for its
    // centred entry.
    f.entry(2)->getScript()->fire("Hide");
    EXPECT_EQ(f.list.getCurrentIndex(), 0) << "its name is gone: the first entry";
    EXPECT_EQ(f.list.getItemName(0), "Entry0");
    // Showing it again does not move the list; "SetDefault" centres at once.
    f.entry(2)->getScript()->fire("Show");
    EXPECT_EQ(f.list.getCurrentIndex(), 0);
    // Entry2 is at index 2 again, because Entry1 is shown before it and Entry3 is still hidden.
    f.entry(2)->getScript()->fire("SetDefault");
    EXPECT_EQ(f.list.getCurrentIndex(), 2);
    EXPECT_EQ(probe.count("Selected2"), 2);
    // No tick has run since "SetDefault", so a list that glides to its target would still be on
    // the way and the two values would differ.
    EXPECT_EQ(f.list.getScroll().x, f.list.getScrollTarget().x) << "with snap";
}

TEST_F(OverviewsTest, PickingAnEntryFiresItsOwnPlugsAndADisabledOneNothing) {
    MenuFixture f(3);
    f.list.postLoad();
    KyPlugProbe probe;
    probe.listen(f.entry(0)->getScript(), "ItemChosen", "Chosen0");
    probe.listen(f.entry(1)->getScript(), "ItemChosen", "Chosen1");
    // A disabled entry stays in the list, unlike a hidden one, so index 1 can still be centred
    // below and the pick alone is refused.
    f.entry(1)->getScript()->fire("Disable");
    ui->setFocus(&f.list);
    ui->commitFocus(0.0f);
    // Each press is followed by a tick before anything is checked, so the test holds whether the
    // pick happens in the press or in the tick.
    f.list.onUIGamePad(4, true);
    f.list.onUITick(0.02f);
    f.list.setSelectedIndex(1, true);
    f.list.onUIGamePad(4, true);
    f.list.onUITick(0.02f);
    // Comparing the whole list of labels rules out a pick of the disabled entry as well as a
    // second "Chosen0".
    EXPECT_EQ(probe.labels(), std::vector<std::string>{"Chosen0"});
    f.entry(1)->getScript()->fire("Enable");
    EXPECT_EQ(f.list.getCurrentIndex(), 1) << "enabling restores it without moving the list";
    f.list.onUIGamePad(4, true);
    f.list.onUITick(0.02f);
    EXPECT_EQ(probe.count("Chosen1"), 1);
}

TEST_F(OverviewsTest, ARaceStartedFromTheScreensRacesOnTheCarouselsTrack) {
    KyScopedComponent<KyStorageManager> storage{std::in_place};
    // The track and the 5 laps given here are expected by none of the cases, so they would show if
    // they replaced the carousel's choice.
    util->setDatabase("ConstantDB", parse(R"({"GameConfigs": {"QuickRace": {"Config": {
        "EventName": "Quick", "ProjectAsset": "Games/Sample_Race", "GameType": "Race", "LapCount": 5}}}})"));
    KyQuickRaceOverviewEntity quick;
    KyChallengeOverviewEntity challenge;
    quick.onLoadFinished();
    challenge.onLoadFinished();
    // Each case starts from the configuration the one before has left. The third, with B and 4
    // laps, would fail if C were still set.
    const struct {
        const char* kind;
        KyTrackOverviewEntity* overview;
        int32_t item;
        const char* project;
        int32_t laps;
    } cases[] = {
        {"QuickRaceEvent", &quick, 1, "Games/C_Race", 3},  // not the constants' track
        {"ChallengeEvent", &challenge, 1, "Games/C_Race", 3},  // not the first challenge track, A
        {"QuickRaceEvent", &quick, 0, "Games/B_Race", 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        KyFrontEndGameMode frontEnd;
        c.overview->onItemSelected(c.item);
        KyStartActionGameUIAction start;
        start.findProperty("Type")->setValue(parse((std::string("\"") + c.kind + "\"").c_str()), false);
        start.getComponent<KyScriptComponent>()->fire("Trigger");
        frontEnd.exit();
        const KyGameConfig& config = KyGameConfig::current();
        EXPECT_EQ(config.projectAsset, c.project);
        // "Games/" fills positions 0 to 5, so substr(6, 1) is the one-letter id: Games/C_Race
        // gives C.
        EXPECT_EQ(config.trackName, config.projectAsset.substr(6, 1));
        EXPECT_EQ(config.lapCount, c.laps);
        EXPECT_EQ(storage->getGameData()["GameData"]["EventType"].asString(), c.kind);
    }
    // The last case is a quick race, so this reads what that start left behind: the track from the
    // carousel, the event name from the constants.
    EXPECT_EQ(KyGameConfig::current().eventName, "Quick") << "the rest of the quick race from the constants";
}
