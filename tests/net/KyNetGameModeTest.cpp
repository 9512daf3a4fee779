// The online mode's match machine: requests answered in every state and
// from anyone, the clock filter and the start agreement, the holds on game
// time, the rematch, and whole matches of two and three modes over a relay
// that loses, duplicates and delays what they send.
#include <gtest/gtest.h>

#include "../support/KyFrameManagers.h"
#include "KyGameConfig.h"
#include "KyGameUtil.h"
#include "KyHash.h"
#include "KyNetGameMode.h"
#include "KyNetGameMsg.h"
#include "KyNetModeRelay.h"
#include "KyParams.h"
#include "KyParseJson.h"
#include "KyScopedComponent.h"
#include "KyStartMatchMsg.h"
#include "KyStateResponseMsg.h"
#include "KyTickManager.h"
#include "KyTimeSyncResponseMsg.h"
#include "KyWaitingRoomResponseMsg.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using Sample = KyNetGameMode::ClockSample;

constexpr float kFrame = 1.0f / 60.0f;

// One mode (player "1") whose only peer, "2", is played by the test.
struct Scripted {
    // Declared first, so the frame managers are there before the relay adds players and go away
    // after it.
    KyFrameManagers frames;
    KyNetModeRelay relay;
    // Both pointers lead into the relay's first player, which the relay owns; they are valid as
    // long as it keeps that player.
    KyNetRelayEndpoint* net = nullptr;
    KyNetGameMode* mode = nullptr;

    explicit Scripted(double stagger = 0.0) {
        relay.addPlayers(2, stagger, 1);
        net = relay.players[0]->net.get();
        mode = relay.players[0]->mode.get();
    }
    // The peer is looked up on each call instead of being kept, because tests make it leave.
    KyNetGameManager::Peer* two() { return net->findPeer("2"); }
    // Hands the message to player 1 directly, past the relay's loss and delay, so its effect can
    // be checked as soon as this returns. A message without a body arrives as a null pointer with
    // size 0.
    void from2(uint8_t code, const KyNetGameMsg* msg = nullptr) {
        net->makeCurrent();
        std::vector<uint8_t> body(msg ? size_t(msg->getSize()) : 0);
        if (msg) msg->write(body.data());
        net->notifyMessage(two(), code, body.empty() ? nullptr : body.data(), int32_t(body.size()));
    }
    // Returns false if the state is not reached in the given time, so a stuck machine fails the
    // test instead of hanging it.
    bool stepUntil(const char* state, double seconds = 30.0, float dt = kFrame) {
        return relay.runUntil([&] { return std::string(mode->getStateName()) == state; }, seconds, dt);
    }
    // The body of the last message of that code the mode sent, if any.
    const std::vector<uint8_t>* lastSent(uint8_t code) const {
        // Walks backwards; testing before the decrement lets the unsigned index stop at 0 without
        // wrapping. `sent` and `sentBodies` are matched by index, so a test that clears one must
        // clear the other before calling this. The returned pointer is good only until the list
        // changes.
        for (size_t i = net->sent.size(); i-- > 0;)
            if (net->sent[i].first == code) return &net->sentBodies[i];
        return nullptr;
    }
    size_t sentCount(uint8_t code) const {
        return size_t(std::count_if(net->sent.begin(), net->sent.end(),
                                    [code](const auto& s) { return s.first == code; }));
    }
    // Peer 2 is heard, admitted and reports its level loaded.
    void toTimeSync() {
        from2(KyNetGameMsg::kStateRequest);
        // An ASSERT in a helper ends only the helper; the calling test goes on.
        ASSERT_TRUE(stepUntil("WaitForOthers"));
        from2(KyNetGameMsg::kLoadedAnswer);
        ASSERT_TRUE(stepUntil("TimeSync"));
    }
    // Five clock samples from a peer whose clock reads `offset` ms more than
    // ours, each answered one frame after its request.
    void answerClock(int32_t offset) {
        for (int i = 0; i < 5; ++i) {
            // If no newer request has gone out since the last round, the same one is answered
            // again and its round trip is one frame longer.
            const std::vector<uint8_t>* request = lastSent(KyNetGameMsg::kTimeSyncRequest);
            ASSERT_NE(request, nullptr);
            // The time is copied out before the step, which may send more messages and move the
            // stored bodies.
            const uint32_t sent = KyNetGameMsg::getU32(request->data());
            relay.step(kFrame);
            KyTimeSyncResponseMsg answer;
            answer.requesterTime = sent;
            const uint32_t now = uint32_t(net->getNetworkTime());
            // Half the round trip is added so that the estimate gives `offset` back. With offset
            // 5000, sent 1000 and now 1016 the answer is 6008, and 6008 - 1000 - 8 = 5000.
            // Negative offsets work through unsigned wrapping.
            answer.responderTime = sent + uint32_t(offset) + (now - sent) / 2;
            from2(KyNetGameMsg::kTimeSyncResponse, &answer);
        }
    }
};

}  // namespace

