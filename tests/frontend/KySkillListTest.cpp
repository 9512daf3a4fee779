// The skill list and the owned stunt list: the level pages built from the
// abilities' stages and the stunt groups, the level plugs and the order of
// their announcements, locks and their texts, what an item shows (cost in
// the warning colour, boost, description, chains), the gesture chains'
// pieces, the bounded walk up a stunt's parents, and the owned list's order.
#include "Ability.h"
#include "KyBoatDriver.h"
#include "KyBoatEntity.h"
#include "KyBoatManager.h"
#include "KyFrameManagers.h"
#include "KyGameManager.h"
#include "KyGameUtil.h"
#include "KyOwnedStuntListEntity.h"
#include "KyParams.h"
#include "KyParseJson.h"
#include "KyPlugProbe.h"
#include "KyScopedComponent.h"
#include "KyScriptComponent.h"
#include "KySkillListEntity.h"
#include "KyStorageManager.h"
#include "KyStringDB.h"
#include "KyStunt.h"
#include "KyStuntGroup.h"
#include "KyStuntManager.h"
#include "KyUI.h"
#include "Stunt.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {
// Takes the value as JSON text, so a string needs its own quotes, as in R"("Cost")". ASSERT_NE
// returns from this helper alone: a misspelt property name is reported as a failure, but the
// calling test carries on with the property unset.
void skillSet(KyEntity& e, const char* name, const std::string& json) {
    KyProperty* p = e.findProperty(name);
    ASSERT_NE(p, nullptr) << name;
    p->setValue(parse(json.c_str()), false);
}

// Claims to be human and local and does nothing per tick, so that a boat can count as the local
// player's in the owned list's test.
class SkillTestDriver final : public KyBoatDriver {
public:
    explicit SkillTestDriver(KyBoatEntity& boat) : KyBoatDriver(boat) {}
    void tick(float) override {}
    bool isHuman() const override { return true; }
    bool isLocal() const override { return true; }
};

