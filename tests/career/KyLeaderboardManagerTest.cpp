// The local leaderboard stand-in's file: what a hand-edited or damaged file
// holds must not make the next save unreadable.
#include "KyLeaderboardManager.h"

#include <gtest/gtest.h>

#include <cmath>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {
class LeaderboardFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/kyboardsXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        file = dir + "/Leaderboards.json";
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    void write(const std::string& text) { std::ofstream(file, std::ios::binary) << text; }
    // The rows of a board as a manager freshly started on the file sees them.
    std::vector<KyLeaderboardManager::Row> rows(const std::string& board) {
        KyLeaderboardManager boards;
        EXPECT_TRUE(boards.init(file));
        const auto query = boards.createQuery(board);
        boards.tick(0.1f);
        EXPECT_EQ(query->getStatus(), KyLeaderboardManager::KyQuery::kDone);
        boards.release();
        return query->getResults();
    }

    std::string dir, file;
};

// A number beyond the float range reads as infinity, which the JSON text
// writer cannot write back readably: the whole file, every board, would be
// lost at the next start after a submission.
TEST_F(LeaderboardFileTest, NumbersBeyondTheFloatRangeDoNotMakeTheSavedFileUnreadable) {
    const char* cases[] = {
        R"({"VR_Bay": [{"GamerID": "2", "GamerTag": "Bo", "Value": -59000, "Extra": 1e99}]})",
        R"({"VR_Bay": [{"GamerID": "2", "GamerTag": "Bo", "Value": -59000}, {"GamerID": -1e60}]})",
        R"({"VR_Bay": [{"GamerID": "2", "GamerTag": "Bo", "Value": -59000}], "VR_Odd": [{"Value": 1e40}]})",
        R"({"VR_Bay": [{"GamerID": "2", "GamerTag": "Bo", "Value": -59000}], "VR_Odd": [{"Value": -1e40}]})",
    };
    for (const char* text : cases) {
        write(text);
        {
            KyLeaderboardManager boards;
            ASSERT_TRUE(boards.init(file));
            boards.submitScoreFor("VR_Bay", "76561197960265729", "Ana", 61.25f);
            boards.release();
        }
        const std::vector<KyLeaderboardManager::Row> bay = rows("VR_Bay");
        ASSERT_EQ(bay.size(), 2u) << text;
        EXPECT_EQ(bay[0].gamerId, "2") << text;
        EXPECT_FLOAT_EQ(bay[0].value, 59.0f) << text;
        EXPECT_EQ(bay[1].gamerId, "76561197960265729") << text;
        EXPECT_FLOAT_EQ(bay[1].value, 61.25f) << text;
        // A time that was out of range is no time: the row no longer ranks.
        EXPECT_TRUE(rows("VR_Odd").empty()) << text;
    }
}

// A stored value at the bottom of the 64-bit range (a float beyond it reads
// as the smallest integer) still gives a finite time, with no overflow on the
// way from the stored milliseconds to seconds.
TEST_F(LeaderboardFileTest, AValueAtTheBottomOfTheIntegerRangeGivesAFiniteTime) {
    write(R"({"VR_Bay": [{"GamerID": "2", "GamerTag": "Bo", "Value": -1e19}, {"GamerID": "3", "Value": -59000}]})");
    const std::vector<KyLeaderboardManager::Row> bay = rows("VR_Bay");
    ASSERT_EQ(bay.size(), 2u);
    EXPECT_EQ(bay[0].gamerId, "3");
    EXPECT_FLOAT_EQ(bay[0].value, 59.0f);
    EXPECT_TRUE(std::isfinite(bay[1].value));
    EXPECT_GT(bay[1].value, 9e15f);
}
}  // namespace