TEST(KyNetGameMode, RequestsAreAnsweredToAnyoneInEveryStateButNothingIsReadWhileLoading) {
    Scripted s;
    // Peer 2 has no record yet: every request is still answered, to it alone.
    struct Case {
        uint8_t code, answer;
        size_t size;
    };
    // Each row holds a request, the code that must answer it and the size of that answer's body in
    // bytes.
    const Case cases[] = {
        {KyNetGameMsg::kStateRequest, KyNetGameMsg::kStateResponse, 7},
        {KyNetGameMsg::kWaitingRoomRequest, KyNetGameMsg::kWaitingRoomResponse, 30},
        {KyNetGameMsg::kSynchronizeRequest, KyNetGameMsg::kSynchronizeResponse, 17},
        {KyNetGameMsg::kConfigurationRequest, KyNetGameMsg::kConfigurationResponse, 4},
        {KyNetGameMsg::kTimeSyncRequest, KyNetGameMsg::kTimeSyncResponse, 8},
    };
    // Makes sure that peer 2 is unknown, so the answers below cannot depend on it having been
    // admitted.
    ASSERT_EQ(s.mode->findPeerInfo("2"), nullptr);
    for (const Case& c : cases) {
        s.net->sent.clear();
        s.net->sentBodies.clear();
        // Only the clock request has a body, the requester's 4-byte time; the others are sent
        // empty.
        std::vector<uint8_t> body(c.code == KyNetGameMsg::kTimeSyncRequest ? 4 : 0, 0x11);
        s.net->notifyMessage(s.two(), c.code, body.empty() ? nullptr : body.data(), int32_t(body.size()));
        ASSERT_EQ(s.net->sent.size(), 1u) << int(c.code);
        EXPECT_EQ(s.net->sent[0].first, c.answer);
        EXPECT_EQ(s.net->sent[0].second, 1);
        EXPECT_EQ(s.net->sentBodies[0].size(), c.size) << int(c.code);
    }
    // The state answer carries the low byte of the chosen track: -1 as 255.
    s.from2(KyNetGameMsg::kStateRequest);
    const std::vector<uint8_t>* state = s.lastSent(KyNetGameMsg::kStateResponse);
    ASSERT_NE(state, nullptr);
    EXPECT_EQ((*state)[0], 1);  // in the waiting room
    EXPECT_EQ((*state)[1], 0);
    EXPECT_EQ((*state)[2], 255);
    // The loaded request is answered only once this player has loaded.
    s.net->sent.clear();
    s.from2(KyNetGameMsg::kLoadedRequest);
    EXPECT_TRUE(s.net->sent.empty());

    ASSERT_TRUE(s.stepUntil("LoadLevel"));
    s.net->sent.clear();
    s.from2(KyNetGameMsg::kStateRequest);
    s.from2(KyNetGameMsg::kRematch);
    // Messages are delivered on the spot, so an empty list means that neither of them was answered
    // on arrival.
    EXPECT_TRUE(s.net->sent.empty());
    ASSERT_TRUE(s.stepUntil("WaitForOthers"));
    s.from2(KyNetGameMsg::kLoadedRequest);
    EXPECT_EQ(s.sentCount(KyNetGameMsg::kLoadedAnswer), 1u);
}

// Works on halved round trips. In the first row they are 100, 20, 22, 21 and 23 with median 22.
// The deviation is the root mean square distance from the median, cut to a whole number: sqrt(6090
// / 5) gives 34. The 100 lies further away than that and is dropped, and the other four average
// 21.5, cut to 21.
TEST(KyNetGameMode, ClockFilterDropsSamplesFarFromTheMedian) {
    struct Case {
        const char* name;
        std::vector<Sample> samples;
        uint32_t median, deviation;
        int32_t kept, latency, offset;
    };
    // Builds samples of request time, peer time and arrival time, 500 ms apart. The peer's time is
    // taken half way through the trip, so each sample holds exactly the offset asked for.
    auto rt = [](std::vector<uint32_t> trips, uint32_t start, int32_t peerAhead) {
        std::vector<Sample> out;
        for (uint32_t t : trips)
            out.push_back({start, start + uint32_t(peerAhead) + t / 2, start + t}), start += 500;
        return out;
    };
    // A sample exactly one deviation away is kept: with halves 5 to 9 and deviation 1, the values
    // 6, 7 and 8 stay. That is also why all five stay when the deviation is 0. In the wrapping row
    // 0xFFFFFFF0 + 20 arrives at 4, and the unsigned difference is still 20.
    const Case cases[] = {
        {"one slow answer", rt({200, 40, 44, 42, 46}, 1000, 0), 22, 34, 4, 21, 0},
        {"a peer 5 s ahead", rt({30, 30, 30, 30, 30}, 700, 5000), 15, 0, 5, 15, 5000},
        {"a peer behind", rt({10, 12, 14, 16, 18}, 90000, -7000), 7, 1, 3, 7, -7000},
        // The clocks wrap through 0 between request and answer.
        {"wrapping clocks", rt({20, 20, 20, 20, 20}, 0xFFFFFFF0u, 100), 10, 0, 5, 10, 100},
    };
    for (const Case& c : cases) {
        KyNetGameMode::ClockEstimate e;
        ASSERT_TRUE(KyNetGameMode::filterClockSamples(c.samples, e)) << c.name;
        EXPECT_EQ(e.median, c.median) << c.name;
        EXPECT_EQ(e.deviation, c.deviation) << c.name;
        EXPECT_EQ(e.kept, c.kept) << c.name;
        EXPECT_EQ(e.latency, c.latency) << c.name;
        EXPECT_EQ(e.offset, c.offset) << c.name;
    }
}

