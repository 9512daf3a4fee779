/*
 * Runs tab-separated text through the spreadsheet bake in memory and checks the cells, rows and
 * columns that come back. Most tests share one path: loadText builds rows with buildRows, writes
 * them with KyFastContainerWriter, loads the bytes into a fresh asset, and the test then queries
 * that asset. Number parsing is also tried directly through parseNumber, before the round trip.
 * Row 0 of the loaded root is the header, so row counts and found rows are numbered from the row
 * below it.
 */
#include "KySpreadsheetAsset.h"

#include "KyBinaryDataReader.h"
#include "KyBinaryDataWriter.h"
#include "KyFastContainerWriter.h"
#include "KyJsonContainer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Bakes the text the way the asset's bake does and loads the result.
std::unique_ptr<KySpreadsheetAsset> loadText(const std::string& text) {
    KyJsonContainer rows;
    KySpreadsheetAsset::buildRows(text, rows);
    KyArray<uint8_t> bytes;
    KyBinaryDataWriter writer(&bytes);
    EXPECT_TRUE(KyFastContainerWriter::write(rows, writer));
    auto asset = std::make_unique<KySpreadsheetAsset>();
    // The reader works on a local buffer that is gone when loadText returns, so the tests query an
    // asset whose source bytes no longer exist.
    KyBinaryDataReader reader(bytes.data(), bytes.size());
    EXPECT_TRUE(asset->load(reader));
    return asset;
}

// Numbers and nulls both come back as "", so use this only where a string is expected; a type
// check needs getType.
std::string cellText(const KySpreadsheetAsset& a, int row, int col) {
    const KyFastContainer c = a.getRoot()[row][col];
    return c.getType() == KyJsonContainer::kString ? c.asCString() : "";
}

}  // namespace

// A leading zero, a plus sign, a missing integer part or a trailing space makes the cell a string,
// while "1." is still a float. 4294967296 is 2^32, one past the unsigned 32-bit range, so it needs
// kInt64; -2147483648 is the lowest value that still fits kInt.
TEST(KySpreadsheetAsset, TypesCellsByTheirWholeText) {
    struct Case {
        const char* text;
        uint32_t type;
        double value;
    } cases[] = {
        {"12", KyJsonContainer::kInt, 12},      {"-7", KyJsonContainer::kInt, -7},
        {"1.25", KyJsonContainer::kFloat, 1.25}, {"1e3", KyJsonContainer::kFloat, 1000},
        {"1.", KyJsonContainer::kFloat, 1},     {"007", KyJsonContainer::kString, 0},
        {"+4", KyJsonContainer::kString, 0},     {"x", KyJsonContainer::kString, 0},
        {".5", KyJsonContainer::kString, 0},     {"0x10", KyJsonContainer::kString, 0},
        {"3 ", KyJsonContainer::kString, 0},     {"4294967296", KyJsonContainer::kInt64, 4294967296.0},
        {"-2147483648", KyJsonContainer::kInt, -2147483648.0},
    };
    for (const Case& c : cases) {
        KyJsonContainer cell;
        const bool number = KySpreadsheetAsset::parseNumber(c.text, cell);
        EXPECT_EQ(number, c.type != KyJsonContainer::kString) << c.text;
        if (!number) continue;
        EXPECT_EQ(cell.getType(), c.type) << c.text;
        if (c.type == KyJsonContainer::kInt) { EXPECT_EQ(cell.asInt(), int(c.value)) << c.text; }
        if (c.type == KyJsonContainer::kInt64) { EXPECT_EQ(cell.asInt64(), int64_t(c.value)) << c.text; }
        if (c.type == KyJsonContainer::kFloat) { EXPECT_FLOAT_EQ(cell.asFloat(), float(c.value)) << c.text; }
    }
    // Through a whole bake the non-numbers stay strings and empty pieces null.
    auto a = loadText("A\tB\tC\n12\t\t007\n");
    EXPECT_EQ(a->getRoot()[1][0].getType(), KyJsonContainer::kInt);
    EXPECT_EQ(a->getRoot()[1][1].getType(), KyJsonContainer::kNull);
    EXPECT_EQ(cellText(*a, 1, 2), "007");
}

