// The challenge screens' widgets and the front end's small helpers: the
// leaderboard table's row order and lines, its status texts against the
// loopback web service and offline (a failed board asked again only once
// it is a minute old), the participants table from the game data, the rank
// picture and text, the event image with and without its icon, the news
// queries,
// the navigation node and the cheat code.
#include "KyChallengeLeaderboardEntity.h"
#include "KyChallengeParticipantsEntity.h"
#include "KyChallengeRankImageEntity.h"
#include "KyChallengeRankTextEntity.h"
#include "KyCheatCodeEntity.h"
#include "KyCloudManager.h"
#include "KyEventImageEntity.h"
#include "KyEventManager.h"
#include "KyFrameManagers.h"
#include "KyGameConfig.h"
#include "KyGameUtil.h"
#include "KyNewsInfoEntity.h"
#include "KyParams.h"
#include "KyParseJson.h"
#include "KyPlugProbe.h"
#include "KyScopedComponent.h"
#include "KyScriptComponent.h"
#include "KyStorageManager.h"
#include "KyStringDB.h"
#include "KyTestGameServices.h"
#include "KyTestWebService.h"
#include "KyUI.h"
#include "KyUINavigationNodeEntity.h"
#include "KyUIScreenTestContent.h"
#include "KyNullGfx.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {
using Row = KyLeaderboardManager::Row;
using Query = KyLeaderboardManager::KyQuery;
// Drives the challenge widgets without a screen: a test sets properties from JSON, calls the draw
// or query method itself and reads back the rows, text or slot the widget chose. The leaderboard
// widgets ask the board manager through a helper of their own, so a result appears only after a
// query has been made, the manager ticked and the widget asked again. The current track in
// KyGameConfig is shared by the whole process and names the board, so tests that set it clear it
// afterwards. The later tests cover the event image, news, navigation and cheat code with only the
// managers each one needs.
const std::string kPlayer = "00000000000000a0";

// `n` rows ranked 1..n; the player's at `player` (-1: none).
std::vector<Row> challengeRows(int n, int player) {
    // Values run from 60 s upward in steps of one second, so the rank order is also the order of
    // the times. Every row has its own id, and only the player's row carries kPlayer.
    std::vector<Row> rows;
    for (int i = 0; i < n; ++i) {
        Row r;
        r.rank = i + 1;
        r.value = 60.0f + float(i);
        r.gamerTag = i == player ? "Ana" : "Friend" + std::to_string(i);
        r.gamerId = i == player ? kPlayer : "id" + std::to_string(i);
        rows.push_back(r);
    }
    return rows;
}

// Sets a property the way loaded data would, so the value is JSON and a string needs its own
// quotes inside the literal. The assert leaves only this helper on an unknown name, and the test
// goes on with the failure recorded.
void challengeSet(KyEntity& e, const char* name, const char* json) {
    KyProperty* p = e.findProperty(name);
    ASSERT_NE(p, nullptr) << name;
    p->setValue(parse(json), false);
}

// Signs the player in and names a track before each test, since own rows are found by the
// signed-in id and the board name is built from the track. The string table starts empty, so a
// text reads as "@" and its id until a test applies a document.
class ChallengeWidgetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        services.create();
        services->setSignedIn(kPlayer, "Ana");
        KyGameConfig::current().trackName = "Bay";
    }
    // The configuration outlives the fixture, and a track left in it would give later tests a
    // board to ask for.
    void TearDown() override { KyGameConfig::current().trackName.clear(); }

    KyFrameManagers frame;
    KyScopedComponent<KyTestGameServices> services;
    KyScopedComponent<KyStringDB> strings{std::in_place};
};
}  // namespace