TEST(KyNetGameMode, EchoesThatCannotBeRoundTripsNeitherOverflowNorCount) {
    // Round trips near 2^31 would overflow 32-bit sums of squares.
    std::vector<Sample> huge;
    // The halves sort as 1, 2, 3 and two values near 2^30, so the median is 3. The deviation is
    // about 0.63 x 2^30, which drops both large ones and leaves 1, 2 and 3 with mean 2.
    for (uint32_t t : {0x7FFFFFF0u, 2u, 4u, 0x7FFFFFFEu, 6u}) huge.push_back({0, 0, t});
    KyNetGameMode::ClockEstimate e;
    ASSERT_TRUE(KyNetGameMode::filterClockSamples(huge, e));
    EXPECT_EQ(e.median, 3u);
    EXPECT_EQ(e.kept, 3);
    EXPECT_EQ(e.latency, 2);

    // An echo "from the future" has a negative round trip: it is not kept as a
    // sample, so the peer stays unsynchronised until real answers arrive.
    Scripted s;
    s.toTimeSync();
    const uint32_t now = uint32_t(s.net->getNetworkTime());
    KyTimeSyncResponseMsg bogus;
    // Now minus this time is -100000, a negative round trip.
    bogus.requesterTime = now + 100000;
    bogus.responderTime = 0x80000000u;
    // Five is the number of good answers with which answerClock completes the synchronisation, so
    // the count alone would have been enough.
    for (int i = 0; i < 5; ++i) s.from2(KyNetGameMsg::kTimeSyncResponse, &bogus);
    EXPECT_TRUE(s.mode->findPeerInfo("2")->clockSamples.empty());
    s.relay.step(kFrame);
    EXPECT_STREQ(s.mode->getStateName(), "TimeSync");
    std::vector<Sample> negative = {{100, 0, 50}};
    // The only sample has a round trip of -50, which leaves nothing to estimate from, so the
    // filter reports failure.
    EXPECT_FALSE(KyNetGameMode::filterClockSamples(negative, e));
}

TEST(KyNetGameMode, ProposalsTurnIntoTheLocalClockOnlyFromSynchronisedPeers) {
    Scripted s;
    s.from2(KyNetGameMsg::kStateRequest);
    ASSERT_TRUE(s.stepUntil("WaitForOthers"));
    // Before its clock is measured a peer's proposal is ignored.
    KyStartMatchMsg early;
    early.startTime = 123456;
    s.from2(KyNetGameMsg::kStartMatch, &early);
    // 0 means that no proposal is held.
    EXPECT_EQ(s.mode->findPeerInfo("2")->startTime, 0);
    s.from2(KyNetGameMsg::kLoadedAnswer);
    ASSERT_TRUE(s.stepUntil("TimeSync"));
    s.answerClock(5000);
    ASSERT_TRUE(s.stepUntil("StartMatch"));
    ASSERT_TRUE(s.two()->clockSynchronised);
    // The tolerance of 1 ms covers the rounding of halved round trips.
    EXPECT_NEAR(s.two()->clockOffset, 5000, 1);
    // Round trips of 1 to 5 frames: halves 8, 16, 25, 33 and 41 ms.
    EXPECT_NEAR(s.two()->latency, 25, 2);

    const int32_t localStart = s.net->getMatchStartTime();
    // stepUntil stops in the frame that entered StartMatch, so the clock still shows the time from
    // which the player's own proposal was made.
    EXPECT_EQ(localStart, s.net->getNetworkTime() + 2000);
    // A proposal that converts to exactly 0 counts as none.
    KyStartMatchMsg zero;
    // Converting to the local clock subtracts the offset, so a proposal equal to the offset
    // becomes 0.
    zero.startTime = uint32_t(s.two()->clockOffset);
    s.from2(KyNetGameMsg::kStartMatch, &zero);
    EXPECT_EQ(s.mode->findPeerInfo("2")->startTime, 0);
    // The condition is never true, so this simply lets 2.5 s pass. That is longer than the 2 s
    // lead, which shows that the player's own start time is not enough while the peer has proposed
    // none.
    s.relay.runUntil([] { return false; }, 2.5);
    EXPECT_STREQ(s.mode->getStateName(), "StartMatch");

    // The peer's own now + 2000 is our now + 2000; the later start wins.
    KyStartMatchMsg proposal;
    // Adding the offset puts the time on the peer's clock. With offset 5000 and a local time of
    // 3000 the message says 10000, and it is stored as 5000.
    proposal.startTime = uint32_t(s.net->getNetworkTime() + s.two()->clockOffset + 2000);
    s.from2(KyNetGameMsg::kStartMatch, &proposal);
    EXPECT_EQ(s.mode->findPeerInfo("2")->startTime, s.net->getNetworkTime() + 2000);
    // Taken before the step, because the step moves the clock on.
    const int32_t agreed = s.net->getNetworkTime() + 2000;
    s.relay.step(kFrame);
    EXPECT_EQ(s.net->getMatchStartTime(), agreed);
    ASSERT_TRUE(s.stepUntil("Run", 3.0));
    EXPECT_GE(s.net->getNetworkTime(), agreed);
    // The start is noticed on a frame, so it may come up to one frame late: 16.7 ms, rounded up to
    // 17.
    EXPECT_LE(s.net->getNetworkTime(), agreed + 17);
}

