// The string database over string assets: language choice and fallback, the
// East-Asian flag, the word-wrap options a table sets, asset-rule overrides,
// character substitutions (and the ones that would never end), missing ids;
// and the layout options' drawing flags, which read the East-Asian flag.
#include "KyFontText.h"
#include "KyParseJson.h"
#include "KyStringDB.h"
#include "KyTextLayoutOptions.h"
#include "KyTextTestContent.h"
#include "KyWordWrap.h"

#include <gtest/gtest.h>

namespace {
// Loads small string tables through the real asset path and checks what the database makes of
// them. The fixture writes these tables to a temporary content root and starts in "en"; a test
// then switches the language or applies a document directly, and reads back strings, the
// East-Asian flag, the log or the word-wrap options. Those options are shared state outside the
// database, so the fixture puts them back. The gaps are deliberate: "ko" does not mention the
// prohibition and "fr" gives it as text, which shows what carries over from the language before.
const std::map<std::string, std::string> kStringDBTestTables = {
    {"en", R"({"Options": {"WW_PROHIBITION": true, "WW_NOHANGULWRAP": false},
               "Strings": {"Hello": "Hello", "Tilde": "a~b~~c", "Rule": "base", "Other": "other"},
               "AssetRules": {"Always": {"Rule": "always"}, "Never": {"Other": "never"}},
               "CharCodes": {"~": "-"}})"},
    {"fr", R"({"Options": {"WW_PROHIBITION": "yes"}, "Strings": {"Hello": "Bonjour"}})"},
    {"ja", R"({"Strings": {"Hello": "ja"}})"},
    {"ko", R"({"Options": {"WW_NOHANGULWRAP": true}, "Strings": {"Hello": "ko"}})"},
    {"zh-hant", R"({"Strings": {"Hello": "zh-hant"}})"},
    {"zh-hans", R"({"Strings": {"Hello": "zh-hans"}})"},
};

class StringDBTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Saved before init() loads "en", because that load already changes the options.
        m_options = KyWordWrap::getOptions();
        ASSERT_TRUE(m_content.open(kStringDBTestTables, ""));
        m_db.create();
        ASSERT_TRUE(m_db->init());  // no system service: "en"
    }
    void TearDown() override {
        m_db.reset();
        m_content.close();
        KyWordWrap::setOptions(m_options);
    }
    uint32_t m_options = 0;
    KyTextTestContent m_content;
    KyScopedComponent<KyStringDB> m_db;
};
}  // namespace

TEST_F(StringDBTest, LanguagesFallBackToEnglishAndSetTheEastAsianFlag) {
    EXPECT_EQ(m_db->getLanguage(), "en");
    EXPECT_EQ(m_db->getLanguages().size(), kStringDBTestTables.size());
    EXPECT_EQ(m_db->getString("Hello"), "Hello");
    ASSERT_TRUE(m_db->setLanguage("fr"));
    EXPECT_EQ(m_db->getString("Hello"), "Bonjour");
    // "Tilde" is in the "en" table alone: a string missing from the current language is not looked
    // up in English.
    EXPECT_FALSE(m_db->hasString("Tilde")) << "the table is emptied before a load";
    // An unknown code loads the whole "en" table instead, reports success, and leaves "en" as the
    // current language.
    ASSERT_TRUE(m_db->setLanguage("xx"));
    EXPECT_EQ(m_db->getLanguage(), "en");
    EXPECT_EQ(m_db->getString("Hello"), "Hello");
    for (const char* code : {"ja", "ko", "zh-hant", "zh-hans"}) {
        m_db->setLanguage(code);
        EXPECT_TRUE(m_db->isEastAsian()) << code;
        EXPECT_EQ(m_db->getString("Hello"), code);
    }
    m_db->setLanguage("en");
    EXPECT_FALSE(m_db->isEastAsian());
}

TEST_F(StringDBTest, OptionsCarryOverAndTheCurrentLanguageReloadsNothing) {
    EXPECT_EQ(KyWordWrap::getOptions(), KyWordWrap::kProhibition);
    m_db->setLanguage("ko");
    // "ko" sets the Hangul bit and does not mention the prohibition, so the bit set by "en" stays.
    EXPECT_EQ(KyWordWrap::getOptions(), KyWordWrap::kProhibition | KyWordWrap::kNoHangulWrap);
    m_db->setLanguage("fr");  // a prohibition that is not a bool changes nothing
    EXPECT_EQ(KyWordWrap::getOptions(), KyWordWrap::kProhibition | KyWordWrap::kNoHangulWrap);
    m_db->setLanguage("en");
    // "en" gives the Hangul option as false, and that clears the bit; leaving the option out would
    // have kept it.
    EXPECT_EQ(KyWordWrap::getOptions(), KyWordWrap::kProhibition);
    // A marker value: a reload of "en" would set the prohibition again, so 0 surviving proves that
    // nothing was loaded.
    KyWordWrap::setOptions(0);
    EXPECT_TRUE(m_db->setLanguage("en"));
    EXPECT_EQ(KyWordWrap::getOptions(), 0u) << "the same language loads nothing again";
}

