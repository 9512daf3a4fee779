// The waiting room's track vote and the invitation plugs: one column per
// offered slot, the local choice broadcast and replicated, peers' votes
// counted only from synchronised clocks, nothing taken once voting closed.
#include <gtest/gtest.h>

#include "../support/KyFrameManagers.h"
#include "KyEventMap.h"
#include "KyGameUtil.h"
#include "KyNetGameInvitationEntity.h"
#include "KyNetGameMsg.h"
#include "KyNetGameVoteEntity.h"
#include "KyNetLoopback.h"
#include "KyParams.h"
#include "KyParseJson.h"
#include "KyReplicationManager.h"
#include "KyScopedComponent.h"
#include "KyScriptComponent.h"
#include "KyTrackVoteReplicationMsg.h"

#include <string>
#include <vector>

namespace {

// Sets a vote widget between a recording back end and a real replication manager, so both
// directions can be checked. vote() plays a peer's message in, while net.sent and broadcastVotes
// show what left the widget. Widgets are declared after the run in each test, so they are
// destroyed while its managers still exist.
struct VoteRun {
    KyFrameManagers frames;
    KyScopedComponent<KyGameUtil> util{std::in_place};
    KyNetLoopback net;
    KyScopedComponent<KyReplicationManager> replication;
    std::vector<int32_t> broadcastVotes;
    KyEventMap events;

    VoteRun() {
        // The constant caps the columns at three; the sheet's first row holds column names, which
        // leaves three tracks.
        util->setDatabase("ConstantDB", parse(R"({"Game": {"NetGameTrackVoteChoices": 3}})"));
        util->setSheet("Tracks", parse(R"([["Track", "Net Game"], ["A", 1], ["B", 1], ["C", 1]])"));
        // Left on, a tick of the back end would hand the widget's own messages back as votes from
        // peer A.
        net.loopBack = false;
        net.init();
        replication.create();
        replication->init();
        // "A" (synchronised) is the loopback's own; "B" has no clock yet and
        // "C" never votes.
        KyNetGameManager::Peer b, c;
        b.id = "B";
        c.id = "C";
        c.clockSynchronised = 1;
        // Peers are stored by value, so a pointer from findPeer holds only until the list changes;
        // vote looks its peer up afresh each time.
        net.peers.push_back(b);
        net.peers.push_back(c);
        events.registerHandler("OnNetGameVote", [this](const KyParams& p) {
            KyParams::KyAccessor in(p);
            // A broadcast without an int is recorded as -99, which cannot be mistaken for a slot
            // or for the -1 of no choice.
            broadcastVotes.push_back(in.verifyNextType(KyParams::kInt) ? in.getInt() : -99);
        });
    }
    ~VoteRun() { net.release(); }

    void vote(KyNetGameVoteEntity& widget, const char* peer, int16_t slot) {
        KyTrackVoteReplicationMsg msg;
        msg.vote = slot;
        // Four bytes of replication id come before the vote; with a two-byte slot the message is 6
        // bytes long.
        std::vector<uint8_t> bytes(size_t(4 + msg.getSize()));
        KyNetGameMsg::putU32(bytes.data(), widget.getReplicationId());
        msg.write(bytes.data() + 4);
        net.notifyMessage(net.findPeer(peer), KyNetGameMsg::kTrackVote, bytes.data(), int32_t(bytes.size()));
    }
    static KyParams intParams(int32_t v) {
        KyParams p;
        p.addInt(v);
        return p;
    }
};

}  // namespace