TEST(ChallengeRowOrder, ThePlayersRowTakesTheLastLineOnlyWhenItLiesPastIt) {
    // The expected lists hold indexes into the rows, not ranks. With ten lines and the player at
    // index 16, the first nine rows stay and index 16 takes the tenth line. At index 9 he is
    // already on the last line and nothing moves. With a single line he gets it even from third
    // place.
    const struct {
        int rows, rowCount, player;
        std::vector<int32_t> order;
    } cases[] = {
        {25, 10, 16, {0, 1, 2, 3, 4, 5, 6, 7, 8, 16}},
        {25, 10, 4, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {25, 10, 9, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {25, 10, -1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {6, 10, 5, {0, 1, 2, 3, 4, 5}},
        {3, 1, 2, {2}},
        // Below one line nothing is shown (no line -1 to swap into).
        {5, 0, 3, {}},
        {5, -2, 3, {}},
        {0, 10, -1, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KyChallengeLeaderboardEntity::buildRowOrder(challengeRows(c.rows, c.player), c.rowCount, kPlayer),
                  c.order)
            << c.rows << " rows, RowCount " << c.rowCount << ", player at " << c.player;
}

TEST_F(ChallengeWidgetsTest, TheLeaderboardDrawsRankTagAndTimeAndHighlightsOnlyThePlayer) {
    KyChallengeLeaderboardEntity table;
    challengeSet(table, "Spacing", "40");
    challengeSet(table, "BackgroundRect", R"({"X": 20, "Y": 100, "W": 600, "H": 36})");
    std::vector<Row> rows = challengeRows(25, 16);
    // Tests that hundredths are cut and not rounded: 83.456 s reads 1:23.45, where rounding would
    // give 46.
    rows[0].value = 83.456f;
    table.drawResult(Query::kDone, rows, 1.0f);
    const auto& drawn = table.getDrawnRows();
    ASSERT_EQ(drawn.size(), 10u);
    for (size_t j = 0; j < 9; ++j) {
        EXPECT_EQ(drawn[j].rank, std::to_string(j + 1));
        EXPECT_FALSE(drawn[j].own) << j;
    }
    // The text is the row's own rank, 17, and not the number of the line it is drawn on, which is
    // 10.
    EXPECT_EQ(drawn[9].rank, "17");
    EXPECT_EQ(drawn[9].gamerTag, "Ana");
    EXPECT_TRUE(drawn[9].own);
    EXPECT_EQ(drawn[0].score, "1:23.45");
    EXPECT_EQ(drawn[1].score, "1:01.00");
    // A line's background starts at the rectangle's Y plus its index times the spacing, 100 + 2 *
    // 40 = 180. The rectangle's height of 36 plays no part.
    EXPECT_FLOAT_EQ(drawn[2].background.y, 180.0f);
    EXPECT_FLOAT_EQ(drawn[2].background.x, 20.0f);
    EXPECT_TRUE(table.getDrawnInfo().empty());

    // The service's rows come in any order: the table reads best first.
    std::vector<Row> shuffled{rows[16], rows[3], rows[0]};
    // Sorted by rank the rows are 1, 4 and 17. Two lines leave the player past the end, so he
    // replaces rank 4. The order does not go by the shortest time, which would put rank 4 first,
    // because rank 1 was given 83.456 s above.
    challengeSet(table, "RowCount", "2");
    table.drawResult(Query::kDone, shuffled, 1.0f);
    ASSERT_EQ(table.getDrawnRows().size(), 2u);
    EXPECT_EQ(table.getDrawnRows()[0].rank, "1");
    EXPECT_EQ(table.getDrawnRows()[1].rank, "17");
    EXPECT_TRUE(table.getDrawnRows()[1].own);

    challengeSet(table, "RowCount", "0");
    table.drawResult(Query::kDone, rows, 1.0f);
    // With no lines to fill, the table stays blank and does not fall back to a status text,
    // although the query is done.
    EXPECT_TRUE(table.getDrawnRows().empty());
    EXPECT_TRUE(table.getDrawnInfo().empty());
}

TEST_F(ChallengeWidgetsTest, TheLeaderboardShowsAStatusTextForEachStateWithoutRows) {
    KyChallengeLeaderboardEntity table;
    const struct {
        int32_t status;
        const char* info;
    } cases[] = {{Query::kPending, "Leaderboard_Enumerating"},
                 {Query::kFailed, "Leaderboard_NotConnected"},
                 {Query::kDone, "Leaderboard_NoScores"},
                 {7, ""}};
    for (const auto& c : cases) {
        // The same table is drawn again for each state, so every draw must replace the previous
        // text. The unknown status 7 comes last and shows that the text is cleared when no state
        // matches.
        table.drawResult(c.status, {}, 1.0f);
        EXPECT_EQ(table.getDrawnInfo(), c.info) << c.status;
        EXPECT_TRUE(table.getDrawnRows().empty());
    }
}

// The place is the index of the player's row plus one, so index 2 gives 3, and a player without a
// row gets 0. Zero and below choose the unranked picture, 1 to 3 have their own, and everything
// from 4 up shares one.
TEST(ChallengeRank, ThePlaceChoosesThePictureAndFillsTheText) {
    std::vector<Row> rows = challengeRows(40, 2);
    EXPECT_EQ(KyLeaderboardHelper::findPlace(rows, kPlayer), 3);
    EXPECT_EQ(KyLeaderboardHelper::findPlace(rows, "nobody"), 0);
    rows[30].gamerId = kPlayer;  // the last of his rows counts
    EXPECT_EQ(KyLeaderboardHelper::findPlace(rows, kPlayer), 31);
    using Image = KyChallengeRankImageEntity;
    const struct {
        int32_t place;
        Image::Slot slot;
    } cases[] = {{-1, Image::kUnranked}, {0, Image::kUnranked}, {1, Image::kFirst}, {2, Image::kSecond},
                 {3, Image::kThird},     {4, Image::kLow},      {40, Image::kLow}};
    for (const auto& c : cases) EXPECT_EQ(Image::slotForPlace(c.place), c.slot) << c.place;
    // Every occurrence of a placeholder is filled, not just the first, and a text without any
    // passes through unchanged.
    EXPECT_EQ(KyChallengeRankTextEntity::fillRank("[RANK] of [TOTAL] ([RANK])", 3, 40), "3 of 40 (3)");
    EXPECT_EQ(KyChallengeRankTextEntity::fillRank("No placeholders", 3, 40), "No placeholders");
}

TEST_F(ChallengeWidgetsTest, AgainstTheServiceAnEmptyBoardShowsNoScoresAndASubmittedTimeRanksFirstOfOne) {
    // Declared before the board manager and so destroyed after it, which keeps the service up for
    // as long as the manager exists.
    KyTestWebService web;
    KyScopedComponent<KyLeaderboardManager> boards;
    boards.create()->init();
    // Carries queries that were already asked to their result: one tick to get them moving, a wait
    // until no transfer is pending, and another tick to take up the answer. Both ticks have length
    // zero, so no board ages. The widgets must have asked before this is called.
    auto settle = [&] {
        boards->tick(0.0f);
        ASSERT_TRUE(KyTestWebService::waitFor([&] { return !boards->isTransferPending(); }));
        boards->tick(0.0f);
    };
    {
        // These widgets live in their own block so that their queries end with them. A finished
        // board is kept, so the same widgets would go on showing the empty one after the score is
        // submitted.
        KyChallengeLeaderboardEntity table;
        KyChallengeRankImageEntity image;
        KyChallengeRankTextEntity text;
        challengeSet(text, "Ranked String ID", "\"Challenge_Rank\"");
        challengeSet(text, "Unranked String ID", "\"Challenge_Unranked\"");
        challengeSet(text, "Retrieving String ID", "\"Challenge_Retrieving\"");
        // The first draw is what asks for the board, and chooseSlot() and getText() do the same
        // for the other two widgets. Until the answer is in, all three show that they are waiting.
        table.drawRows(1.0f);
        EXPECT_EQ(table.getDrawnInfo(), "Leaderboard_Enumerating");
        EXPECT_EQ(image.chooseSlot(), KyChallengeRankImageEntity::kRetrieving);
        EXPECT_EQ(text.getText(), "@Challenge_Retrieving");
        settle();
        table.drawRows(1.0f);
        EXPECT_EQ(table.getDrawnInfo(), "Leaderboard_NoScores");
        EXPECT_EQ(table.getLeaderboardName(), "VR_Bay");
        EXPECT_EQ(image.chooseSlot(), KyChallengeRankImageEntity::kUnranked);
        EXPECT_EQ(text.getText(), "@Challenge_Unranked");
        // The table has been drawn twice by now, and the second draw used the query of the first.
        EXPECT_EQ(table.getHelper().getQueryCount(), 1u) << "one query per board";
    }
    boards->submitScore("VR_Bay", 83.456f);
    // Asks the service directly until it has the score, so that the queries below cannot overtake
    // the submission and read an empty board again.
    ASSERT_TRUE(KyTestWebService::waitFor([&] {
        int64_t v = 0;
        return web.service.getScore("VR_Bay", kPlayer, v);
    }));
    KyChallengeLeaderboardEntity table;
    KyChallengeRankImageEntity image;
    KyChallengeRankTextEntity text;
    // The string table is filled only now; until here the same kind of id came back with an "@" in
    // front.
    strings->applyDocument(parse(R"({"Strings": {"Challenge_Rank": "[RANK] of [TOTAL]"}})"));
    challengeSet(text, "Ranked String ID", "\"Challenge_Rank\"");
    // The results of these three calls are ignored. They only make each new widget ask for its
    // board, so that settle() has something to carry out.
    table.drawRows(1.0f);
    image.chooseSlot();
    text.getText();
    settle();
    table.drawRows(1.0f);
    ASSERT_EQ(table.getDrawnRows().size(), 1u);
    EXPECT_TRUE(table.getDrawnRows()[0].own);
    EXPECT_EQ(table.getDrawnRows()[0].rank, "1");
    EXPECT_EQ(table.getDrawnRows()[0].score, "1:23.45");
    EXPECT_EQ(image.chooseSlot(), KyChallengeRankImageEntity::kFirst);
    EXPECT_EQ(text.getText(), "1 of 1");
    // A board that came back is kept however old it grows.
    const Query* held = table.getHelper().getQuery("VR_Bay");
    // 120 s is well past the minute after which a failed board is asked again, so an unchanged
    // query shows that age alone is not enough.
    boards->tick(120.0f);
    table.onUITick(KyParams());
    EXPECT_EQ(table.getHelper().getQuery("VR_Bay"), held);
}

TEST_F(ChallengeWidgetsTest, OfflineTheBoardFailsAndIsAskedAgainOnlyOnceAMinuteOld) {
    KyScopedComponent<KyLeaderboardManager> boards;
    // There is no test web service in this test, so the request ends as failed on the next tick
    // without any wait.
    boards.create()->init();
    KyChallengeLeaderboardEntity table;
    KyChallengeRankImageEntity image;
    KyChallengeRankTextEntity text;
    challengeSet(text, "Unranked String ID", "\"Challenge_Unranked\"");
    challengeSet(text, "Retrieving String ID", "\"Challenge_Retrieving\"");
    // All three widgets have to ask before the tick below, or their queries would still be pending
    // when the failure is checked.
    table.drawRows(1.0f);
    EXPECT_EQ(text.getText(), "@Challenge_Retrieving");
    EXPECT_EQ(image.chooseSlot(), KyChallengeRankImageEntity::kRetrieving);
    boards->tick(0.0f);
    table.drawRows(1.0f);
    EXPECT_EQ(table.getDrawnInfo(), "Leaderboard_NotConnected");
    // The failed request ends the place's wait too: no dots for ever.
    EXPECT_EQ(text.getText(), "@Challenge_Unranked");
    EXPECT_EQ(image.chooseSlot(), KyChallengeRankImageEntity::kUnranked);
    const Query* failed = table.getHelper().getQuery("VR_Bay");
    ASSERT_EQ(failed->getStatus(), Query::kFailed);
    // The age adds up over the ticks: at 59 s the failed query is kept, and one more second brings
    // it to 60, where it is asked again. The renewal happens in onUITick(), not in the manager's
    // tick.
    boards->tick(59.0f);
    table.onUITick(KyParams());
    EXPECT_EQ(table.getHelper().getQuery("VR_Bay"), failed) << "not yet a minute old";
    boards->tick(1.0f);
    table.onUITick(KyParams());
    const Query* again = table.getHelper().getQuery("VR_Bay");
    EXPECT_NE(again, failed);
    // The replacement is already a new request on its way, so the table is back to waiting.
    EXPECT_EQ(again->getStatus(), Query::kPending);
    // Without a track nothing is asked or drawn.
    KyGameConfig::current().trackName.clear();
    // A fresh table is needed, because the first one already holds a query and its count could not
    // show that nothing was asked.
    KyChallengeLeaderboardEntity idle;
    idle.drawRows(1.0f);
    EXPECT_EQ(idle.getHelper().getQueryCount(), 0u);
    EXPECT_TRUE(idle.getDrawnInfo().empty());
}

// The fixture makes no leaderboard manager, and this test adds none. The picture then falls to
// first place, and the text uses the ranked string with its placeholders left unfilled, as there
// are no numbers to put in.
TEST_F(ChallengeWidgetsTest, WithoutALeaderboardManagerTheRankWidgetsShowFirstPlace) {
    KyChallengeRankImageEntity image;
    KyChallengeRankTextEntity text;
    strings->applyDocument(parse(R"({"Strings": {"Challenge_Rank": "[RANK] of [TOTAL]"}})"));
    challengeSet(text, "Ranked String ID", "\"Challenge_Rank\"");
    EXPECT_EQ(image.chooseSlot(), KyChallengeRankImageEntity::kFirst);
    EXPECT_EQ(text.getText(), "[RANK] of [TOTAL]");
}

TEST_F(ChallengeWidgetsTest, TheParticipantsTableDrawsTheTableOrElseTheInfo) {
    KyScopedComponent<KyStorageManager> storage;
    storage.create();
    KyChallengeParticipantsEntity table;
    challengeSet(table, "RowCount", "1");  // not consulted
    // With storage but no participants entry the table draws neither rows nor a text.
    table.drawRows(1.0f);
    EXPECT_TRUE(table.getDrawnRows().empty());
    EXPECT_TRUE(table.getDrawnInfo().empty());

    KyJsonContainer& data = storage->getGameData();
    // Every entry of the table gives a line, even a broken one. A tag that is not a string reads
    // as empty, and an entry that is not an object still shows a time of 0:00.00.
    data["ChallengeParticipants"] = parse(R"({"Table": [
        {"GamerID": "id1", "GamerTag": "Bo", "Time": 83.456},
        {"GamerID": "00000000000000a0", "GamerTag": "Ana", "Time": 90},
        {"GamerTag": 5, "Time": "fast"}, 7]})");
    table.drawRows(1.0f);
    const auto& drawn = table.getDrawnRows();
    ASSERT_EQ(drawn.size(), 4u);
    EXPECT_EQ(drawn[0].gamerTag, "Bo");
    EXPECT_EQ(drawn[0].score, "1:23.45");
    EXPECT_FALSE(drawn[0].own);
    // The row is marked as the player's because its GamerID equals the signed-in id.
    EXPECT_TRUE(drawn[1].own);
    EXPECT_EQ(drawn[1].score, "1:30.00");
    EXPECT_EQ(drawn[2].gamerTag, "");
    EXPECT_EQ(drawn[3].score, "0:00.00");

    // The assignment replaces the whole entry, so the table from before is gone and only the info
    // is left to draw.
    data["ChallengeParticipants"] = parse(R"({"Info": "Challenge_NoOneRanked"})");
    table.drawRows(1.0f);
    EXPECT_TRUE(table.getDrawnRows().empty());
    EXPECT_EQ(table.getDrawnInfo(), "Challenge_NoOneRanked");
    // Members of the wrong type, an array and a bare string all count as nothing. The text from
    // the previous draw has to disappear too, so each case also checks that old output is cleared.
    for (const char* odd : {R"({"Table": 3})", R"({"Info": 3})", "[1, 2]", "\"Table\""}) {
        data["ChallengeParticipants"] = parse(odd);
        table.drawRows(1.0f);
        EXPECT_TRUE(table.getDrawnRows().empty()) << odd;
        EXPECT_TRUE(table.getDrawnInfo().empty()) << odd;
    }
}

TEST(ChallengeEventImage, TheTracksIconIsDrawnAndATrackWithoutOneGetsThePlainBox) {
    KyScopedComponent<KyNullGfx> gfx;
    gfx.create();
    ASSERT_TRUE(gfx->init(nullptr));
    KyUIScreenTestContent content;
    // The texture is added before open(), so that the content holds an icon for the track "Sample"
    // and for no other.
    content.extraTextures["UI/SelectionIcons/Track_Sample"] = "Data/Textures/UI/SelectionIcons/Track_Sample.tga";
    ASSERT_TRUE(content.open());
    // The texture of the one draw the image makes.
    auto drawnTexture = [&](KyEventImageEntity& image) -> const KyBaseTexture* {
        // drawImage() only queues the draw; it reaches the device when the sorter submits and
        // flushes. The recording is cleared first so that the count covers this image alone.
        gfx->clearRecording();
        image.drawImage(1.0f);
        gfx->beginScene(nullptr);
        content.sort->submitFrame();
        content.sort->flush();
        EXPECT_EQ(gfx->getDraws().size(), 1u);
        // The size check above does not stop the lambda, so an empty recording is handled here
        // before the first element is read.
        return gfx->getDraws().empty() ? nullptr : gfx->getDraws()[0].textures[0];
    };
    // The image picks its icon in postLoad() from the track current at that moment. The change to
    // "Nowhere" below therefore leaves this image with the icon it has.
    KyGameConfig::current().trackName = "Sample";
    KyEventImageEntity known;
    known.postLoad();
    ASSERT_NE(known.getAsset(), nullptr);
    KyGameConfig::current().trackName = "Nowhere";
    KyEventImageEntity plain;
    plain.postLoad();
    // No asset is the normal result for a track without an icon, and the image still makes its one
    // draw.
    EXPECT_EQ(plain.getAsset(), nullptr);
    // The plain box first: the device keeps a texture bound after its draw.
    EXPECT_NE(drawnTexture(plain), known.getTexture()) << "the plain box";
    EXPECT_EQ(drawnTexture(known), known.getTexture());
    known.preRelease();
    EXPECT_EQ(known.getAsset(), nullptr);
    KyGameConfig::current().trackName.clear();
}

TEST(ChallengeNewsInfo, TheQueriesFollowTheStoredNewsAndReceivedNewsFiresTheOutput) {
    KyFrameManagers frame;
    KyNewsInfoEntity news;
    for (const char* plug : {"IsAvailable", "IsInterstitial", "IsUnread"})
        {
        // Without storage or a cloud manager the plugs still answer with a bool of false and not
        // with an empty value, so a script can branch on the result.
        const KyRetVal r = news.getScript()->fire(plug);
        EXPECT_EQ(r.type, KyRetVal::kBool) << plug;
        EXPECT_FALSE(r.boolValue) << plug;
    }
    {
        // Storage and the cloud manager exist only inside this block, so the broadcast at the end
        // is handled without them.
        KyScopedComponent<KyStorageManager> storage;
        storage.create();
        KyScopedComponent<KyCloudManager> cloud;
        cloud.create();
        // The flags without the news itself count for nothing.
        KyJsonContainer& record = storage->getSharedData()["Cloud"]["News"];
        record["Interstitial"].putValue(true);
        record["Unread"].putValue(true);
        for (const char* plug : {"IsAvailable", "IsInterstitial", "IsUnread"})
            EXPECT_FALSE(news.getScript()->fire(plug).boolValue) << plug;
        // Once the record has data, all three queries turn true with the flags that were set
        // before. What the bytes contain does not matter to this check.
        const uint8_t bytes[3] = {1, 2, 3};
        record["Data"].putValue(bytes, 3);
        for (const char* plug : {"IsAvailable", "IsInterstitial", "IsUnread"})
            EXPECT_TRUE(news.getScript()->fire(plug).boolValue) << plug;
    }
    KyPlugProbe probe;
    probe.listen(news.getScript(), "OnReceived", "received");
    // The widget is reached through the event manager, the way any listener would be, and passes
    // the event on through its output plug.
    KyEventManager::instance()->broadcast("OnNewsReceived", KyParams());
    EXPECT_EQ(probe.count("received"), 1);
}

namespace {
// A widget of a screen group: takes the focus on "SetFocus".
class ChallengeFocusTarget : public KyEntity {
public:
    ChallengeFocusTarget() : KyEntity(0) {
        script = addComponent(new KyScriptComponent(this, 100, true));
        script->addInputPlug("SetFocus", KyParamDecl(), [this](const KyParams&) {
            ++focusCalls;
            // Committing with zero right after setting makes the change count at once. The node
            // reads the current focus when it is entered, so a focus still waiting to be committed
            // would be missed.
            KyUI::instance()->setFocus(this);
            KyUI::instance()->commitFocus(0.0f);
            return KyRetVal::none();
        });
    }
    KyScriptComponent* script;
    // Counts the test's own calls as well, so a value of 2 means one call by the test and one by
    // the node.
    int focusCalls = 0;
};
}  // namespace

TEST(ChallengeNavigationNode, EnteredFromAboveItFallsBackFirstAndLaterReturnsBelow) {
    KyFrameManagers frame;
    KyScopedComponent<KyUI> ui{std::in_place};
    KyUINavigationNodeEntity node;
    KyPlugProbe probe;
    probe.listen(node.getScript(), "DefaultBelow", "below");
    probe.listen(node.getScript(), "DefaultAbove", "above");
    ChallengeFocusTarget upper;
    // Held by pointer so that the test can destroy the widget while the node still remembers it.
    auto lower = std::make_unique<ChallengeFocusTarget>();
    upper.script->fire("SetFocus");

    // Nothing is remembered below yet, so the default output fires. On the way the node notes the
    // focused widget as the one above.
    node.fromAbove();
    EXPECT_EQ(probe.labels(), std::vector<std::string>{"below"});
    EXPECT_EQ(node.getAbove(), &upper);
    // Nothing is connected to the default output except the probe, so the test moves the focus to
    // the lower widget itself.
    lower->script->fire("SetFocus");
    node.fromBelow();  // back up: the upper widget it came from
    EXPECT_EQ(upper.focusCalls, 2);
    EXPECT_EQ(node.getBelow(), lower.get());
    node.fromAbove();  // and down again to where it was below
    EXPECT_EQ(lower->focusCalls, 2);
    // The label list has not grown: a remembered widget is focused directly and the default output
    // stays silent.
    EXPECT_EQ(probe.labels(), std::vector<std::string>{"below"});

    lower.reset();  // a widget that is gone reads as none
    EXPECT_EQ(node.getBelow(), nullptr);
    // With the remembered widget gone, entering from above falls back to the default output for a
    // second time.
    node.fromAbove();
    EXPECT_EQ(probe.count("below"), 2);
    // Forgets both sides, so the next entry from below has no widget to return to and fires the
    // other default.
    node.reset();
    EXPECT_EQ(node.getAbove(), nullptr);
    node.fromBelow();
    EXPECT_EQ(probe.count("above"), 1);
}

TEST(ChallengeCheatCode, OnlyTheWholeSequenceAtTheEndOfTheHistoryApplies) {
    // The sequence has nine presses, and its first four repeat before the last one. A wrong press
    // therefore cannot be made good by finishing the rest: what counts is that the latest nine
    // presses match as a whole.
    const std::vector<int32_t> code{3, 2, 0, 1, 3, 2, 0, 1, 6};
    auto join = [](std::vector<int32_t> a, const std::vector<int32_t>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const struct {
        const char* what;
        std::vector<int32_t> presses;
        int fired;
    } cases[] = {
        {"the code", code, 1},
        {"after other presses", join({4, 4, 5, 1, 1, 1, 1, 2, 7, 8}, code), 1},
        {"a wrong press in the middle", {3, 2, 0, 1, 4, 3, 2, 0, 1, 6}, 0},
        {"the rest after a wrong press", join({3, 2, 0, 1, 5}, {3, 2, 0, 1, 6}), 0},
        {"the whole code after a wrong press", join({3, 2, 0, 1, 5}, code), 1},
        {"twice", join(code, code), 2},
        {"the last press only once more", join(code, {6}), 1},
        {"eight presses", {3, 2, 0, 1, 3, 2, 0, 1}, 0},
    };
    // The frame managers and the game utility are shared by all cases, while the cheat entity and
    // its probe are made anew, so each case starts with an empty history.
    KyFrameManagers frame;
    KyScopedComponent<KyGameUtil> util;
    util.create();
    for (const auto& c : cases) {
        // The utility outlives the case, so the flag from an earlier match has to be cleared
        // before it can tell anything about this one.
        util->setBigHead(false);
        KyCheatCodeEntity cheat;
        KyPlugProbe probe;
        probe.listen(cheat.getScript(), "OnCheatApplied", "applied");
        for (int32_t b : c.presses) {
            KyParams down;
            down.addInt(b);
            down.addBool(true);
            down.addInt(0);
            // The event goes straight to the entity's own map and not through a broadcast, in the
            // argument order button, pressed, number.
            cheat.getEventMap().dispatch("OnUIGamePad", down);
            KyParams up;
            up.addInt(b);
            up.addBool(false);
            up.addInt(0);
            cheat.getEventMap().dispatch("OnUIGamePad", up);  // releases are not presses
        }
        EXPECT_EQ(probe.count("applied"), c.fired) << c.what;
        // Entering the code twice fires two times and still leaves the flag on, so the code
        // switches it on and does not toggle it.
        EXPECT_EQ(util->isBigHead(), c.fired > 0) << c.what;
        // The longest case sends 19 presses, and the history must stay within its limit however
        // many come.
        EXPECT_LE(cheat.getHistory().size(), KyCheatCodeEntity::kHistorySize) << c.what;
        // Among the cases only the doubled code has 18 presses and two matches. The history is
        // empty after it because a match clears the presses that made it.
        if (c.presses.size() == 18 && c.fired == 2) EXPECT_TRUE(cheat.getHistory().empty());
    }
}