TEST_F(StringDBTest, RulesCharCodesAndMissingIds) {
    EXPECT_EQ(m_db->getString("Rule"), "always") << "the override of a rule that holds";
    EXPECT_EQ(m_db->getString("Other"), "other") << "no override under a rule that does not hold";
    EXPECT_EQ(m_db->getString("Tilde"), "a-b--c");
    // Held as a reference on purpose. The next missing id overwrites the text behind it, so a
    // caller that needs the text for longer has to copy it.
    const std::string& first = m_db->getString("Nope");
    EXPECT_EQ(first, "@Nope");
    m_db->getString("Other2");
    EXPECT_EQ(first, "@Other2") << "one member holds the last missing id";
    EXPECT_EQ(m_db->getString(""), "@");
    EXPECT_FALSE(m_db->hasString("Nope"));
    EXPECT_TRUE(m_db->hasString("Hello"));
}

TEST_F(StringDBTest, AMissingIdIsLoggedOncePerLanguage) {
    const std::string line = "strings: no string \"Nope\" in \"en\" (shown as \"@Nope\")\n";
    ::testing::internal::CaptureStderr();
    m_db->getString("Nope");
    m_db->getString("Nope");
    m_db->getString("Hello");
    // Two lookups of "Nope" give one line, and the string that exists gives none.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), line);
    ::testing::internal::CaptureStderr();
    // A real change of language forgets the ids already reported, so "Nope" is logged once more,
    // now for "fr".
    m_db->setLanguage("fr");
    m_db->getString("Nope");
    m_db->setLanguage("fr");  // the same language: nothing reloads, the id stays reported
    m_db->getString("Nope");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "strings: no string \"Nope\" in \"fr\" (shown as \"@Nope\")\n");
}

TEST_F(StringDBTest, CharCodesThatWouldNeverEndAreSkipped) {
    // An empty key, or a text that holds its key, would be replaced for
    // ever; the others still apply, searching again after each replacement.
    m_db->applyDocument(parse(R"({"Strings": {"A": "xaabby", "B": "loop"},
                                  "CharCodes": {"": "q", "o": "oo", "ab": "a", "p": "P"}})"));
    // "xaabby" becomes "xaaby" and then "xaay": the "a" just put in forms a new "ab" with the next
    // "b".
    EXPECT_EQ(m_db->getString("A"), "xaay") << "\"ab\" found again across each replacement";
    // "o" to "oo" is skipped, as it would grow without end, while "p" to "P" still applies.
    EXPECT_EQ(m_db->getString("B"), "looP");
}

TEST_F(StringDBTest, LayoutOptionsToDrawingFlags) {
    // The first and last rows expect no flags at all; 9 is an alignment without a flag in either
    // direction.
    const struct {
        int32_t h, v;
        bool clip, wrap, shrink;
        uint32_t flags;
    } cases[] = {
        {0, 2, false, false, false, 0},
        {4, 4, false, false, false, KyFontText::kAlignCenter | KyFontText::kAlignMiddle},
        {1, 3, true, false, false, KyFontText::kAlignRight | KyFontText::kAlignBottom | KyFontText::kClipToRect},
        {6, 5, false, true, true,
         KyFontText::kAlignRight | KyFontText::kAlignBaseline | KyFontText::kWordWrap | KyFontText::kShrinkToFit},
        {9, 9, false, false, false, 0},
    };
    for (const auto& c : cases) {
        KyTextLayoutOptions o;
        o.horizontalAlignment = c.h;
        o.verticalAlignment = c.v;
        o.clip = c.clip;
        o.wordBreak = c.wrap;
        o.shrinkToFit = c.shrink;
        EXPECT_EQ(o.toFontDrawFlags(), c.flags) << c.h << " " << c.v;
    }
    KyTextLayoutOptions eastAsian;
    eastAsian.horizontalAlignment = KyTextLayoutOptions::kRightEastAsianLeft;
    // The language changes after the options are filled in, so the flags have to be worked out at
    // the call and not when the alignment is set.
    m_db->setLanguage("ja");
    EXPECT_EQ(eastAsian.toFontDrawFlags(), 0u) << "left in an East-Asian language";
}