// Levels 1 to 3 (2 skill points at level 1, one more each level). Abilities:
// StuntBoost stages on levels 1 and 3, Solo with one stage only, Drafting on
// levels 1 and 2. Groups (a free level-1 group would be owned from the
// start, so Basic costs 1): Basic (level 1, stunts Spin <- Twist and Flip),
// Pro (level 2, cost 5, Roll), Combo (level 3, three stunts) and Chained
// (level 2, its first stunt's parent is Spin of Basic).
struct SkillTest : ::testing::Test {
    // Fills the databases, the stunts and the strings before the profile is loaded. The leveling
    // table reaches level 2 at 100 experience and level 3 at 250, with 2, 3 and 4 skill points in
    // total. The cases below use these numbers to move the player across a level or a cost.
    void SetUp() override {
        ui->setAuthoringSize(1000.0f, 1000.0f);
        util->setDatabase("ConstantDB", parse(R"({"Names": {"Boats": [], "Drivers": []},
            "Leveling": [{"Experience": 0, "SkillPoints": 2}, {"Experience": 100, "SkillPoints": 1},
                         {"Experience": 250, "SkillPoints": 1}]})"));
        // A stage's number is its index in Stages, and entry 0 is the stage a career starts with.
        // StuntBoost therefore yields StuntBoost1 (level 1, cost 1) and StuntBoost2 (level 3, cost
        // 2).
        util->setDatabase("AbilityDB", parse(R"([
            {"Name": "StuntBoost", "Image": "UI/Skills/StuntBoost",
             "Stages": [{"Cost": 0, "Level": 1}, {"Cost": 1, "Level": 1}, {"Cost": 2, "Level": 3}]},
            {"Name": "Solo", "Stages": [{"Cost": 0, "Level": 1}]},
            {"Name": "Drafting", "Stages": [{"Cost": 0, "Level": 1}, {"Cost": 1, "Level": 1}, {"Cost": 1, "Level": 2}]}])"));
        // The first row of each sheet names its columns. Basic's boost of 1.5 serves the rounding
        // check, and the gestures are chosen so that the chain test meets up, down, left and
        // right.
        stunts->load(parse(R"([["Name", "Cost", "Level", "BoostAmount"], ["Basic", 1, 1, 1.5], ["Pro", 5, 2, 2.0],
                ["Combo", 1, 3, 1.0], ["Chained", 1, 2, 1.0]])"),
            parse(R"([["Name", "Group", "Parent", "LeftGesture", "RightGesture"],
                ["Spin", "Basic", "", "Up", "Left"], ["Twist", "Basic", "Spin", "Down", "Down"],
                ["Flip", "Basic", "", "Right", "Right"], ["Roll", "Pro", "", "Left", "Right"],
                ["C1", "Combo", "", "Up", "Up"], ["C2", "Combo", "", "Up", "Up"], ["C3", "Combo", "", "Up", "Up"],
                ["Link", "Chained", "Spin", "Up", "Up"]])"));
        // The words in brackets are replaced when a text is built. A group's shown name is found
        // under "Stunt_" plus its name, which is why a lock on Basic reads "Needs Basics".
        strings->applyDocument(parse(R"({"Strings": {"Level_Requirement": "Level [LEVEL]",
            "Stage_Requirement": "Needs stage [STAGE]", "Stunt_Prerequisite": "Needs [STUNT]",
            "Stunt_Basic": "Basics", "Cost": "[VALUE] SP", "Boost": "+[VALUE]"}})"));
        profile(R"({})");
        // These properties hold ids into the table above, not the texts: "Cost" leads to "[VALUE]
        // SP", so a cost of 1 reads "1 SP".
        skillSet(list, "Skill Point String ID", R"("Cost")");
        skillSet(list, "Boost String ID", R"("Boost")");
        skillSet(list, "Spacing", "100");
        // Each output is recorded under its own name, so probe.labels() gives the order of firing.
        for (const char* output : {"OnSelectionChanged", "OnLevelChanged", "SelStunt", "SelStuntBoost",
                                   "SelBoostStart", "SelDrafting"})
            probe.listen(list.getScript(), output, output);
        // The hooks are reached through a static call and outlive the fixture, so the one set here
        // lasts until TearDown puts null back.
        KyVListEntity::hooks().playUISound = [](int32_t) {};
    }
    void TearDown() override { KyVListEntity::hooks().playUISound = nullptr; }

    // Replaces the career data and loads it again; "{}" is a new career at level 1 with 2 points.
    // The list isn't touched here, so a test that needs its pages built for the new profile must
    // release and load it afterwards.
    void profile(const char* game) {
        storage->getUserData()["Game"] = parse(game);
        manager->loadProfile();
    }
    // Lists the page that is shown. The stages of one ability share a name, so the stage number is
    // added to tell them apart: "StuntBoost2" is an ability's stage, while a plain "Pro" is a
    // stunt group.
    std::vector<std::string> names() {
        std::vector<std::string> out;
        for (int32_t i = 0; i < list.getItemCount(); ++i) {
            const Skill* s = list.getItem(i);
            const Ability* a = dynamic_cast<const Ability*>(s);
            out.push_back(a ? s->getName() + std::to_string(a->getStage()) : s->getName());
        }
        return out;
    }
    // Searches the shown page, so the right level must be set first; -1 means the name isn't on
    // it.
    int32_t indexOf(const std::string& name) {
        const std::vector<std::string> all = names();
        for (size_t i = 0; i < all.size(); ++i)
            if (all[i] == name) return int32_t(i);
        return -1;
    }

    // Members are destroyed in reverse order, so the list goes before the components it was loaded
    // with.
    KyFrameManagers managers;
    KyScopedComponent<KyUI> ui{std::in_place};
    KyScopedComponent<KyStorageManager> storage{std::in_place};
    KyScopedComponent<KyGameUtil> util{std::in_place};
    KyScopedComponent<KyStringDB> strings{std::in_place};
    KyScopedComponent<KyStuntManager> stunts{std::in_place};
    KyScopedComponent<KyGameManager> manager{std::in_place};
    KySkillListEntity list;
    KyPlugProbe probe;
};
}  // namespace

