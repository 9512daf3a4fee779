// Paint names on a "Colors" sheet: channels of every cell type, the low
// 8 bits kept, floats truncated and any float beyond the integer range
// read as 0, and unknown names or sheets without a "Name" column giving
// opaque black.
#include "KyGameUtil.h"
#include "KyJsonContainer.h"
#include "KyParseJson.h"

#include <gtest/gtest.h>

TEST(GameUtilColors, ReadsEveryCellTypeIntoItsLowByte) {
    const KyJsonContainer rows = parse(R"([
      ["B", "Name", "G", "R"],
      [30, "Plain", 20, 10],
      [7.9, "Float", -1, 256.5],
      [1e30, "Huge", "x", 300],
      [4294967297, "Wide", null, -0.5],
      [1, 2, 3, 4],
      [null, "Short"]])");
    struct Case {
        const char* name;
        KyColor color;
    } cases[] = {
        {"Plain", {10, 20, 30, 255}},
        {"Float", {0, 255, 7, 255}},   // 256.5 -> 256 -> 0, -1 -> 255, 7.9 -> 7
        {"Huge", {44, 0, 0, 255}},     // 300 & 0xFF; a string and 1e30 read 0
        {"Wide", {0, 0, 1, 255}},      // 2^32 + 1 keeps its low byte
        {"Short", {0, 0, 0, 255}},     // missing cells read 0
    };
    for (const Case& c : cases) {
        KyColor out;
        EXPECT_TRUE(KyGameUtil::lookupColor(rows, c.name, out)) << c.name;
        EXPECT_EQ(out, c.color) << c.name;
    }
}

TEST(GameUtilColors, UnknownNamesAndBadSheetsGiveOpaqueBlack) {
    const KyJsonContainer sheets[] = {parse(R"([["Name", "R"], ["Red", 200]])"), parse(R"([["R", "G"], [1, 2]])"),
                                      parse(R"({"Red": 1})"), KyJsonContainer()};
    for (const KyJsonContainer& rows : sheets) {
        KyColor out{9, 9, 9, 9};
        EXPECT_FALSE(KyGameUtil::lookupColor(rows, "Blue", out));
        EXPECT_EQ(out, (KyColor{0, 0, 0, 255}));
        EXPECT_FALSE(KyGameUtil::lookupColor(rows, nullptr, out));
    }
}
