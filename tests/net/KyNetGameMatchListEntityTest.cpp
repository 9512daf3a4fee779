// The online menu's match list: which found matches it lists, the friends
// texts, the order, and what a press does.
#include <gtest/gtest.h>

#include "../support/KyFrameManagers.h"
#include "../support/KyPlugProbe.h"
#include "KyGameServicesManager.h"
#include "KyNetGameManager.h"
#include "KyNetGameMatchListEntity.h"
#include "KyParseJson.h"
#include "KyScopedComponent.h"
#include "KyScriptComponent.h"
#include "KyStringDB.h"

#include <string>
#include <vector>

namespace {

// A back end whose search results the test writes and that records joins.
class MatchListNet final : public KyNetGameManager {
public:
    // The object is built as a plain member, so it makes itself the current instance.
    MatchListNet() { s_instance = this; }
    const char* getComponentName() const override { return "MatchListNet"; }
    void resetInstance() override {
        // Clears the pointer only while it still names this object, so a later instance is not
        // dropped by mistake.
        if (s_instance == this) s_instance = nullptr;
    }
    bool isAvailable() override { return true; }
    bool isJoinInProgressSupported() override { return true; }
    bool areInvitationsSupported() override { return false; }
    int32_t getPeerCount() override { return 0; }
    Peer* getPeer(int32_t) override { return nullptr; }
    void sendMessage(Peer**, int32_t, uint8_t, const void*, int32_t, bool) override {}
    void suspend() override {}
    void showInvitationUi() override {}
    // Writes straight into the manager's list, and a repeated id rewrites the same entry. The list
    // entity learns nothing from this: a finished search or onMatchListChanged must follow. The
    // capacity is fixed at 8, so 8 players make a match full.
    void add(const char* id, int32_t players, bool isPrivate, std::vector<std::string> friends = {},
             int32_t difficulty = 1) {
        Match& m = m_matchList[id];
        m.playerCount = players;
        m.maxPlayers = 8;
        m.isPrivate = isPrivate;
        m.difficulty = difficulty;
        m.friends = std::move(friends);
    }
    std::vector<std::string> joined;
    int searches = 0;

protected:
    void beginCreateMatch() override {}
    void beginAcceptInvitation() override {}
    void beginLeave() override {}
    bool hasLaunchInvitation() override { return false; }
    void beginAcceptLaunchInvitation() override {}
    // Counting the searches lets a test tell that Refresh really started one.
    void beginRoomSearch() override { ++searches; }
    void beginJoinMatch(const std::string& id) override { joined.push_back(id); }
    void beginJoinFriend(const std::string&) override {}
};

class MatchListServices final : public KyGameServicesManager {
public:
    MatchListServices() {
        setSignedIn("me", "Me");
        // Only these three ids have names; any other id in a match's friends counts as unknown.
        m_friends = {{"f1", "Ann"}, {"f2", "Bo"}, {"f3", "Cy"}};
    }
    ~MatchListServices() override { clearInstance(); }
    void resetInstance() override { clearInstance(); }
    const char* getComponentName() const override { return "MatchListServices"; }
    void startPlatformSignIn() override {}
    void startPlatformSignOut() override {}
    void unlockPlatformAchievement(const std::string&) override {}
};

// The managers are declared before the list, so they are built before it and destroyed after it.
struct MatchListRun {
    KyFrameManagers frames;
    KyScopedComponent<KyStringDB> strings{std::in_place};
    MatchListServices services;
    MatchListNet net;
    KyNetGameMatchListEntity list;
    KyPlugProbe probe;

    MatchListRun() {
        // There is one template for each of the three friend counts: one, two, and more than two.
        // The last one names a single friend and counts the others.
        strings->applyDocument(parse(R"({"Strings": {"MatchList_OneFriend": "[GAMER_TAG] is here",
            "MatchList_TwoFriends": "[GAMER_TAG] and [GAMER_TAG]",
            "MatchList_MoreFriends": "[GAMER_TAG] and [COUNT] more"}})"));
        // The manager is started before the list loads, and the destructor goes the other way
        // round, so the list is never attached to a manager that is not running.
        net.init();
        list.onPostLoad();
        // Each output is recorded under its own name, so the probe's labels read as the order in
        // which the outputs fired.
        for (const char* out : {"OnStartJoin", "OnNoMatches", "OnRefreshed"}) probe.listen(list.getScript(), out, out);
    }
    ~MatchListRun() {
        list.onPreRelease();
        net.release();
    }
    std::vector<std::string> ids() const {
        std::vector<std::string> out;
        for (const auto& m : list.getMatches()) out.push_back(m.id);
        return out;
    }
};

}  // namespace