TEST(KyNetGameVoteEntity, ThreeChoicesOverTwoTracksGiveTwoColumnsAndNoTrackListGivesNone) {
    VoteRun r;
    KyNetGameVoteEntity widget;
    widget.loadChoiceTextures();
    EXPECT_TRUE(widget.getChoiceTextures().empty()) << "the first waiting room has no shuffled list";
    // Two entries under a cap of three give two columns, and the four entries below are cut to
    // three. Each load replaces the earlier columns, or the sizes would add up.
    r.util->getTrackVotes() = {2, 0};
    widget.loadChoiceTextures();
    EXPECT_EQ(widget.getChoiceTextures().size(), 2u);
    r.util->getTrackVotes() = {2, 0, 1, 0};
    widget.loadChoiceTextures();
    EXPECT_EQ(widget.getChoiceTextures().size(), 3u) << "no more than the constant";

    // Screens set the layout by these names.
    const std::vector<std::string> names = {"Visible", "Position", "Spacing", "Image Rect", "Vote Count Rect",
        "Vote Count Font", "Vote Count Horizontal Alignment", "Vote Count Vertical Alignment", "Vote Count Clip",
        "Vote Count Wordbreak", "Vote Count ShrinkToFit", "Track Name Rect", "Track Name Font",
        "Track Name Horizontal Alignment", "Track Name Vertical Alignment", "Track Name Clip", "Track Name Wordbreak",
        "Track Name ShrinkToFit", "Horizontal Anchor", "Horizontal Ratio", "Vertical Anchor", "Vertical Ratio"};
    const KyProperties& props = widget.getProperties();
    // Must stop the test on a mismatch, because the loop indexes props up to names.size().
    ASSERT_EQ(size_t(props.size()), names.size());
    for (size_t i = 0; i < names.size(); ++i) EXPECT_STREQ(props[int(i)]->getName(), names[i].c_str());
    widget.findProperty("Track Name Horizontal Alignment")->setValue(parse(R"("center")"), false);
}

TEST(KyNetGameVoteEntity, OnlySynchronisedPeersThatVotedAreCountedBesideTheLocalChoice) {
    VoteRun r;
    KyNetGameVoteEntity widget;
    widget.onPostLoad();
    // onPostLoad registers the widget under its replication id; the messages below are addressed
    // by that id.
    ASSERT_NE(r.replication->findReplicator(widget.getReplicationId()), nullptr);
    widget.getScript()->fire("SetChoice", VoteRun::intParams(1));
    r.vote(widget, "A", 1);
    r.vote(widget, "B", 0);  // its clock is not synchronised
    // The local choice and A's vote make 2.
    EXPECT_EQ(widget.countVotes(1), 2);
    EXPECT_EQ(widget.countVotes(0), 0) << "B's vote is not counted";
    EXPECT_EQ(widget.countVotes(-1), 0) << "C never voted and counts nowhere";
    // B's vote was dropped on arrival, not stored and filtered out later.
    EXPECT_EQ(widget.getVotes().count("B"), 0u);

    // A vote for another widget's id, or of another code, changes nothing.
    KyTrackVoteReplicationMsg other;
    // Nobody has voted for slot 2, so a message wrongly accepted would show as a count of 1.
    other.vote = 2;
    std::vector<uint8_t> bytes(6);
    KyNetGameMsg::putU32(bytes.data(), widget.getReplicationId() + 1);
    other.write(bytes.data() + 4);
    r.net.notifyMessage(r.net.findPeer("C"), KyNetGameMsg::kTrackVote, bytes.data(), 6);
    // Goes straight to the widget, so the id prefix is skipped with + 4; the vote itself is well
    // formed and only the code is wrong.
    widget.onReplicationMessage(r.net.findPeer("C"), KyNetGameMsg::kDriverRecover, bytes.data() + 4);
    EXPECT_EQ(widget.countVotes(2), 0);

    // A later vote replaces the earlier one; a peer that left counts no more.
    r.vote(widget, "A", 0);
    EXPECT_EQ(widget.countVotes(0), 1);
    EXPECT_EQ(widget.countVotes(1), 1);
    // A is first because the loopback's constructor adds it. The widget is not told of the
    // removal, so the count has to follow the current peer list.
    r.net.peers.erase(r.net.peers.begin());
    EXPECT_EQ(widget.countVotes(0), 0);

    // Takes back the registration made by onPostLoad, before the widget is destroyed.
    widget.onPreRelease();
    EXPECT_EQ(r.replication->findReplicator(widget.getReplicationId()), nullptr);
}