TEST(KyNetGameMode, APeerThatLeavesIsNoLongerWaitedForAndJoinInProgressKeepsTheRace) {
    for (const bool joinInProgress : {true, false}) {
        SCOPED_TRACE(joinInProgress);
        Scripted s;
        s.net->joinInProgress = joinInProgress;
        s.from2(KyNetGameMsg::kStateRequest);
        ASSERT_TRUE(s.stepUntil("WaitForOthers"));
        // One more frame without a change shows that the mode is really waiting for peer 2 before
        // that peer leaves.
        s.relay.step(kFrame);
        EXPECT_STREQ(s.mode->getStateName(), "WaitForOthers");
        s.relay.leave("2");
        // Leaving must clear both the peer's record and its place among those heard from, or the
        // later states would go on waiting for it.
        EXPECT_EQ(s.mode->findPeerInfo("2"), nullptr);
        EXPECT_TRUE(s.mode->getHeardFrom().empty());
        // With nobody left TimeSync passes at once; StartMatch then either
        // runs the race 2 s after its own proposal or, without join in
        // progress, gives up alone.
        ASSERT_TRUE(s.stepUntil("StartMatch", 0.2));
        const int32_t began = s.net->getNetworkTime();
        if (joinInProgress) {
            ASSERT_TRUE(s.stepUntil("Run", 3.0));
            EXPECT_GE(s.net->getNetworkTime() - began, 2000);
            EXPECT_LE(s.net->getNetworkTime() - began, 2000 + 17);
        } else {
            ASSERT_TRUE(s.stepUntil("Alone", 0.2));
            ASSERT_TRUE(s.stepUntil("Exit", 1.0));
            EXPECT_EQ(s.mode->tick(kFrame), "FrontEnd");
        }
    }
}

// The hold count and the override change together: 0 and true outside the hold, 1 and false within
// it.
TEST(KyNetGameMode, GameTimeIsHeldFromBeginThroughStartMatchOnly) {
    Scripted s;
    KyTickManager* ticks = KyTickManager::instance();
    EXPECT_TRUE(ticks->getHoldOverride());
    EXPECT_EQ(ticks->getHoldCount(), 0);
    s.from2(KyNetGameMsg::kStateRequest);
    ASSERT_TRUE(s.stepUntil("Begin"));
    EXPECT_EQ(ticks->getHoldCount(), 1);
    EXPECT_FALSE(ticks->getHoldOverride());
    ASSERT_TRUE(s.stepUntil("WaitForOthers"));
    // Still 1 a few states later: a single hold spans them, and it is given back once when the
    // race runs.
    EXPECT_EQ(ticks->getHoldCount(), 1);
    EXPECT_FALSE(ticks->getHoldOverride());
    // With the peer gone, the clock samples and its start proposal are no longer needed to reach
    // Run.
    s.relay.leave("2");
    ASSERT_TRUE(s.stepUntil("Run", 3.0));
    EXPECT_EQ(ticks->getHoldCount(), 0);
    EXPECT_TRUE(ticks->getHoldOverride());
}