TEST_F(SkillTest, PagesHoldEachStageAfterTheFirstAndTheGroupsByTheirLevel) {
    // Loading builds the pages. Within a page the abilities come first in database order, then the
    // groups in sheet order.
    list.onPostLoad();
    using V = std::vector<std::string>;
    EXPECT_EQ(list.getLowestLevel(), 1);
    EXPECT_EQ(list.getHighestLevel(), 3);
    EXPECT_EQ(names(), (V{"StuntBoost1", "Drafting1", "Basic"})) << "Solo's one stage gives no item";
    list.setLevel(2);
    EXPECT_EQ(names(), (V{"Drafting2", "Pro", "Chained"}));
    list.setLevel(3);
    EXPECT_EQ(names(), (V{"StuntBoost2", "Combo"}));

    // The reference stays bound to the live entry, so the checks below see later selections
    // without fetching it again.
    const KyJsonContainer& current = storage->getGameData()["CurrentSkill"];
    EXPECT_EQ(current["Type"].asString(), "Ability") << "page 3 announced its first item";
    EXPECT_EQ(current["Stage"].asInt(), 2);
    // Passing false here still updates CurrentSkill, as the next two checks show.
    list.setSelectedIndex(1, false);
    EXPECT_EQ(current["Type"].asString(), "Stunt");
    EXPECT_EQ(current["Name"].asString(), "Combo");
    EXPECT_EQ(current["Stage"].asInt(), 2) << "a stunt leaves the earlier stage in place";
    // Release empties the list and clears CurrentSkill, so no selection is left behind in the game
    // data. The entry is fetched anew for the check.
    list.onPreRelease();
    EXPECT_EQ(storage->getGameData()["CurrentSkill"].getType(), KyJsonContainer::kNull);
    EXPECT_EQ(list.getItemCount(), 0);
}

TEST_F(SkillTest, TheLevelPlugsAtTheEndsToAMissingOrTheShownPageDoNothing) {
    list.onPostLoad();
    probe.calls.clear();
    KyScriptComponent* script = list.getScript();
    // From page 1: there is no page before it, there is no page 7, and page 1 is the one already
    // shown.
    const struct {
        const char* plug;
        int32_t level;  // -1: no argument
    } idle[] = {{"SetPrevLevel", -1}, {"SetLevel", 7}, {"SetLevel", 1}};
    for (const auto& c : idle) {
        KyParams p;
        // The previous and next plugs take no argument, so their parameters stay empty.
        if (c.level >= 0) p.addInt(c.level);
        script->fire(c.plug, p);
        EXPECT_EQ(list.getLevel(), 1) << c.plug << " " << c.level;
    }
    script->fire("SetNextLevel", KyParams());
    script->fire("SetNextLevel", KyParams());
    EXPECT_EQ(list.getLevel(), 3);
    // The two page turns above announce themselves, so the probe is emptied before the single call
    // made on the last page.
    probe.calls.clear();
    script->fire("SetNextLevel", KyParams());
    EXPECT_EQ(list.getLevel(), 3);
    EXPECT_TRUE(probe.calls.empty()) << "nothing fired at the ends or for a missing page";
    // GetLevel is a plug that answers through the return value of fire rather than through an
    // output.
    const KyRetVal level = script->fire("GetLevel", KyParams());
    EXPECT_EQ(level.intValue, 3);
}