TEST(KyNetGameVoteEntity, ASecondChoiceKeepsTheLastBroadcastsBothAndClosingIgnoresMore) {
    VoteRun r;
    KyNetGameVoteEntity widget;
    widget.onPostLoad();
    EXPECT_EQ(widget.getChoice(), -1);
    widget.getScript()->fire("SetChoice", VoteRun::intParams(2));
    widget.getScript()->fire("SetChoice", VoteRun::intParams(0));
    EXPECT_EQ(widget.getChoice(), 0);
    EXPECT_EQ(r.broadcastVotes, (std::vector<int32_t>{2, 0}));

    // Twice a second the choice goes to everybody under the widget's id.
    r.net.sent.clear();
    // Equals the interval checked below, so exactly one send is due; clearing the list first
    // leaves only this tick's message in it.
    r.replication->tick(0.5f);
    ASSERT_EQ(r.net.sent.size(), 1u);
    const KyNetLoopback::Sent& sent = r.net.sent[0];
    EXPECT_EQ(sent.code, KyNetGameMsg::kTrackVote);
    // A lost message is made good by the next one half a second later.
    EXPECT_FALSE(sent.reliable);
    EXPECT_EQ(sent.peerCount, 0);
    // Four bytes of id and two of slot; the reads below rely on that length.
    ASSERT_EQ(sent.bytes.size(), 6u);
    EXPECT_EQ(KyNetGameMsg::getU32(sent.bytes.data()), widget.getReplicationId());
    EXPECT_EQ(KyNetGameMsg::getU16(sent.bytes.data() + 4), 0);
    EXPECT_FLOAT_EQ(r.replication->findReplicator(widget.getReplicationId())->interval, 0.5f);

    // Closing arrives as a broadcast event, not through the script. The choice made before it
    // stays.
    KyEventManager::instance()->broadcast("OnNetGameVotingClosed", KyParams());
    EXPECT_TRUE(widget.isVotingClosed());
    widget.getScript()->fire("SetChoice", VoteRun::intParams(1));
    EXPECT_EQ(widget.getChoice(), 0);
    EXPECT_EQ(r.broadcastVotes.size(), 2u) << "nothing broadcast once closed";

    // Never loaded, so it has no registration to undo. Its choice goes from -1 to 0 here: missing
    // parameters still count as a choice.
    KyNetGameVoteEntity fresh;
    fresh.getScript()->fire("SetChoice", KyParams());
    EXPECT_EQ(fresh.getChoice(), 0) << "no int reads 0";
    fresh.getScript()->fire("Hide", KyParams());
    EXPECT_FALSE(fresh.isVisible());
    widget.onPreRelease();
}

TEST(KyNetGameInvitationEntity, ThePlugsAskTheManagerAndAcceptingBroadcasts) {
    KyFrameManagers frames;
    KyNetGameInvitationEntity invitations;
    // No manager has been made yet, so the plug has to answer false without one.
    EXPECT_FALSE(invitations.getScript()->fire("AreInvitationsSupported").boolValue) << "without a manager";
    KyNetLoopback net;
    net.init();
    // Now the false is the loopback's own answer from areInvitationsSupported.
    EXPECT_FALSE(invitations.getScript()->fire("AreInvitationsSupported").boolValue);
    EXPECT_FALSE(invitations.getScript()->fire("HasNewInvitation").boolValue);
    int accepted = 0;
    KyEventMap events;
    // One broadcast without parameters adds 1; a second broadcast or a single parameter would make
    // it 2.
    events.registerHandler("OnInvitationAccepted", [&](const KyParams& p) { accepted += 1 + p.getSize(); });
    invitations.getScript()->fire("AcceptInvitation");
    EXPECT_EQ(accepted, 1) << "once, with empty parameters";
    net.release();
}
