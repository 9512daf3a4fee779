// Boat performance from stat levels: the stat value interpolated between a
// boat's "Min" and "Max" cells of the "Boats" sheet, mapped into BoatDB's
// performance range, and every way the tables can fail to give one.
#include "KyGameUtil.h"
#include "KyParseJson.h"

#include <gtest/gtest.h>

namespace {
// Boat stats are checked from sheet to game value: a stat is read from two cells by level, divided
// by the maximum stat value and used to place the result inside a range from the database. One
// test traces good values, also past the last level, and the next feeds tables and counts that
// must be refused without touching the output. The last checks the opponent data, whose
// whole-number level has to be held inside the int range.
const char* const kSheet = R"([
  ["Name", "Min Speed", "Max Speed", "Min Accel", "Max Accel", "Min Grip", "Max Grip"],
  ["Sample", 6, 7, 5, 6, "low", 6],
  ["Fast", 8.5, 10, 5, 6, 1, 2]
])";
const char* const kBoatDB = R"({"Default": {"Performance": {
  "Max Speed": [30, 80], "Max Power": [100, 200], "Odd": [1, 2, 3], "Text": ["a", 2]}}})";
}  // namespace

TEST(BoatPerformance, StatLevelsMapThroughTheSheetIntoThePerformanceRange) {
    const KyJsonContainer sheet = parse(kSheet), db = parse(kBoatDB);
    const struct {
        const char* boat;
        float level;
        const char* stat;
        const char* performance;
        float value;
    } cases[] = {
        {"Sample", 0, "Speed", "Max Speed", 60},    // stat 6 of 10
        {"Sample", 1, "Speed", "Max Speed", 65},    // stat 7
        {"Sample", 0.5f, "Speed", "Max Speed", 62.5f},
        {"Sample", 1, "Accel", "Max Power", 160},
        {"Fast", 1, "Speed", "Max Speed", 80},
        {"Fast", 3, "Speed", "Max Speed", 95},      // levels past the last extrapolate (stat 13)
    };
    for (const auto& k : cases) {
        float out = -1.0f;
        // With two levels the step is level / 1, and the maximum stat is 10. For "Sample" at level
        // 1, Accel is 6, so Max Power is 100 + (200 - 100) x 6 / 10 = 160.
        EXPECT_TRUE(KyGameUtil::getBoatPerformance(sheet, db, 2, 10.0f, k.boat, k.level, k.stat, k.performance, out))
            << k.boat << " " << k.stat;
        EXPECT_NEAR(out, k.value, 1e-4f) << k.boat << " " << k.stat << " at " << k.level;
    }
    float stat = 0.0f;
    // The divisor is the level count less one: 8.5 + (10 - 8.5) x 2 / 4 = 9.25.
    EXPECT_TRUE(KyGameUtil::getBoatStatValue(sheet, 5, "Fast", 2, "Speed", stat));
    EXPECT_FLOAT_EQ(stat, 9.25f) << "level 2 of 5 is half way";
}

TEST(BoatPerformance, TablesThatGiveNoValueLeaveTheOutputAlone) {
    const KyJsonContainer sheet = parse(kSheet), db = parse(kBoatDB);
    const struct {
        const char* what;
        const char* boat;
        float level;
        const char* stat;
        const char* performance;
        int32_t levels;
        float maxValue;
    } cases[] = {
        {"unknown boat", "Nope", 1, "Speed", "Max Speed", 2, 10},
        {"no such columns", "Sample", 1, "Boost", "Max Speed", 2, 10},
        {"a cell that is not a number", "Sample", 1, "Grip", "Max Speed", 2, 10},
        {"no such performance", "Sample", 1, "Speed", "Traction", 2, 10},
        {"a range of three", "Sample", 1, "Speed", "Odd", 2, 10},
        {"a range with text", "Sample", 1, "Speed", "Text", 2, 10},
        {"a single stat level", "Sample", 1, "Speed", "Max Speed", 1, 10},
        {"no stat levels", "Sample", 1, "Speed", "Max Speed", 0, 10},
        {"a maximum stat value of 0", "Sample", 1, "Speed", "Max Speed", 2, 0},
        {"a level past float range", "Sample", 3e38f, "Speed", "Max Speed", 2, 10},
    };
    for (const auto& k : cases) {
        // A value that no case could produce by chance, so a write on the failing path shows up.
        float out = -7.0f;
        EXPECT_FALSE(KyGameUtil::getBoatPerformance(sheet, db, k.levels, k.maxValue, k.boat, k.level, k.stat,
                                                    k.performance, out))
            << k.what;
        EXPECT_FLOAT_EQ(out, -7.0f) << k.what;
    }
    float out = -7.0f;
    // An object in place of the array of rows must be refused like an absent sheet.
    EXPECT_FALSE(KyGameUtil::getBoatPerformance(parse("{}"), db, 2, 10, "Sample", 1, "Speed", "Max Speed", out))
        << "no sheet";
    EXPECT_FALSE(KyGameUtil::getBoatPerformance(parse(R"([["Boat"], ["Sample"]])"), db, 2, 10, "Sample", 1, "Speed",
                                                "Max Speed", out))
        << "no name column";
}

TEST(BoatPerformance, OpponentDataCarriesTheStatLevelForEveryStat) {
    KyJsonContainer data;
    KyGameUtil::buildOpponentBoatData("Nobody", 2.5f, data);
    const KyJsonContainer& p = data["Properties"];
    EXPECT_EQ(p["DriverType"].asString(), "AI");
    // The whole-number level is cut from 2.5 to 2, while each named stat keeps the fraction.
    EXPECT_EQ(p["StatLevel"].asInt(), 2);
    for (const char* stat : {"Accel", "Speed", "Handling", "Boost"}) EXPECT_FLOAT_EQ(p[stat].asFloat(), 2.5f) << stat;
    KyGameUtil::buildOpponentBoatData("Nobody", 1e30f, data);
    // 2147483520 is 2^31 - 128, the largest float below 2^31. The int maximum itself rounds up to
    // 2^31 as a float, so holding at that value would still overflow the conversion.
    EXPECT_EQ(data["Properties"]["StatLevel"].asInt(), 2147483520) << "held at the end of the int range";
}