TEST(KyNetGameMode, ARematchRepeatsItsSignalCountsDownAndResetsTheMatch) {
    Scripted s;
    // The top bit of the seed is clear in a mode that has not been through a match; the end of
    // this test expects it to be set after the reset.
    EXPECT_EQ(s.mode->getMatchSeed() & 0x80000000u, 0u);
    s.from2(KyNetGameMsg::kStateRequest);
    ASSERT_TRUE(s.stepUntil("WaitForOthers"));
    s.relay.leave("2");
    ASSERT_TRUE(s.stepUntil("Run", 3.0));

    s.mode->getEventMap().dispatch("OnNetGameRematch", KyParams());
    s.net->sent.clear();
    s.net->sentBodies.clear();
    std::vector<std::string> timer;
    std::vector<int> signalFrames;
    int frame = 0;
    // 1/16 s is exact in binary, so four frames make exactly 0.25 s and the signal spacing can be
    // compared without a tolerance.
    const float dt = 0.0625f;
    s.relay.step(dt);
    ASSERT_STREQ(s.mode->getStateName(), "Rematch");
    EXPECT_EQ(s.mode->getGameState(), 4);
    // The limit of 200 frames, 12.5 s, ends the loop if the state never does.
    while (std::string(s.mode->getStateName()) == "Rematch" && frame < 200) {
        const size_t before = s.sentCount(KyNetGameMsg::kRematch);
        // Only changes of the text are kept, so the list holds each countdown value once.
        if (timer.empty() || timer.back() != s.mode->getTimerText()) timer.push_back(s.mode->getTimerText());
        s.relay.step(dt);
        ++frame;
        if (s.sentCount(KyNetGameMsg::kRematch) != before) signalFrames.push_back(frame);
    }
    EXPECT_EQ(timer, (std::vector<std::string>{"0:05", "0:04", "0:03", "0:02", "0:01", "0:00"}));
    // Every 0.25 s (four frames of 1/16 s) for the 5 s of the state.
    ASSERT_GE(signalFrames.size(), 19u);
    for (size_t i = 1; i < signalFrames.size(); ++i) EXPECT_EQ(signalFrames[i] - signalFrames[i - 1], 4);
    EXPECT_NEAR(frame * dt, 5.0f, 0.15f);
    // The bit is still clear just after Rematch ends, and set by the time the waiting room is
    // reached.
    EXPECT_EQ(s.mode->getMatchSeed() & 0x80000000u, 0u);
    ASSERT_TRUE(s.stepUntil("WaitingRoom", 1.0));
    EXPECT_NE(s.mode->getMatchSeed() & 0x80000000u, 0u);
    // The level must be loaded again for the next match.
    EXPECT_FALSE(s.mode->isLoaded());
}

TEST(KyNetGameMode, PlayersOverALossyRelayStartTogetherAndAllFollowOneRematch) {
    for (const int count : {2, 3}) {
        SCOPED_TRACE(count);
        // Scripted is not used here, because all the players are real modes talking through the
        // relay.
        KyFrameManagers frames;
        KyNetModeRelay relay;
        // One message in five is lost, one in ten arrives twice, and each takes 2 to 12 ms, so the
        // match only works if requests are repeated and duplicates do no harm.
        relay.loss = 0.2f;
        relay.duplicate = 0.1f;
        relay.minDelay = 0.002;
        relay.maxDelay = 0.012;
        // Their network clocks differ by 0.7 s a player.
        relay.addPlayers(count, 0.7);
        auto allRun = [&] {
            // runAt stays negative until that player's race has begun.
            for (auto& p : relay.players)
                if (p->runAt < 0.0) return false;
            return true;
        };
        ASSERT_TRUE(relay.runUntil(allRun, 30.0));
        double first = 1e9, last = -1e9;
        for (auto& p : relay.players) {
            first = std::min(first, p->runAt);
            last = std::max(last, p->runAt);
        }
        // Each player starts on a frame, so one frame is the closest agreement that can be asked
        // for.
        EXPECT_LE(last - first, kFrame + 1e-6) << "runs began " << (last - first) * 1000.0 << " ms apart";
        // Player i entered 0.7 s before player i + 1, so its clock reads more.
        for (size_t i = 0; i < relay.players.size(); ++i)
            for (size_t j = 0; j < relay.players.size(); ++j) {
                if (i == j) continue;
                const KyNetGameManager::Peer* peer = relay.players[i]->net->findPeer(relay.players[j]->net->id());
                ASSERT_NE(peer, nullptr);
                EXPECT_TRUE(peer->clockSynchronised);
                // Player 0 sees player 1 at -700 and player 2 at -1400. The 12 ms allow for trips
                // that take longer one way than the other.
                EXPECT_NEAR(peer->clockOffset, (int(i) - int(j)) * 700, 12) << i << " sees " << j;
            }

        // One player asks; everyone goes through Rematch and Reset back to
        // the waiting room.
        for (auto& p : relay.players) p->states.clear();
        relay.players.back()->mode->getEventMap().dispatch("OnNetGameRematch", KyParams());
        auto allBack = [&] {
            for (auto& p : relay.players) {
                const auto& st = p->states;
                // Each search begins where the one before it stopped, which enforces the order
                // Rematch, Reset, WaitingRoom. If a state is missing its search returns the end,
                // and so do those after it.
                auto r = std::find(st.begin(), st.end(), "Rematch");
                auto z = std::find(r, st.end(), "Reset");
                if (std::find(z, st.end(), "WaitingRoom") == st.end()) return false;
            }
            return true;
        };
        ASSERT_TRUE(relay.runUntil(allBack, 15.0));
        for (auto& p : relay.players) EXPECT_NE(p->mode->getMatchSeed() & 0x80000000u, 0u);
    }
}