// Blank lines and lines of tabs alone make no row, a CR before the line feed is dropped, and a
// last line without a line feed still counts. Several export blocks are joined into one table. In
// the last case a space stands before the marker and no row comes out at all.
TEST(KySpreadsheetAsset, ExportsOnlyMarkedBlocksAndSkipsBlankLines) {
    struct Case {
        const char* text;
        const char* firstCells;  // first cell of every row, joined by ','
    } cases[] = {
        {"H\na\nb\n", "H,a,b"},
        {"H\r\na\r\n\r\n\t\t\nb", "H,a,b"},
        {"pre\n<-- begin export -->\nH\na\n<-- end export -->\npost\n<-- begin export -->\nb\n", "H,a,b"},
        {"<-- begin export -->\nH\nz\t<-- end export -->\n", "H,z"},
        {"x\n <-- begin export -->\n", ""},
    };
    for (const Case& c : cases) {
        auto a = loadText(c.text);
        std::string joined;
        // The bound is inclusive because the count leaves out the header: "H,a,b" has a count of 2
        // and reads rows 0 to 2. A table with no rows counts -1, so the loop is skipped and joined
        // stays empty.
        for (int r = 0; r <= a->getRowCount(); ++r) joined += (r ? "," : "") + cellText(*a, r, 0);
        EXPECT_EQ(joined, c.firstCells) << c.text;
    }
    // A trailing tab adds no cell, whereas an empty piece between two others keeps its place.
    EXPECT_EQ(loadText("a\tb\t\n")->getRoot()[0].size(), 2);
    EXPECT_EQ(loadText("a\t\tb\n")->getRoot()[0].size(), 3);
}

TEST(KySpreadsheetAsset, DropsCommentColumnsFromEveryRow) {
    // Columns 0 and 2 start with '#' and go, leaving Name, Size and A#B as 0, 1 and 2; a '#'
    // inside a name does not count. The single cell of the last line stands under #Note, so that
    // row stays in the table with no cells.
    auto a = loadText("#Note\tName\t#Skip\tSize\tA#B\nn\tBoat\ts\t3\tk\nshort\n");
    EXPECT_EQ(a->getColumnIndex("Name"), 0);
    EXPECT_EQ(a->getColumnIndex("Size"), 1);
    EXPECT_EQ(a->getColumnIndex("A#B"), 2);
    EXPECT_EQ(a->getColumnIndex("#Note"), -1);
    EXPECT_EQ(a->getRoot()[1].size(), 3);
    EXPECT_EQ(cellText(*a, 1, 0), "Boat");
    EXPECT_EQ(a->getRoot()[2].size(), 0);  // shorter than the first comment column: both removals skip it
}

TEST(KySpreadsheetAsset, FindsRowsAndAnswersTheRowCountOnAMiss) {
    auto a = loadText("Name\tLaps\tFlag\nLake\t3\t\nBay\t5.9\tx\n");
    EXPECT_EQ(a->getRowCount(), 2);
    // Bay is row 2 of the root but answer 1, since found rows count from the one below the header.
    EXPECT_EQ(a->findRow("Name", "Bay"), 1);
    EXPECT_EQ(a->findRow("Name", "Sea"), 2);      // a miss answers the row count
    EXPECT_EQ(a->findRow("Missing", ""), 0);      // an absent column reads as ""
    EXPECT_EQ(a->findRowInt("Laps", 5), 1);       // floats truncate toward zero
    EXPECT_EQ(a->findRowInt("Flag", 0), 0);       // null and strings read as 0
    EXPECT_EQ(a->getColumnIndex(""), -1);

    auto headerOnly = loadText("Name\n");
    EXPECT_EQ(headerOnly->getRowCount(), 0);
    EXPECT_EQ(headerOnly->findRow("Name", "x"), 0);

    // With nothing but blank lines there is not even a header, which the count shows as -1,
    // against 0 for a header alone. A miss again equals the row count.
    auto empty = loadText("\n\t\n");
    EXPECT_TRUE(empty->getRoot().isNull());
    EXPECT_EQ(empty->getRowCount(), -1);
    EXPECT_EQ(empty->findRow("Name", "x"), -1);
    a->unload();
    EXPECT_EQ(a->getRowCount(), -1);
}
