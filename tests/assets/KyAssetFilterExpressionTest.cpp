/*
 * Checks the rule language by running expressions through KyAssetFilterExpression and comparing
 * three outcomes: whether parse accepts the text, what getResult then holds, and which messages
 * getErrorText gathers. The table test builds a new expression for each row, with the platform
 * fixed to Steam and the sku and language taken from the row. The second test registers its own
 * functions on a plain KyExpression, which lets it see the order of the calls. Together they pin
 * down that && and || have equal rank and group to the right.
 */
#include "KyAssetFilterExpression.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* sku;
    const char* language;
    const char* text;
    // Independent of the result: the row with one closing parenthesis too many fails to parse and
    // still leaves true behind.
    bool parses;
    bool result;
    const char* error;  // substring the error text must hold, or null
};

}  // namespace

TEST(KyAssetFilterExpressionTest, ParsesAndEvaluatesRules) {
    // A leading ! negates all that follows it, so for sku Editor and language de, !(true && false)
    // gives true, where (!true) && false would give false.
    const Case cases[] = {
        {"Full", "en", "Equals(platform,Steam)", true, true, nullptr},
        {"Full", "en", "Equals(platform, steam)", true, false, nullptr},
        {"MobileFree", "en", "Contains(sku,Mobile)", true, true, nullptr},
        {"Mob", "en", "Contains(sku,Mobile)", true, false, nullptr},
        {"Editor", "de", "!Equals(sku,Editor) && Equals(language,fr)", true, true, nullptr},
        {"Editor", "de", "Equals(sku,Editor) || Equals(sku,Full) && Equals(language,en)", true, true, nullptr},
        {"Full", "de", "Equals(sku,Editor) || Equals(sku,Full) && Equals(language,en)", true, false, nullptr},
        {"Full", "en", "Equals(language,es-la) || (Equals(sku,Full) && Equals(language,en))", true, true, nullptr},
        {"Full", "en", "", true, false, nullptr},
        {"Editor", "en", "Equals(sku,Editor", false, false, "Expression parsing error, missing parenthesis?\n"},
        {"Editor", "en", "Equals(sku,Editor", false, false, "Expression missing closing parenthesis.\n"},
        {"Editor", "en", "Equals(sku,", false, false, "Expression missing closing parenthesis.\n"},
        {"Editor", "en", "(Equals(sku,Editor)", false, false, "Expression missing closing parenthesis.\n"},
        {"Editor", "en", "Equals(sku,Editor))", false, true, "Expression parsing error, missing parenthesis?\n"},
        {"Editor", "en", "Nope(sku,Editor)", false, false, "Function Nope not found in expression.\n"},
        {"Editor", "en", "sku", false, false, "Expression parsing error, missing parenthesis?\n"},
        {"Editor", "en", "Equals(sku,Editor) & 1", false, false, "Expression parsing error : & 1\n"},
        {"Editor", "en", "Equals(sku,\"Editor\")", false, false, "Expression parsing error : \"Editor\")\n"},
        {"Editor", "en", "Equals(sku,Editor)\t", false, false, "Expression parsing error : \t\n"},
        {"Editor", "en", "Equals(sku,caf\xc3\xa9)", false, false, "Expression parsing error : \xc3\xa9)\n"},
        // Names longer than a token holds are refused, not cut.
        {"Editor", "en", "Equals(sku,abcdefghijklmnopqrstuvwxyz012345)", false, false,
         "Expression parsing error : abcdefghijklmnopqrstuvwxyz012345)\n"},
        {"Editor", "en", "Equals(sku,abcdefghijklmnopqrstuvwxyz01234)", true, false, nullptr},
    };
    for (const Case& c : cases) {
        KyAssetFilterExpression e("Steam", c.sku, c.language);
        EXPECT_EQ(e.parse(c.text), c.parses) << c.text;
        EXPECT_EQ(e.getResult(), c.result) << c.text;
        // The text can gather several messages, which is why two rows parse the same unclosed call
        // and each look for a different one.
        if (c.error)
            EXPECT_NE(e.getErrorText().find(c.error), std::string::npos) << c.text << " -> " << e.getErrorText();
        else
            EXPECT_EQ(e.getErrorText(), "") << c.text;
    }
}

TEST(KyAssetFilterExpressionTest, EveryCallRunsLeftToRight) {
    KyExpression e;
    std::string order;
    e.addFunction("A", KyExpression::Function0([&] { order += "A"; return false; }));
    e.addFunction("B", KyExpression::Function1([&](const std::string& x) { order += "B" + x; return true; }));
    // The functions run inside parse, and B(one) runs although A gave false, so nothing is
    // short-circuited. The result is false && (true || true), which is false; with && binding
    // tighter it would be (false && true) || true, which is true.
    ASSERT_TRUE(e.parse("A() && B(one) || B(two)"));
    EXPECT_EQ(order, "ABoneBtwo");
    EXPECT_FALSE(e.getResult());
    EXPECT_EQ(e.getVariable("missing"), "missing");
}
