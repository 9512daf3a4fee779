// Line breaking by the wrap rules: Western text at blanks, CJK text between
// any two characters, the kinsoku table under the prohibition option, quotes
// kept with their words, Korean by words under the Hangul option, and the
// lines always advancing through the text.
#include "KyWordWrap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// Every code unit is one unit wide.
uint32_t wordWrapTestWidth(char16_t, void*) { return 1000; }

// The lines of the text, each up to and including its last character, for
// a box of `room` characters.
std::vector<std::u16string> wordWrapTestLines(const std::u16string& text, int room) {
    std::vector<std::u16string> lines;
    const char16_t* s = text.c_str();
    for (int guard = 0; s && guard < 1000; ++guard) {
        const char16_t* last = nullptr;
        const char16_t* next = KyWordWrap::findLineBreak(s, uint32_t(room) * 1000u, &wordWrapTestWidth, nullptr, &last);
        lines.push_back(last ? std::u16string(s, size_t(last - s + 1)) : std::u16string());
        EXPECT_TRUE(!next || (next > s && next <= text.c_str() + text.size())) << "a line must advance";
        s = next;
    }
    return lines;
}

// Restores the options after each test.
class WordWrapTest : public ::testing::Test {
protected:
    void SetUp() override { m_saved = KyWordWrap::getOptions(); }
    void TearDown() override { KyWordWrap::setOptions(m_saved); }
    uint32_t m_saved = 0;
};
}  // namespace

TEST_F(WordWrapTest, WesternLines) {
    KyWordWrap::setOptions(KyWordWrap::kProhibition);
    const struct {
        std::u16string text;
        int room;
        std::vector<std::u16string> lines;
    } cases[] = {
        {u"abc def", 5, {u"abc", u"def"}},              // the blank is dropped
        {u"abcdefgh", 5, {u"abcde", u"fgh"}},           // hard break
        {u"x\n\nabc", 5, {u"x", u"", u"abc"}},           // an empty line between
        {u"\n\nabc", 5, {u"", u"abc"}},                  // one newline more is skipped
        {u"Up !", 3, {u"Up ", u"!"}},                    // no break before "!", the line is cut
        {u"A (B", 3, {u"A", u"(B"}},                     // never right after a blank
        {u"ab-cd", 4, {u"ab-", u"cd"}},                  // after a hyphen
        {u"x \"abc\" y", 5, {u"x", u"\"abc\"", u"y"}},  // quotes stay with their word
        {u"abc   ", 5, {u"abc"}},                        // trailing blanks end the text
        {u"abc\n", 5, {u"abc", u""}},                    // a final newline opens a last line
        {u"", 5, {u""}},
    };
    for (const auto& c : cases) EXPECT_EQ(wordWrapTestLines(c.text, c.room), c.lines) << std::string(c.text.begin(), c.text.end());
    KyWordWrap::setOptions(0);
    EXPECT_EQ(wordWrapTestLines(u"Up !", 3), (std::vector<std::u16string>{u"Up", u"!"}));
}

TEST_F(WordWrapTest, KinsokuUnderTheProhibitionOption) {
    // Ideographs with an ideographic comma and full stop (cannot start a
    // line) and an opening corner bracket and fullwidth parenthesis (cannot
    // end one), wrapped in every box from 3 to 8 characters (in 2 the pair "\uff08\u5b57" then "\u3002" leaves no break point and the line is cut).
    const std::u16string text = u"\u65e5\u672c\u3001\u8a9e\u300c\u6587\u5b57\u3002\u6f22\uff08\u5b57\u3002\u6587\u300c\u8a9e";
    bool sawForbidden = false;
    for (uint32_t options : {KyWordWrap::kProhibition, 0u}) {
        KyWordWrap::setOptions(options);
        for (int room = 3; room <= 8; ++room) {
            std::u16string joined;
            for (const std::u16string& line : wordWrapTestLines(text, room)) {
                ASSERT_FALSE(line.empty());
                joined += line;
                const bool forbidden = line.front() == 0x3001 || line.front() == 0x3002 || line.back() == 0x300C ||
                                       line.back() == 0xFF08;
                if (options) EXPECT_FALSE(forbidden) << "room " << room;
                sawForbidden = sawForbidden || forbidden;
                EXPECT_LE(int(line.size()), room);
            }
            EXPECT_EQ(joined, text) << "nothing is lost between ideographs";
        }
    }
    EXPECT_TRUE(sawForbidden) << "with the option off those breaks are taken";

    KyWordWrap::setOptions(KyWordWrap::kProhibition);
    EXPECT_FALSE(KyWordWrap::canBreakBefore(&text[10], text.c_str())) << "after U+FF08";
    EXPECT_TRUE(KyWordWrap::canBreakBefore(&text[1], text.c_str()));
    KyWordWrap::setOptions(0);
    EXPECT_TRUE(KyWordWrap::canBreakBefore(&text[10], text.c_str()));
    EXPECT_FALSE(KyWordWrap::cannotStartLine(0x3001)) << "the table is not consulted without the option";
}

TEST_F(WordWrapTest, HangulByWordsUnderTheHangulOption) {
    const std::u16string text = u"\ud55c\uad6d\uc5b4 \ubb38\uc7a5\uc785\ub2c8\ub2e4";  // two words
    KyWordWrap::setOptions(KyWordWrap::kProhibition | KyWordWrap::kNoHangulWrap);
    EXPECT_FALSE(KyWordWrap::isCJK(0xAC00));
    EXPECT_TRUE(KyWordWrap::isCJK(0x65E5));
    EXPECT_EQ(wordWrapTestLines(text, 5), (std::vector<std::u16string>{u"\ud55c\uad6d\uc5b4", u"\ubb38\uc7a5\uc785\ub2c8\ub2e4"}));
    KyWordWrap::setOptions(KyWordWrap::kProhibition);
    EXPECT_EQ(wordWrapTestLines(text, 5),
              (std::vector<std::u16string>{u"\ud55c\uad6d\uc5b4 \ubb38", u"\uc7a5\uc785\ub2c8\ub2e4"}));
}

TEST_F(WordWrapTest, WideCharactersAndMissingInputs) {
    const char16_t* last = reinterpret_cast<const char16_t*>(1);
    EXPECT_EQ(KyWordWrap::findLineBreak(u"abc", 5000, nullptr, nullptr, &last), nullptr);
    EXPECT_EQ(last, nullptr);
    // A character wider than the box stands alone on its line.
    const std::u16string text = u"abc";
    EXPECT_EQ(KyWordWrap::findLineBreak(text.c_str(), 500, &wordWrapTestWidth, nullptr, &last), &text[1]);
    EXPECT_EQ(last, &text[0]);
    const std::u16string start = u"  \n\nx";
    EXPECT_EQ(KyWordWrap::skipLineStart(start.c_str()), &start[3]) << "blanks and one newline";
    EXPECT_EQ(KyWordWrap::skipLineStart(u"  "), nullptr);
}