// Each page remembers its own selected index. Page 1 is left at index 1 and page 2 at index 2,
// then both are visited again. The selection must be restored before OnLevelChanged fires, so that
// whoever handles that output already finds the new item selected.
TEST_F(SkillTest, APageSwitchAnnouncesTheRememberedItemBeforeTheLevel) {
    list.onPostLoad();
    list.setSelectedIndex(1, true);  // Drafting1 on page 1
    list.setLevel(2);
    list.setSelectedIndex(2, true);  // Chained on page 2
    probe.calls.clear();
    list.setLevel(1);
    EXPECT_EQ(probe.labels(), (std::vector<std::string>{"OnSelectionChanged", "SelDrafting", "OnLevelChanged"}));
    EXPECT_EQ(list.getSelectedIndex(), 1) << "back on page 1's last index";
    // OnLevelChanged fires last, and its first argument is the new level.
    EXPECT_EQ(KyParams::KyAccessor(probe.calls.back().params).getInt(), 1);
    probe.calls.clear();
    list.setLevel(2);
    EXPECT_EQ(probe.labels(), (std::vector<std::string>{"OnSelectionChanged", "SelStunt", "OnLevelChanged"}));
    EXPECT_EQ(list.getSelectedIndex(), 2);
}

TEST_F(SkillTest, LocksNameTheLevelFirstThenTheStageOrThePrerequisite) {
    // An unlocked skill leaves the text empty, which the cases below expect as "".
    auto lockText = [](const Skill& s) {
        std::string out;
        s.getLockedText(out);
        return out;
    };
    const Ability stage2("StuntBoost", 2);  // level 3
    const Ability drafting2("Drafting", 2);  // level 2
    const Stunt chained("Chained");          // level 2, after Basic
    // A skill may fail both tests at once, and the level is named first. In a new career
    // StuntBoost stage 2 lacks both level 3 and stage 1 and reads "Level 3"; with 250 experience
    // the level is met and the text turns to "Needs stage 1". An ability missing from the profile
    // counts as being at stage 0.
    const struct {
        const char* what;
        const char* game;
        const Skill* skill;
        bool locked;
        const char* text;
    } cases[] = {
        {"stage 2 below its level, stage 1 not owned", R"({})", &stage2, true, "Level 3"},
        {"the level reached, stage 1 not owned", R"({"Experience": 250})", &stage2, true, "Needs stage 1"},
        {"stage 1 owned", R"({"Experience": 250, "Abilities": {"StuntBoost": 1}})", &stage2, false, ""},
        {"level 2 reached, stage 0 owned", R"({"Experience": 100})", &drafting2, true, "Needs stage 1"},
        {"the group below its level", R"({})", &chained, true, "Level 2"},
        {"the level reached, Basic not owned", R"({"Experience": 100})", &chained, true, "Needs Basics"},
        {"Basic owned", R"({"Experience": 100, "OwnedStunts": ["Basic"]})", &chained, false, ""},
    };
    // The same three skill objects are asked after every profile change, so a lock has to be
    // worked out from the current profile and not kept from construction.
    for (const auto& c : cases) {
        profile(c.game);
        EXPECT_EQ(c.skill->isLocked(), c.locked) << c.what;
        EXPECT_EQ(lockText(*c.skill), c.text) << c.what;
    }
    // Stage 3 of a three-stage ability with stage 1 owned waits for stage 2.
    util->setDatabase("AbilityDB", parse(R"([{"Name": "Tri", "Stages": [{"Cost": 0, "Level": 1},
        {"Cost": 1, "Level": 1}, {"Cost": 1, "Level": 1}, {"Cost": 1, "Level": 1}]}])"));
    // Owning stage 1 isn't enough for stage 3: the stage directly before it must be owned, so the
    // text asks for stage 2.
    const Ability stage3("Tri", 3);
    profile(R"({"Abilities": {"Tri": 1}})");
    EXPECT_EQ(lockText(stage3), "Needs stage 2");
    profile(R"({"Abilities": {"Tri": 2}})");
    EXPECT_FALSE(stage3.isLocked());
    EXPECT_EQ(stage3.getCost(), 1);
}

