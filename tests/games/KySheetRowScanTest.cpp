// Scans of a sheet column for positive cells, as the achievement checks walk
// the "Events" sheet's "EXP" column.
#include "KyBinaryDataReader.h"
#include "KyBinaryDataWriter.h"
#include "KyFastContainerWriter.h"
#include "KyParseJson.h"
#include "KySheetRowScan.h"
#include "KySpreadsheetAsset.h"

#include <gtest/gtest.h>

#include <memory>

namespace {
// Writes the rows to the binary container form and loads them back, so the scans run on a sheet
// read from bytes. The first row holds the column names and isn't counted.
std::unique_ptr<KySpreadsheetAsset> sheetOf(const char* rowsJson) {
    const KyJsonContainer rows = parse(rowsJson);
    KyArray<uint8_t> bytes;
    KyBinaryDataWriter writer(&bytes);
    EXPECT_TRUE(KyFastContainerWriter::write(rows, writer));
    auto sheet = std::make_unique<KySpreadsheetAsset>();
    KyBinaryDataReader reader(bytes.data(), bytes.size());
    EXPECT_TRUE(sheet->load(reader));
    return sheet;
}
}  // namespace

TEST(SheetRowScan, VisitsThePositiveRowsInOrderAndAnswersTheRowCountAtTheEnd) {
    auto sheet = sheetOf(R"([["Event", "EXP"], ["a", 0], ["b", 2.5], ["c", "x"], ["d", 0.9], ["e", 3]])");
    ASSERT_EQ(sheet->getRowCount(), 5);
    // Rows count from 0 below the header. Row 1 (2.5) and row 4 (3) match; the text in row 2
    // doesn't, nor does the 0.9 in row 3, which has no whole part.
    EXPECT_EQ(findFirstPositiveRow(*sheet, 1), 1);
    EXPECT_EQ(findNextPositiveRow(*sheet, 1, 1), 4);
    EXPECT_EQ(findNextPositiveRow(*sheet, 1, 4), 5);
    // A start of -1 doesn't scan from the top: like a column outside the sheet, it gives the row
    // count.
    EXPECT_EQ(findNextPositiveRow(*sheet, 1, -1), 5);
    EXPECT_EQ(findFirstPositiveRow(*sheet, -1), 5);
    EXPECT_EQ(findNextPositiveRow(*sheet, -1, 0), 5);
    EXPECT_EQ(findFirstPositiveRow(*sheet, 7), 5);
}

TEST(SheetRowScan, Int64CellsCountByTheirLow32Bits) {
    // 4294967296 is 2^32, whose low 32 bits are 0, so row 0 is passed over; one more leaves 1, so
    // row 1 matches. The empty row and the bare 7 have no cell to read and are passed over too.
    auto sheet = sheetOf(R"([["EXP"], [4294967296], [4294967297], [], 7])");
    EXPECT_EQ(findFirstPositiveRow(*sheet, 0), 1);
    EXPECT_EQ(findNextPositiveRow(*sheet, 0, 1), sheet->getRowCount());
}