TEST(KyNetGameMatchList, APrivateMatchIsListedLockedOnlyWithAFriendAndUnknownFriendsAreLeftOut) {
    MatchListRun r;
    // The search's end, through the manager, rebuilds the list.
    r.list.getScript()->fire("Refresh");
    // Refresh only asks for the search; it begins at this tick. The matches are added afterwards,
    // as results that come in while it runs.
    r.net.tick(0.0f);
    ASSERT_EQ(r.net.searches, 1);
    r.net.add("hidden", 2, true);
    // Difficulties are limited to 0 to 2 when listed: 7 becomes 2 and the -4 below becomes 0.
    r.net.add("locked", 2, true, {"f1", "stranger"}, 7);
    r.net.add("open", 3, false, {}, -4);
    r.net.reportRoomSearchFinished();
    // The report takes effect at the tick, which rebuilds the list and fires OnRefreshed once.
    r.net.tick(0.0f);
    // "hidden" is private and has no friend in it, so it is left out. "locked" is private too, but
    // Ann's presence gets it listed.
    ASSERT_EQ(r.ids(), (std::vector<std::string>{"locked", "open"}));
    EXPECT_EQ(r.probe.count("OnRefreshed"), 1);
    EXPECT_TRUE(r.list.isItemLocked(0));
    EXPECT_FALSE(r.list.isItemLocked(1));
    const auto& locked = r.list.getMatches()[0];
    EXPECT_EQ(locked.friends, (std::vector<std::string>{"Ann"}));
    // The template is chosen by the number of known names, so the stranger does not turn this into
    // the two-friends text.
    EXPECT_EQ(locked.friendsText, "Ann is here") << "two ids, one known friend";
    EXPECT_EQ(locked.difficulty, 2);
    EXPECT_EQ(r.list.getMatches()[1].difficulty, 0);
    EXPECT_EQ(r.list.getMatches()[1].friendsText, "");
    EXPECT_FALSE(r.list.getScript()->fire("IsEmpty").boolValue);

    for (const char* name : {"Difficulty Vertical Alignment", "Num Players ShrinkToFit", "Empty Horizontal Alignment"}) {
        KyProperty* p = r.list.findProperty(name);
        ASSERT_NE(p, nullptr) << name;
        // Comparing the name as well shows that the lookup found this very property and not a
        // similar one.
        EXPECT_STREQ(p->getName(), name);
    }
}

TEST(KyNetGameMatchList, FriendsTextsFillTheTagsInTurnAndCountTheRest) {
    // friendsText is static, but it reads its templates from the string database, so the fixture
    // must exist.
    MatchListRun r;
    using L = KyNetGameMatchListEntity;
    EXPECT_EQ(L::friendsText({}), "");
    EXPECT_EQ(L::friendsText({"Ann", "Bo"}), "Ann and Bo");
    // The count leaves out the friend who is named: 3 - 1 = 2.
    EXPECT_EQ(L::friendsText({"Ann", "Bo", "Cy"}), "Ann and 2 more");
    // Inserted text is not searched for tags again, so a player whose name looks like a tag is
    // shown as is.
    EXPECT_EQ(L::friendsText({"[GAMER_TAG]"}), "[GAMER_TAG] is here") << "a name is placed once";
}

TEST(KyNetGameMatchList, FriendsComeFirstThenMatchesWithRoom) {
    MatchListRun r;
    // The ids run alphabetically against the expected order, so neither id order nor insertion
    // order could pass. More friends come first, even in a full match such as "c-one", and only
    // then does 7 of 8 go before 8 of 8.
    r.net.add("a-full", 8, false);
    r.net.add("b-room", 7, false);
    r.net.add("c-one", 8, false, {"f2"});
    r.net.add("d-two", 2, false, {"f1", "f3"});
    // Called directly, this rebuilds the list without going through a search.
    r.list.onMatchListChanged();
    EXPECT_EQ(r.ids(), (std::vector<std::string>{"d-two", "c-one", "b-room", "a-full"}));
    EXPECT_EQ(r.list.getMatches()[0].friendsText, "Ann and Cy");

    // A second search's word rebuilds the list rather than adding to it.
    r.list.onMatchListChanged();
    EXPECT_EQ(r.ids(), (std::vector<std::string>{"d-two", "c-one", "b-room", "a-full"}));
}

TEST(KyNetGameMatchList, APressJoinsTheSelectedMatchAndWithoutOneFiresOnNoMatches) {
    MatchListRun r;
    r.list.onItemPressed(0);
    // With an empty list the press fires OnNoMatches and nothing else.
    EXPECT_EQ(r.probe.labels(), (std::vector<std::string>{"OnNoMatches"}));
    EXPECT_TRUE(r.list.getScript()->fire("IsEmpty").boolValue);

    r.net.add("m1", 1, false);
    r.net.add("m2", 1, false);
    r.list.onMatchListChanged();
    // The selection is moved to 1 while the press below passes 0, so the joined id shows which of
    // the two counts.
    r.list.setSelectedIndex(1, false);
    r.list.onItemPressed(0);
    // The join request reaches the back end only at this tick.
    r.net.tick(0.0f);
    // The probe keeps everything since the start, so the first press is still in the list.
    EXPECT_EQ(r.probe.labels(), (std::vector<std::string>{"OnNoMatches", "OnRefreshed", "OnStartJoin"}));
    EXPECT_EQ(r.net.joined, (std::vector<std::string>{"m2"})) << "the selection, not the pressed index";

    // Refresh empties the list at once and asks for a new search.
    r.list.getScript()->fire("Refresh");
    // Checked without a tick, so the old results are gone before the new search has even begun.
    EXPECT_TRUE(r.list.getMatches().empty());
}
