// Leaderboards against the loopback web service: the time encoding, shared
// and aged queries, one retrieval at a time, the rows of the player and his
// friends only, and nothing sent while signed out.
#include "KyLeaderboardManager.h"
#include "KyScopedComponent.h"
#include "KyTestGameServices.h"
#include "KyTestWebService.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace {
using Query = KyLeaderboardManager::KyQuery;

class LeaderboardTest : public ::testing::Test {
protected:
    // The player starts signed out, so each test signs in for itself. Bo is made a friend here
    // because rows are kept only for the player and his friends, and every test with rows relies
    // on that.
    void SetUp() override {
        services.create();
        services->addFriend("00000000000000b0", "Bo");
        boards.create()->init();
    }
    // Ticks once the retrieval in flight has its answer.
    void settle() {
        // The transfer stops pending once the answer is in, but the query changes status only in
        // the tick that follows, so both steps are needed. A failed ASSERT here leaves only this
        // helper; the calling test goes on.
        ASSERT_TRUE(KyTestWebService::waitFor([&] { return !boards->isTransferPending(); }));
        boards->tick(0.0f);
    }
    size_t retrieveCount() {
        const auto received = web.server.received();
        // The count goes by target path, so a submission that the server received is not taken for
        // a retrieval.
        return size_t(std::count_if(received.begin(), received.end(),
                                    [](const auto& r) { return r.target == KyLeaderboardManager::kRetrievePath; }));
    }

    // Members are destroyed in reverse order: the leaderboard manager goes first, then the game
    // services, and the web service last.
    KyTestWebService web;
    KyScopedComponent<KyTestGameServices> services;
    KyScopedComponent<KyLeaderboardManager> boards;
};
}  // namespace

TEST(LeaderboardValues, TimesGoOutAsNegativeMillisecondsAndComeBackAsSeconds) {
    int64_t value = 0;
    // 0.4321 s is 432.1 ms and goes out as -432, so the fraction of a millisecond is lost. The
    // sign makes a shorter time the greater value: -40000 ranks above -50000.
    ASSERT_TRUE(KyLeaderboardManager::encodeTime(0.4321f, value));
    EXPECT_EQ(value, -432);
    ASSERT_TRUE(KyLeaderboardManager::encodeTime(61.25f, value));
    EXPECT_EQ(value, -61250);
    EXPECT_FLOAT_EQ(KyLeaderboardManager::decodeValue(-432), 0.432f);
    EXPECT_FALSE(KyLeaderboardManager::encodeTime(std::numeric_limits<float>::quiet_NaN(), value));
    EXPECT_FALSE(KyLeaderboardManager::encodeTime(std::numeric_limits<float>::infinity(), value));
    // 1e30 is finite, yet in milliseconds it is 1e33, far beyond the 9.2e18 an int64_t can hold. A
    // check for NaN and infinity alone would let it through.
    EXPECT_FALSE(KyLeaderboardManager::encodeTime(1e30f, value));
}

TEST_F(LeaderboardTest, SubmittedTimesComeBackWithTheFriendsRowsAndNoStranger) {
    services->setSignedIn("00000000000000a0", "Ana");
    web.service.putScore("VR_Bay", "00000000000000b0", -50000);
    web.service.putScore("VR_Bay", "00000000000000c0", -40000);  // a stranger, better than both
    boards->submitScore("VR_Bay", 61.25f);
    // The submission travels in the background. Without this wait the retrieval could be answered
    // before Ana's time is stored, and her row would be absent.
    ASSERT_TRUE(KyTestWebService::waitFor([&] {
        int64_t v = 0;
        return web.service.getScore("VR_Bay", "00000000000000a0", v) && v == -61250;
    }));
    Query* q = boards->createQuery("VR_Bay");
    boards->tick(0.0f);
    // The tick only sends the request. The status stays pending until a later tick picks up the
    // answer.
    EXPECT_EQ(q->getStatus(), Query::kPending);
    settle();
    ASSERT_EQ(q->getStatus(), Query::kDone);
    ASSERT_EQ(q->getResults().size(), 2u);
    EXPECT_EQ(q->getResults()[0].gamerTag, "Ana");
    EXPECT_EQ(q->getResults()[0].gamerId, "00000000000000a0");
    // The stored values -40000, -50000 and -61250 give ranks 1, 2 and 3. The service's rank is
    // kept as it came, so it still counts the stranger whose row was dropped. Ana's own row stands
    // first although Bo is ranked better.
    EXPECT_EQ(q->getResults()[0].rank, 3);
    EXPECT_FLOAT_EQ(q->getResults()[0].value, 61.25f);
    EXPECT_EQ(q->getResults()[1].gamerTag, "Bo");
    EXPECT_EQ(q->getResults()[1].rank, 2);
    q->removeRef();
}