TEST(KyNetGameMode, APeerLeavingInAnyWaitingStateIsNoLongerWaitedFor) {
    for (const char* state : {"WaitForOthers", "TimeSync", "StartMatch"}) {
        SCOPED_TRACE(state);
        Scripted s;
        s.from2(KyNetGameMsg::kStateRequest);
        ASSERT_TRUE(s.stepUntil("WaitForOthers"));
        // Each further state needs one more thing from the peer: its loaded answer for TimeSync,
        // then its clock samples for StartMatch. The peer never proposes a start, so the last
        // state waits as well.
        if (std::string(state) != "WaitForOthers") {
            s.from2(KyNetGameMsg::kLoadedAnswer);
            ASSERT_TRUE(s.stepUntil("TimeSync"));
        }
        if (std::string(state) == "StartMatch") {
            s.answerClock(300);
            ASSERT_TRUE(s.stepUntil("StartMatch"));
        }
        // Still waiting for peer 2 a second later.
        s.relay.runUntil([] { return false; }, 1.0);
        ASSERT_STREQ(s.mode->getStateName(), state);
        s.relay.leave("2");
        EXPECT_TRUE(s.mode->getPeerInfos().empty());
        // The limit of 3 s leaves room for the 2 s lead of the player's own proposal.
        EXPECT_TRUE(s.stepUntil("Run", 3.0));
    }
}