TEST_F(SkillTest, ItemsShowTheCostInTheWarningColourExactlyWhenThePointsFallShort) {
    skillSet(list, "Skill Point Warning Color", R"({"R": 255, "G": 0, "B": 0, "A": 255})");
    // Must equal the property set above, as the cases tell a warning by comparing the colours.
    const KyColor red{255, 0, 0, 255};
    const struct {
        const char* what;
        const char* game;
        int32_t level;
        const char* item;
        // The expected flags, in the order in which the loop checks them. A cost is in the warning
        // colour when it exceeds the level's points less SkillPointsSpent: at level 1 with 1
        // spent, 1 is left for a cost of 1 and there is no warning; with 2 spent, 0 is left and it
        // warns. At level 2 the 3 points fall short of Pro's 5 but cover Chained's 1, which shows
        // its cost although it is locked.
        bool cost, warn, boost, description, chains;
        const char* costText;
    } cases[] = {
        // Two points at level 1.
        {"an affordable ability", R"({})", 1, "StuntBoost1", true, false, false, true, false, "1 SP"},
        {"an affordable group", R"({})", 1, "Basic", true, false, false, false, true, "1 SP"},
        {"two points for a cost of 1 after spending 1", R"({"SkillPointsSpent": 1})", 1, "Drafting1", true, false,
         false, true, false, "1 SP"},
        {"no points left", R"({"SkillPointsSpent": 2})", 1, "Drafting1", true, true, false, true, false, "1 SP"},
        {"an owned group: boost, no cost", R"({"OwnedStunts": ["Basic"]})", 1, "Basic", false, false, true, false,
         true, ""},
        {"an owned stage", R"({"Abilities": {"StuntBoost": 1}})", 1, "StuntBoost1", false, false, false, true,
         false, ""},
        {"five points short", R"({"Experience": 100})", 2, "Pro", true, true, false, false, true, "5 SP"},
        {"a locked group: no image, description or chains", R"({"Experience": 100})", 2, "Chained", true, false,
         false, false, false, "1 SP"},
    };
    for (const auto& c : cases) {
        profile(c.game);
        // The list is released and loaded again so that its pages and items belong to the profile
        // just set.
        list.onPreRelease();
        list.onPostLoad();
        list.setLevel(c.level);
        const int32_t i = indexOf(c.item);
        // viewItem needs a real index, so a missing item ends the test here instead of passing -1
        // on.
        ASSERT_GE(i, 0) << c.what;
        const KySkillListEntity::ItemView view = list.viewItem(i);
        EXPECT_EQ(view.showCost, c.cost) << c.what;
        // The colour is compared just where a cost is shown; without one its value isn't looked
        // at.
        if (c.cost) EXPECT_EQ(view.costColor == red, c.warn) << c.what;
        EXPECT_EQ(view.costText, c.costText) << c.what;
        EXPECT_EQ(view.showBoost, c.boost) << c.what;
        EXPECT_EQ(view.showDescription, c.description) << c.what;
        EXPECT_EQ(view.showChains, c.chains) << c.what;
    }
    // Only an unlocked ability hands its picture to the base.
    profile(R"({})");
    list.onPreRelease();
    list.onPostLoad();
    std::string image;
    list.getItemImage(indexOf("StuntBoost1"), image);
    EXPECT_EQ(image, "UI/Skills/StuntBoost");
    list.setLevel(3);
    // Emptied first, so that the path read above can't be mistaken for an answer about the locked
    // item.
    image.clear();
    list.getItemImage(indexOf("StuntBoost2"), image);
    EXPECT_EQ(image, "") << "locked";
    EXPECT_EQ(list.getPainter().getBoostText(*Stunt::findGroup("Basic")), "+2") << "1.5 rounds away from zero";
}