TEST_F(LeaderboardTest, AnAnswerKeepsOnlyThePlayersAndFriendsReadableRows) {
    services->setSignedIn("00000000000000a0", "Ana");
    const KyLoopbackWebService& s = web.service;
    // Five elements, of which one may stay: a stranger's row, an id of 20 decoded bytes that the
    // cipher rejects, Bo's good row, the player's own row with text for a value, and a bare number
    // in place of an object.
    const std::string answer = "[{\"AuthID\":\"" + s.encipher("00000000000000c0") + "\",\"Rank\":1,\"Value\":-40000}," +
                               "{\"AuthID\":\"AAECAwQFBgcICQoLDA0ODxAREhM=\",\"Rank\":2,\"Value\":-1}," +
                               "{\"AuthID\":\"" + s.encipher("00000000000000b0") + "\",\"Rank\":3,\"Value\":-50000}," +
                               "{\"AuthID\":\"" + s.encipher("00000000000000a0") + "\",\"Rank\":4,\"Value\":\"x\"}," +
                               "7]";
    std::vector<KyLeaderboardManager::Row> rows;
    // Bad elements cost only themselves: the call still succeeds and the good row is kept.
    ASSERT_TRUE(KyLeaderboardManager::readRetrieveAnswer(answer, *services, rows));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].gamerTag, "Bo");
    EXPECT_EQ(rows[0].rank, 3);
    EXPECT_FLOAT_EQ(rows[0].value, 50.0f);
    // On the first pass rows still holds Bo's row from the call above, so the check for emptiness
    // shows that a failed read clears its output.
    for (const char* text : {"", "{}", "NotFound", "[1,"}) {
        EXPECT_FALSE(KyLeaderboardManager::readRetrieveAnswer(text, *services, rows)) << text;
        EXPECT_TRUE(rows.empty()) << text;
    }
    // An empty array is a proper answer with nobody in it, so it succeeds, unlike empty text or an
    // object.
    EXPECT_TRUE(KyLeaderboardManager::readRetrieveAnswer("[]", *services, rows));
}

TEST_F(LeaderboardTest, QueriesAreSharedForAMinuteOrUntilASubmission) {
    services->setSignedIn("00000000000000a0", "Ana");
    Query* first = boards->createQuery("VR_Bay");
    Query* second = boards->createQuery("VR_Bay");
    EXPECT_EQ(first, second);
    Query* other = boards->createQuery("vr_bay");
    EXPECT_NE(other, first) << "names match exactly";
    // Age is counted from the seconds given to tick, so 59 of them pass without waiting and stay
    // just inside the minute.
    boards->tick(59.0f);
    Query* third = boards->createQuery("VR_Bay");
    EXPECT_EQ(third, first);
    // The submission expires the shared query, so the next createQuery does not hand out times
    // from before it. The old query stays usable for those who still hold it.
    boards->submitScore("VR_Bay", 70.0f);
    Query* fresh = boards->createQuery("VR_Bay");
    EXPECT_NE(fresh, first);
    EXPECT_TRUE(first->isExpired());
    // Each createQuery call is matched by one removeRef, shared or not. The first three pointers
    // are the same object, which is released three times.
    for (Query* q : {first, second, third, other, fresh}) q->removeRef();
}

TEST_F(LeaderboardTest, TheSecondQueryWaitsForTheFirst) {
    services->setSignedIn("00000000000000a0", "Ana");
    Query* a = boards->createQuery("VR_A");
    Query* b = boards->createQuery("VR_B");
    boards->tick(0.0f);
    EXPECT_EQ(boards->getActiveQuery(), a);
    ASSERT_TRUE(KyTestWebService::waitFor([&] { return !boards->isTransferPending(); }));
    EXPECT_EQ(retrieveCount(), 1u);
    // Both queries were queued before the tick, but the server has seen one request, so b has not
    // been sent yet.
    EXPECT_EQ(b->getStatus(), Query::kPending);
    boards->tick(0.0f);  // finishes a, starts b in the same tick
    EXPECT_EQ(a->getStatus(), Query::kDone);
    EXPECT_EQ(boards->getActiveQuery(), b);
    settle();
    EXPECT_EQ(b->getStatus(), Query::kDone);
    EXPECT_EQ(retrieveCount(), 2u);
    a->removeRef();
    b->removeRef();
}

TEST_F(LeaderboardTest, AHeldQueryIsNeverDroppedAndAReleasedOldOneIs) {
    services->setSignedIn("00000000000000a0", "Ana");
    Query* q = boards->createQuery("VR_Bay");
    boards->tick(0.0f);
    settle();
    // 500 seconds pass, far beyond the sharing minute, yet the reference held by the test keeps
    // the query and its result in the queue.
    for (int i = 0; i < 5; ++i) boards->tick(100.0f);
    ASSERT_EQ(boards->getQueue().size(), 1u);
    EXPECT_EQ(boards->getQueue()[0], q);
    EXPECT_EQ(q->getStatus(), Query::kDone);
    q->removeRef();
    // The queue is cleaned up in tick, so a tick follows the release before the queue is checked.
    // After removeRef the test no longer touches q.
    boards->tick(0.0f);
    EXPECT_TRUE(boards->getQueue().empty());
}

TEST_F(LeaderboardTest, SignedOutQueriesFailAtOnceAndNothingIsSent) {
    Query* q = boards->createQuery("VR_Bay");
    boards->submitScore("VR_Bay", 30.0f);
    boards->tick(0.0f);
    EXPECT_EQ(q->getStatus(), Query::kFailed);
    Query* again = boards->createQuery("VR_Bay");
    EXPECT_NE(again, q) << "a failed query is not shared";
    // Signing out ages what was shared.
    services->setSignedIn("00000000000000a0", "Ana");
    // The second query was created while signed out, but no tick ran before the sign-in, so it is
    // sent here and becomes the one retrieval counted below.
    boards->tick(0.0f);
    settle();
    services->setSignedOut();
    EXPECT_TRUE(again->isExpired());
    EXPECT_EQ(retrieveCount(), 1u);
    EXPECT_EQ(web.server.received().size(), 1u) << "the signed-out submission sent nothing";
    q->removeRef();
    again->removeRef();
}
