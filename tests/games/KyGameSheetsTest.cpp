// The game rules' tables as the game reads them, from spreadsheets of the
// asset factory: the stunt groups and stunts, and the tracks' elimination
// times.
#include "KyEliminationGame.h"
#include "KyHash.h"
#include "KySheetContentRoot.h"
#include "KySheetFile.h"
#include "KyStuntManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

// Row numbers in the log count from 1 without the header, so "Lost" is row 2. A parent is looked
// up among the rows read so far: "Early" names "Later", which comes further down, and is dropped,
// while "Twist" finds "Spin" and becomes its follow-up.
TEST(GameSheets, StuntRowsThatCannotBePlacedAreSkippedWithALogLine) {
    KySheetContentRoot content(
        {{"StuntGroups", "Level\tName\tScore\tTimeFactor\n1\tBasic\t100\t1.0\n2\tPro\t250\t1.2\n"},
         {"Stunts", "Name\tParent\tGroup\tLeftGesture\tDetach\n"
                    "Spin\t\tBasic\tRight\t0\n"
                    "Lost\t\tNowhere\tLeft\t0\n"
                    "Early\tLater\tBasic\tUp\t1\n"
                    "Twist\tSpin\tPro\tDown\t1.0\n"
                    "Later\t\tBasic\t\n"}});
    KyScopedComponent<KyStuntManager> stunts;
    testing::internal::CaptureStderr();
    ASSERT_TRUE(stunts.create()->init());
    const std::string log = testing::internal::GetCapturedStderr();
    const KyStuntTable& table = stunts->getTable();
    ASSERT_EQ(table.getGroups().size(), 2u);
    EXPECT_EQ(table.getGroups()[1]->score, 250);
    EXPECT_FLOAT_EQ(table.getGroups()[1]->timeFactor, 1.2f);
    const auto& roots = table.getRootStunts();
    ASSERT_EQ(roots.size(), 2u);
    EXPECT_EQ(roots[0]->name, "Spin");
    EXPECT_EQ(roots[1]->name, "Later");
    EXPECT_EQ(roots[1]->leftGesture, 0) << "an empty gesture cell";
    ASSERT_EQ(roots[0]->followUps.size(), 1u);
    EXPECT_TRUE(roots[0]->followUps[0]->detach) << "1.0 detaches";
    EXPECT_EQ(table.findAnyStunt(hashFnv32("Lost")), nullptr);
    EXPECT_EQ(table.findAnyStunt(hashFnv32("Early")), nullptr);
    EXPECT_NE(log.find("\"Lost\" (row 2) names no stunt group \"Nowhere\"; skipped\n"), std::string::npos) << log;
    EXPECT_NE(log.find("\"Early\" (row 3) follows \"Later\", which is no earlier stunt; skipped\n"), std::string::npos)
        << log;
}

TEST(GameSheets, TheEliminationTimeIsTheTracksCellOrTenSeconds) {
    const std::string path = (std::filesystem::temp_directory_path() / "kygamesheets_tracks.tsv").string();
    // The temporary stream closes the file at the end of the statement, before it is read back.
    // Columns are found by their headers, not by position. "007" is matched as text and 12.9 loses
    // its fraction; an empty cell, "+5" or a track without a row gives the default of 10. The last
    // row has no track cell and must match none of the names.
    std::ofstream(path) << "#Notes\tElimination Time\tTrack\nx\t30\tBay\ny\t12.9\t007\nz\t\tLake\n\t+5\tCove\nw\t45\n";
    const KyJsonContainer tracks = kyReadSheetFile(path);
    // Removed before the checks, as the table is in memory by now.
    std::filesystem::remove(path);
    const struct {
        const char* track;
        int32_t seconds;
    } cases[] = {{"Bay", 30}, {"007", 12}, {"Lake", 10}, {"Cove", 10}, {"Sea", 10}};
    for (const auto& c : cases)
        EXPECT_EQ(KyEliminationGame::readEliminationTime(tracks, c.track), c.seconds) << c.track;
}