TEST_F(SkillTest, ChainsDrawTheFirstTwoStuntsWithTheTextBetweenAndArrowsByTheLeftGesture) {
    // Tiles are 40 wide but slots lie 50 apart, which leaves a gap of 10 inside a chain. The right
    // arrow's x of 22 mirrors the left one's: 40 - 2 - 16. The up and out pictures are the left
    // and right halves of their source.
    skillSet(list, "Stunt Tile Rect", R"({"X": 0, "Y": 0, "W": 40, "H": 40})");
    skillSet(list, "Stunt Tile Spacing", R"({"X": 50, "Y": 0})");
    skillSet(list, "Arrow Up Src Rect", R"({"X": 0, "Y": 0, "W": 0.5, "H": 1})");
    skillSet(list, "Arrow Out Src Rect", R"({"X": 0.5, "Y": 0, "W": 0.5, "H": 1})");
    skillSet(list, "Left Arrow Rect", R"({"X": 2, "Y": 10, "W": 16, "H": 20})");
    skillSet(list, "Right Arrow Rect", R"({"X": 22, "Y": 10, "W": 16, "H": 20})");
    using Piece = KyStuntChainPainter::Piece;
    // Writes one letter per piece: B for the tile, L and R for its arrows, T for the text. It
    // indexes the literal with the kind, so it relies on the kinds being numbered 0 to 3 in this
    // order.
    auto kinds = [](const std::vector<Piece>& pieces) {
        std::string out;
        for (const Piece& p : pieces) out += "BLRT"[p.kind];
        return out;
    };
    const KyStuntChainPainter& painter = list.getPainter();

    // Basic: Spin (U/L) and its follow-up Twist (D/D) are the group's first
    // two stunts in row order: Spin, then Twist whose chain is Spin <- Twist.
    std::vector<Piece> basic;
    // Ten pieces result: 0 to 2 are Spin's own chain, 3 is the text, 4 to 6 are Twist and 7 to 9
    // its parent Spin. A chain is emitted from the stunt up to its root, while the slots run the
    // other way with the root at the left.
    painter.planGroup(*Stunt::findGroup("Basic"), KyVector2(100.0f, 200.0f), 30.0f, basic);
    EXPECT_EQ(kinds(basic), "BLRTBLRBLR") << "chain, text, chain (Twist then its parent Spin)";
    // A chain of one tile is 40 wide, not the slot step of 50. The text thus begins at 140 and,
    // being 30 wide, ends at 170, where the second chain starts; Twist in slot 1 lies at 170 + 50
    // = 220.
    EXPECT_FLOAT_EQ(basic[3].rect.x, 100.0f + 40.0f) << "the text starts at the first chain's right end";
    EXPECT_FLOAT_EQ(basic[4].rect.x, 100.0f + 40.0f + 30.0f + 50.0f) << "Twist sits in slot 1 of chain 2";
    EXPECT_FLOAT_EQ(basic[7].rect.x, 100.0f + 40.0f + 30.0f) << "its root Spin in slot 0";

    // Spin's right gesture is Left, yet its right arrow uses this same up picture, picked by the
    // left gesture Up.
    const KyUIImageProperty* up = basic[1].image;
    // "U"/"L": both arrows are up arrows; the right one mirrored.
    EXPECT_EQ(basic[2].image, up);
    EXPECT_FLOAT_EQ(basic[1].source.x, 0.0f);
    // Mirroring starts at the far edge with a negative width: from 0.5 back by 0.5 covers the same
    // half as from 0 to 0.5, read right to left. Flipping does the same with y and height.
    EXPECT_FLOAT_EQ(basic[2].source.x, 0.5f);
    EXPECT_FLOAT_EQ(basic[2].source.width, -0.5f);
    // "D"/"D": the left flipped, the right mirrored and flipped.
    EXPECT_FLOAT_EQ(basic[5].source.y, 1.0f);
    EXPECT_FLOAT_EQ(basic[5].source.height, -1.0f);
    EXPECT_FLOAT_EQ(basic[6].source.width, -0.5f);
    EXPECT_FLOAT_EQ(basic[6].source.height, -1.0f);

    std::vector<Piece> combo;
    painter.planGroup(*Stunt::findGroup("Combo"), KyVector2(0.0f, 0.0f), 30.0f, combo);
    EXPECT_EQ(kinds(combo), "BLRTBLR") << "the third stunt is not drawn";

    // "R"/"R": out arrows, both mirrored; "L"/"R": the left one as it is.
    std::vector<Piece> pro;
    painter.planGroup(*Stunt::findGroup("Pro"), KyVector2(0.0f, 0.0f), 30.0f, pro);
    ASSERT_EQ(kinds(pro), "BLR");
    // Roll's left gesture is Left, which picks the out picture in the right half of the source.
    // Mirrored, that half starts at 1.0 and runs back to 0.5.
    EXPECT_NE(pro[1].image, up);
    EXPECT_FLOAT_EQ(pro[1].source.x, 0.5f);
    EXPECT_FLOAT_EQ(pro[2].source.x, 1.0f);
    EXPECT_FLOAT_EQ(pro[2].source.width, -0.5f);
}

