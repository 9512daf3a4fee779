/*
 * Tests the text helpers with tables of inputs and exact results. The formatters write into a
 * caller's buffer and return the text, cutting it to fit. The tables also fix what happens at the
 * edges: truncated digits, formats that print only a sign, replacements that create new matches,
 * and empty pieces when splitting.
 */
#include "KyCoreTestData.h"
#include "KyStringUtil.h"

#include <gtest/gtest.h>

#include <climits>

TEST(KyStringUtil, Money) {
    struct Case {
        int format, amount, cents;
        const char* text;
    } cases[] = {
        {0, 1234567, 5, "$1,234,567.05"}, {0, 999, 123, "$999.23"}, {0, 1000, 0, "$1,000.00"},
        {1, -1500, 0, "-$1,500"},         {1, 1000000, 0, "$1,000,000"}, {1, 0, 0, "$0"},
        {2, -5, 0, "-"},                  {1, INT_MIN, 0, "-$2147,483,648"},
    };
    // Format 0 prints the last two digits of cents, so 5 gives .05 and 123 gives .23, while format
    // 1 leaves cents out. A minus sign goes before the dollar sign.
    for (const Case& c : cases) {
        char buffer[40];
        EXPECT_STREQ(KyStringUtil::formatMoney(c.format, c.amount, c.cents, buffer, sizeof(buffer)), c.text)
            << c.amount;
    }
}

TEST(KyStringUtil, Integers) {
    struct Case {
        int value;
        const char* text;
    } cases[] = {{-1234, "-1,234"}, {1000000000, "1,000,000,000"}, {999, "999"}, {0, "0"}, {1000001, "1,000,001"}};
    for (const Case& c : cases) {
        char buffer[32];
        EXPECT_STREQ(KyStringUtil::formatInteger(c.value, buffer, sizeof(buffer)), c.text);
    }
    // Four bytes hold three characters and the terminator, so -123,456 is cut to "-12".
    char tiny[4];
    EXPECT_STREQ(KyStringUtil::formatInteger(-123456, tiny, sizeof(tiny)), "-12");
}

TEST(KyStringUtil, Times) {
    struct Case {
        int format, ms;
        const char* text;
    } cases[] = {
        {2, 83456, "1:23.45"}, {0, 3723000, "1:02:03"}, {6, 5999, "5.999"}, {3, -61001, "-1:01.001"},
        {1, 59999, "0:59"},    {4, 1999, "1"},          {5, 1999, "1.99"},  {9, -5, "-"},
    };
    // Digits are cut, not rounded: 83456 ms is 1:23.456 and prints as 1:23.45.
    for (const Case& c : cases) {
        char buffer[32];
        EXPECT_STREQ(KyStringUtil::formatTimeMs(c.format, c.ms, buffer, sizeof(buffer)), c.text) << c.ms;
    }
    char buffer[32];
    EXPECT_STREQ(KyStringUtil::formatTimeSeconds(6, 1.9999f, buffer, sizeof(buffer)), "1.999");
    EXPECT_STREQ(KyStringUtil::formatTimeSeconds(1, 125, buffer, sizeof(buffer)), "2:05");
    // The time is clamped to the int range in milliseconds: 2147483647 ms is 2147483 whole
    // seconds.
    EXPECT_STREQ(KyStringUtil::formatTimeSeconds(4, 1e30f, buffer, sizeof(buffer)), "2147483");
}

TEST(KyStringUtil, FormatCutsAt1023AndIgnoresLocale) {
    std::string long_ = KyStringUtil::format("%s", std::string(3000, 'x').c_str());
    EXPECT_EQ(long_.size(), 1023u);
    // Under such a locale plain printf would write "1,50".
    KyCommaLocale comma;
    if (!comma.active()) GTEST_SKIP() << "no locale with a decimal comma can be had";
    EXPECT_EQ(KyStringUtil::format("%.2f", 1.5), "1.50");
}

TEST(KyStringUtil, Replace) {
    struct Case {
        const char* text;
        const char* find;
        const char* replacement;
        const char* result;
    } cases[] = {
        {"Rank [RANK] of [TOTAL]", "[RANK]", "3", "Rank 3 of [TOTAL]"},
        {"[N] and [N]", "[N]", "[N][N]", "[N][N] and [N][N]"},  // replacement holds the tag
        {"abb", "ab", "xa", "xxa"},                              // replacement plus what follows
        {"abbb", "ab", "cab", "cabbb"},                          // goes on after a replacement holding it
        {"aaaa", "aa", "a", "a"},                                // shrinking goes on in place
        {"text", "", "x", "text"},                               // empty search text
    };
    // A match lying wholly inside a replacement is skipped, or "[N][N]" would never end. One that
    // reaches past its end is replaced: "abb" becomes "xab", whose "ab" turns it into "xxa".
    for (const Case& c : cases) {
        std::string s = c.text;
        KyStringUtil::replace(s, c.find, c.replacement);
        EXPECT_EQ(s, c.result) << c.text;
    }
    std::string s = "no tag";
    EXPECT_FALSE(KyStringUtil::replaceFirst(s, "[X]", "y"));
    EXPECT_EQ(s, "no tag");
    EXPECT_TRUE(KyStringUtil::replaceFirst(s, "tag", "[X] tag"));
    EXPECT_EQ(s, "no [X] tag");
}

TEST(KyStringUtil, Split) {
    using V = std::vector<std::string>;
    // Splitting by a character drops an empty last piece, so "a,b," gives two pieces and an empty
    // text none. Empty pieces elsewhere are kept.
    auto byChar = [](const std::string& t, char c) {
        V v;
        KyStringUtil::split(t, c, v);
        return v;
    };
    // Splitting by a set keeps the empty last piece, so an empty text gives one empty string. An
    // empty set never splits.
    auto bySet = [](const std::string& t, const char* set) {
        V v;
        KyStringUtil::split(t, set, v);
        return v;
    };
    EXPECT_EQ(byChar("a,b,", ','), (V{"a", "b"}));
    EXPECT_EQ(byChar(",a", ','), (V{"", "a"}));
    EXPECT_EQ(byChar("a,,b", ','), (V{"a", "", "b"}));
    EXPECT_EQ(byChar("", ','), V{});
    EXPECT_EQ(bySet("a;b.", ".;"), (V{"a", "b", ""}));
    EXPECT_EQ(bySet("", ".;"), (V{""}));
    EXPECT_EQ(bySet("a;b", ""), (V{"a;b"}));
}