TEST(KyNetGameMode, TheDifficultyIsTheRoundedMeanOfTheChosenOnes) {
    struct Case {
        std::vector<int32_t> values;
        int32_t agreed;
    };
    // Values outside 0 to 2 are left out of the mean, so {7, 0} gives 0 and {-1, 2} gives 2.
    // Halves round up, as {0, 1} gives 1, and with no usable value the result is 1.
    const Case cases[] = {
        {{0, 2}, 1}, {{0, 1}, 1}, {{-1, 2}, 2}, {{-1}, 1}, {{}, 1}, {{2, 2, 1}, 2}, {{0, 0, 1}, 0}, {{7, 0}, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(KyNetGameMode::averageDifficulty(c.values), c.agreed) << c.values.size();
}

TEST(KyNetGameMode, OnlyVotesForOfferedSlotsCountAndWithoutOneThePickNumberChooses) {
    struct Case {
        std::vector<int32_t> votes;
        int32_t n;
        float pick;
        int32_t slot;
    };
    // The valid votes are sorted and the one at trunc(count x pick) wins, so a slot with more
    // votes has a greater chance. For 0, 0, 1, 2 a pick of 0.49 gives index 1 and slot 0, while
    // 0.5 gives index 2 and slot 1. In the last row ten votes would give index 9 and slot 2, but
    // eight give slot 0.
    const Case cases[] = {
        {{-1, -1}, 3, 0.0f, 0},          // nobody voted
        {{-1, 5, 3}, 3, 0.7f, 2},        // none offered: trunc(3 x 0.7)
        {{-1, 3}, 3, 0.9999999f, 2},
        {{2, -1, 7}, 3, 0.1f, 2},        // the one valid vote
        {{2, 0, 0, 1}, 3, 0.0f, 0},      // sorted 0, 0, 1, 2
        {{2, 0, 0, 1}, 3, 0.49f, 0},
        {{2, 0, 0, 1}, 3, 0.5f, 1},
        {{2, 0, 0, 1}, 3, 0.99f, 2},
        {{1, 1}, 0, 0.5f, 0},            // no slots at all
        // Only the first eight votes are counted.
        {{0, 0, 0, 0, 0, 0, 0, 0, 2, 2}, 3, 0.99f, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KyNetGameMode::chooseSlot(c.votes, c.n, c.pick), c.slot) << c.n << " " << c.pick;
}

TEST(KyNetGameMode, TheGridIsSortedByIdHashAndTurnsOnePlaceARace) {
    // Three ids, named B, A, C in the order their 64-bit hashes sort.
    std::vector<std::string> ids = {"1", "2", "3"};
    std::sort(ids.begin(), ids.end(),
              [](const std::string& a, const std::string& b) { return hashFnv64(a.c_str()) < hashFnv64(b.c_str()); });
    const std::string B = ids[0], A = ids[1], C = ids[2];
    // The ids go in shuffled and come out in hash order, so players who list each other
    // differently still get the same grid.
    EXPECT_EQ(KyNetGameMode::gridOrder({C, A, B}, 0), (std::vector<std::string>{B, A, C}));
    // The order turns left by the race number modulo the player count: 4 mod 3 = 1 moves B to the
    // back, and 5 mod 3 = 2 moves B and A.
    EXPECT_EQ(KyNetGameMode::gridOrder({A, B, C}, 4), (std::vector<std::string>{A, C, B}));
    EXPECT_EQ(KyNetGameMode::gridOrder({A, B, C}, 5), (std::vector<std::string>{C, B, A}));
    // An empty list has no count to divide by and must simply come back empty.
    EXPECT_TRUE(KyNetGameMode::gridOrder({}, 3).empty());
}

TEST(KyNetGameMode, TheVotingTimerCountsDownOnceEveryoneIsBackAndSynchronizeTakesThreeSeconds) {
    Scripted s;
    std::vector<std::string> shown;
    // Keeps a text only when it differs from the last one, so the frames in between add nothing.
    auto note = [&] {
        const std::string t = s.mode->getMacroText("NETGAME_TIMER");
        if (shown.empty() || shown.back() != t) shown.push_back(t);
    };
    // The peer reports its waiting room (the relay's cooperating player):
    // the first waiting room ends at once and the vote runs for 10 s.
    ASSERT_TRUE(s.relay.runUntil(
        [&] {
            note();
            return std::string(s.mode->getStateName()) == "Synchronize";
        },
        30.0));
    // Whatever was shown before the vote began is skipped; from "0:10" on, each second must appear
    // once and in order.
    const auto first = std::find(shown.begin(), shown.end(), "0:10");
    ASSERT_NE(first, shown.end());
    EXPECT_EQ(std::vector<std::string>(first, shown.end()),
              (std::vector<std::string>{"0:10", "0:09", "0:08", "0:07", "0:06", "0:05", "0:04", "0:03", "0:02",
                                        "0:01", "0:00"}));
    EXPECT_EQ(s.mode->getMacroText("NETGAME_TIMER_LABEL"), "NetGame_WaitRoom_Timer_Voting");
    EXPECT_TRUE(s.two()->admitted);
    EXPECT_EQ(s.mode->getGameState(), 1);

    // Everybody agrees at once, and still the state lasts 3 s.
    const double entered = s.relay.sys.getTime();
    ASSERT_TRUE(s.stepUntil("Configure", 10.0));
    EXPECT_GE(s.relay.sys.getTime() - entered, 3.0);
    // The 2.5 frames of slack cover states that begin and end only on frames.
    EXPECT_LE(s.relay.sys.getTime() - entered, 3.0 + 2.5 * kFrame);
}

TEST(KyNetGameMode, AgreementWaitsForEveryPlayerToCloseItsVotingAndListTheOthers) {
    Scripted s;
    // Stops the relay from answering for player 2, so the peer says only what this test sends.
    s.relay.cooperate = false;
    const uint32_t one = hashFnv32("1");
    // Each call sends the peer's whole view: whether its voting is closed, and the hashes of the
    // player ids it knows.
    auto waitingRoom = [&](bool closed, std::vector<uint32_t> known) {
        KyWaitingRoomResponseMsg msg;
        msg.difficulty = 1;
        msg.votingClosed = closed ? 1 : 0;
        for (uint32_t h : known) msg.entries[msg.entryCount++] = h;
        s.from2(KyNetGameMsg::kWaitingRoomResponse, &msg);
    };
    KyStateResponseMsg lobby;
    lobby.inLobby = 1;
    s.from2(KyNetGameMsg::kStateResponse, &lobby);
    s.relay.step(kFrame);
    s.from2(KyNetGameMsg::kStateResponse, &lobby);
    // This player's timer runs out first; the peer keeps voting.
    s.relay.runUntil([] { return false; }, 10.5);
    EXPECT_TRUE(s.mode->isVotingClosed());
    EXPECT_EQ(s.mode->getMacroText("NETGAME_TIMER"), "0:00");
    // The peer does list player 1, so its open voting is the one thing that prevents the
    // agreement.
    waitingRoom(false, {one});
    s.relay.runUntil([] { return false; }, 1.0);
    EXPECT_STREQ(s.mode->getStateName(), "FirstWaitingRoom");
    // Our answers say voting is closed and name the peer.
    s.net->sent.clear();
    s.net->sentBodies.clear();
    s.from2(KyNetGameMsg::kWaitingRoomRequest);
    const std::vector<uint8_t>* answer = s.lastSent(KyNetGameMsg::kWaitingRoomResponse);
    ASSERT_NE(answer, nullptr);
    KyWaitingRoomResponseMsg mine;
    ASSERT_TRUE(readNetGameMsg(KyNetGameMsg::kWaitingRoomResponse, answer->data(), int32_t(answer->size()), mine));
    EXPECT_EQ(mine.votingClosed, 1);
    ASSERT_EQ(mine.entryCount, 1);
    EXPECT_EQ(mine.entries[0], hashFnv32("2"));
    // Closed, but without us in its list: still no agreement.
    waitingRoom(true, {hashFnv32("7")});
    s.relay.runUntil([] { return false; }, 1.0);
    EXPECT_STREQ(s.mode->getStateName(), "FirstWaitingRoom");
    // Player 1 is listed now, but the extra player 7 is one that this mode does not know, so the
    // two views still differ.
    waitingRoom(true, {one, hashFnv32("7")});
    s.relay.runUntil([] { return false; }, 1.0);
    EXPECT_STREQ(s.mode->getStateName(), "FirstWaitingRoom");
    waitingRoom(true, {one});
    // With voting closed and matching lists the agreement follows within two frames.
    s.relay.step(kFrame);
    s.relay.step(kFrame);
    EXPECT_STREQ(s.mode->getStateName(), "Synchronize");
}

TEST(KyNetGameMode, ALonePlayerNeverAgreesAndSeesNoTimer) {
    Scripted s;
    s.relay.leave("2");
    // 20 s is twice the length of the vote, so a timer running for a lone player would have ended
    // by now.
    s.relay.runUntil([] { return false; }, 20.0);
    EXPECT_STREQ(s.mode->getStateName(), "FirstWaitingRoom");
    EXPECT_EQ(s.mode->getMacroText("NETGAME_TIMER"), "");
    EXPECT_EQ(s.mode->getMacroText("NETGAME_TIMER_LABEL"), "");
}

TEST(KyNetGameMode, ANewcomerTakesTheMatchSeedOfThePlayersAlreadyInTheMatchAndItsTrackOrder) {
    // The constants and the track sheet are in place before the mode is built.
    KyScopedComponent<KyGameUtil> util(std::in_place);
    util->setDatabase("ConstantDB", parse(R"({"Game": {"NetGameTrackVoteChoices": 3}})"));
    util->setSheet("Tracks", parse(R"([["Track", "Laps", "Net Game"], ["A", 1, 1], ["B", 2, ""], ["C", 3, 1],
                                        ["D", 1, 1], ["E", 1, 1], ["F", 1, 1], ["G", 1, null]])"));
    Scripted s;
    // The top bit marks the seed of a player who has already been through a match. This mode's own
    // seed has it clear, so it gives way to the peer's.
    const uint32_t veteran = 0x80001234u;
    s.relay.robotMatchSeed = veteran;
    ASSERT_EQ(s.mode->getMatchSeed() & 0x80000000u, 0u);
    ASSERT_TRUE(s.stepUntil("ConfigureFade"));
    EXPECT_EQ(s.mode->getMatchSeed(), veteran);
    const std::vector<int32_t> tracks = s.mode->getNetTracks();
    // The shuffle depends only on the sheet and the seed, so players who share the seed work out
    // the same order without sending it.
    EXPECT_EQ(tracks, KyNetGameMode::shuffleNetTracks(util->getSheet("Tracks"), veteran));
    std::vector<int32_t> sorted = tracks;
    std::sort(sorted.begin(), sorted.end());
    // Tracks are numbered by sheet row after the header. B with an empty mark and G with null do
    // not take part, which leaves rows 0, 2, 3, 4 and 5.
    EXPECT_EQ(sorted, (std::vector<int32_t>{0, 2, 3, 4, 5}));
    EXPECT_EQ(util->getTrackVotes(), tracks);
    // Race 0 offers the first three of the match's order, race 1 the next.
    EXPECT_EQ(s.mode->getRaceCounter(), 0);
    for (int32_t slot = 0; slot < 5; ++slot) EXPECT_EQ(s.mode->getTrackVoteChoice(slot), tracks[size_t(slot % 5)]);
    const int32_t chosen = s.mode->getChosenTrack();
    // The search covers only the first three tracks, the ones offered in race 0, and returns the
    // end of that range if the chosen one is not there.
    EXPECT_NE(std::find(tracks.begin(), tracks.begin() + 3, chosen), tracks.begin() + 3);
    ASSERT_TRUE(s.stepUntil("Begin"));
    EXPECT_EQ(s.mode->getRaceCounter(), 1);
    EXPECT_EQ(util->getVoteCycle(), 1);
    // Race 1 starts three places further on and wraps around the five tracks: its slots 0, 1 and 2
    // show entries 3, 4 and 0.
    for (int32_t slot = 0; slot < 5; ++slot)
        EXPECT_EQ(s.mode->getTrackVoteChoice(slot), tracks[size_t((slot + 3) % 5)]) << slot;
    // The race's event: both players, the configuration of the chosen row.
    const KyGameConfig& config = KyGameConfig::current();
    // The rows are named A to G in order, so row 2 is "C".
    const std::string name(1, char('A' + chosen));
    EXPECT_EQ(config.trackName, name);
    EXPECT_EQ(config.projectAsset, "Games/" + name + "_Race");
    EXPECT_EQ(config.gameType, "Race");
    // Among the tracks that take part only C has 3 laps; the others have 1.
    EXPECT_EQ(config.lapCount, chosen == 2 ? 3 : 1);
}