TEST(SkillChain, WalksUpTheParentsStopAtARepeatAndAtTheDepthCap) {
    // The vector owns the stunts and the parent links are plain pointers into it, so loops among
    // them can't affect their release.
    std::vector<std::unique_ptr<KyStunt>> stunts;
    for (int i = 0; i < 40; ++i) stunts.push_back(std::make_unique<KyStunt>());
    // Each stunt's parent is the one before it, so the chain of stunt 2 is 2, 1, 0, and that of
    // stunt 39 would be 40 long without the cap.
    for (int i = 1; i < 40; ++i) stunts[size_t(i)]->parent = stunts[size_t(i - 1)].get();
    EXPECT_EQ(Stunt::collectChain(stunts[2].get()).size(), 3u);
    EXPECT_EQ(Stunt::collectChain(stunts[39].get()).size(), size_t(Stunt::kMaxChainLength));
    // The walk collects 2, 1 and 0 and stops when it meets 2 again, so the size stays 3. A stunt
    // that is its own parent gives a chain of 1.
    stunts[0]->parent = stunts[2].get();  // a loop 0 -> 2 -> 1 -> 0
    EXPECT_EQ(Stunt::collectChain(stunts[2].get()).size(), 3u);
    stunts[5]->parent = stunts[5].get();
    EXPECT_EQ(Stunt::collectChain(stunts[5].get()).size(), 1u);
    EXPECT_TRUE(Stunt::collectChain(nullptr).empty());
}

TEST_F(SkillTest, TheOwnedListShowsOwnedGroupsLatestFirstAndEveryGroupInTheFrontEnd) {
    // Combo is named before Pro here, but the sheet has Pro before Combo. The owned list below
    // follows the sheet backwards, giving Combo, Pro, Basic, so the order in OwnedStunts has no
    // effect on it.
    profile(R"({"OwnedStunts": ["Basic", "Combo", "Pro"]})");
    using D = std::deque<std::string>;
    {
        // Loaded while there is no boat manager, so it takes every group in sheet order, including
        // Chained, which isn't owned.
        KyOwnedStuntListEntity front;
        front.onPostLoad();
        EXPECT_EQ(front.getNames(), (D{"Basic", "Pro", "Combo", "Chained"})) << "no boat in play";
    }
    KyScopedComponent<KyBoatManager> boats{std::in_place};
    KyBoatEntity boat;
    boat.setDriver(std::make_unique<SkillTestDriver>(boat));
    boats->addBoat(&boat);
    {
        KyOwnedStuntListEntity owned;
        owned.onPostLoad();
        EXPECT_EQ(owned.getNames(), (D{"Combo", "Pro", "Basic"}));
        std::string text;
        // Item 2 is Basic: getNames gives the group's plain name, while the item text goes through
        // the string table.
        owned.getItemText(2, text);
        EXPECT_EQ(text, "Basics");
    }
    // Set before the next list is loaded, which then shows all four groups in sheet order again,
    // starting with Basic, although the profile owns three.
    boat.ownAllStunts = true;
    KyOwnedStuntListEntity all;
    all.onPostLoad();
    EXPECT_EQ(all.getNames().size(), 4u);
    EXPECT_EQ(all.getNames().front(), "Basic");
}
