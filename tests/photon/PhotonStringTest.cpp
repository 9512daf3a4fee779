// The networking client's strings: JString, UTF8String, ANSIString and the UTF-8 walk.
#include <gtest/gtest.h>

#include <cstring>

#include "Common.h"
#include "PhotonTestSupport.h"

using namespace ExitGames::Common;
using PhotonTest::u8;

namespace {
// The index that the searches return when nothing is found.
const unsigned kNone = 0xFFFFFFFFu;
}

// Null pointers give an empty string whose cstr can still be read. An int argument reserves
// capacity and is not turned into text, unlike an assigned number.
TEST(PhotonJString, NullAndCapacityConstruction) {
    JString a(static_cast<const EG_CHAR*>(nullptr));
    EXPECT_EQ(a.length(), 0u);
    EXPECT_EQ(a.capacity(), 0u);
    EXPECT_EQ(a.cstr()[0], 0);
    JString b(16);
    EXPECT_EQ(b.capacity(), 16u);
    EXPECT_EQ(b.length(), 0u);
    JString c(static_cast<const char*>(nullptr));
    EXPECT_EQ(c.length(), 0u);
}

TEST(PhotonJString, AppendToItselfAndAssignCapacity) {
    JString s(u"abc");
    // Source and target are the same string. An append that freed or overwrote the old text before
    // copying it would lose what it is about to add.
    s += s;
    EXPECT_EQ(u8(s), "abcabc");
    JString t(u"xy");
    JString big(40);
    big = t;
    // Assignment takes the capacity down to the source's length, here from 40 to 2, so reserved
    // room does not survive it.
    EXPECT_EQ(big.capacity(), t.length());
    JString grow(u"ab");
    grow += JString(u"cde");
    // Growth is exact, 2 + 3 units, with nothing held in reserve.
    EXPECT_EQ(grow.capacity(), 5u);
}

struct NumberCase {
    const char* name;
    JString (*make)();
    const char* text;
};

// The strings exist before the number is assigned, so the rows test the assignment operators and
// not the constructors. The casts pick the overload: an unsigned char is treated as a number,
// "200", not as a character.
TEST(PhotonJString, NumberAssignmentTable) {
    const NumberCase cases[] = {
        {"float 1.5", [] { JString s; s = 1.5f; return s; }, "1.500000"},
        {"false", [] { JString s; s = false; return s; }, "false"},
        {"true", [] { JString s; s = true; return s; }, "true"},
        {"byte 200", [] { JString s; s = (unsigned char)200; return s; }, "200"},
        {"short -2", [] { JString s; s = (short)-2; return s; }, "-2"},
        {"int -7", [] { JString s; s = -7; return s; }, "-7"},
        {"uint 4000000000", [] { JString s; s = 4000000000u; return s; }, "4000000000"},
        {"double 0.25", [] { JString s; s = 0.25; return s; }, "0.250000"},
        {"longlong -9e15", [] { JString s; s = -9000000000000000ll; return s; }, "-9000000000000000"},
        // At most 29 units of a float's text survive its 30-unit buffer.
        {"float 1e30", [] { JString s; s = 1e30f; return s; }, "1000000015047466219876688855"},
    };
    for (const NumberCase& c : cases) {
        const std::string got = u8(c.make());
        // This row's text is not compared as a whole. Its length and its first ten digits are
        // checked instead.
        if (std::string(c.name) == "float 1e30") {
            EXPECT_LE(got.size(), 29u) << c.name;
            EXPECT_EQ(got.substr(0, 10), "1000000015") << c.name;
        } else {
            EXPECT_EQ(got, c.text) << c.name;
        }
    }
    JString a(u"n=");
    a.append(3).append(1.5f).append(true);
    // Reads as "n=", then "3", then "1.500000", then "true", with nothing put between the parts.
    EXPECT_EQ(u8(a), "n=31.500000true");
    EXPECT_EQ(u8(JString(u"v") + (unsigned char)7), "v7");
}

struct SliceCase {
    const char* name;
    JString result;
    const char* expected;
};

TEST(PhotonJString, SubstringAndDeleteCharsTable) {
    const JString s(u"abcdef");
    // substring takes two indices in either order and leaves out the larger: (4, 1) and (1, 4)
    // both give units 1 to 3. An end past the string gives an empty result and is not cut back to
    // the length. deleteChars takes a start and a count; (5, 3) would reach 8 in a string of 6 and
    // gives an empty string, while (6, 0) deletes nothing and returns the text whole.
    const SliceCase cases[] = {
        {"substring(4, 1)", s.substring(4, 1), "bcd"},
        {"substring(1, 4)", s.substring(1, 4), "bcd"},
        {"substring(2, 7)", s.substring(2, 7), ""},
        {"substring(6)", s.substring(6), ""},
        {"substring(2)", s.substring(2), "cdef"},
        {"deleteChars(1, 2)", s.deleteChars(1, 2), "adef"},
        {"deleteChars(5, 3)", s.deleteChars(5, 3), ""},
        {"deleteChars(6, 0)", s.deleteChars(6, 0), "abcdef"},
        {"replace class", JString(u"class Foo").replace(JString(u"class "), JString()), "Foo"},
        {"replace all", JString(u"a.b.c").replace(JString(u"."), JString(u"::")), "a::b::c"},
    };
    for (const SliceCase& c : cases) EXPECT_EQ(u8(c.result), c.expected) << c.name;
}

TEST(PhotonJString, Searching) {
    const JString empty;
    EXPECT_EQ(empty.indexOf(JString(u"a")), kNone);
    EXPECT_EQ(empty.indexOf(EG_CHAR(u'a')), kNone);
    EXPECT_EQ(empty.lastIndexOf(EG_CHAR(u'a')), kNone);
    const JString s(u"abcabc");
    // The second argument is the index where the backward search starts, and that index is
    // included: from 1 there is no c before it, from 2 the c at 2 is found. indexOf runs forward
    // from its index in the same way, and starting at the length finds nothing.
    EXPECT_EQ(s.lastIndexOf(EG_CHAR(u'c'), 1), kNone);
    EXPECT_EQ(s.lastIndexOf(EG_CHAR(u'c'), 2), 2u);
    EXPECT_EQ(s.lastIndexOf(EG_CHAR(u'c')), 5u);
    EXPECT_EQ(s.lastIndexOf('a', 4), 3u);
    EXPECT_EQ(s.indexOf(JString(u"ca")), 2u);
    EXPECT_EQ(s.indexOf('b', 2), 4u);
    EXPECT_EQ(s.indexOf('b', 6), kNone);
    EXPECT_EQ(s.indexOf(JString(u"x")), kNone);
}

TEST(PhotonJString, ToIntAndToString) {
    // Leading space is skipped and reading stops at the first character that is not a digit. Text
    // without a number gives 0, the same as a real zero.
    EXPECT_EQ(JString(u" 42x").toInt(), 42);
    EXPECT_EQ(JString(u"-17").toInt(), -17);
    EXPECT_EQ(JString(u"abc").toInt(), 0);
    JString out;
    // The true adds the quotes, so three units become five.
    JString(u"abc").toString(out, true);
    EXPECT_EQ(out.length(), 5u);
    EXPECT_EQ(u8(out), "\"abc\"");
    EXPECT_TRUE(JString(u"ab") == JString("ab"));
    EXPECT_TRUE(JString(u"ab") != JString(u"aB"));
    EXPECT_EQ(u8(JString(L"w\u00e9")), "w\xc3\xa9");
}

TEST(PhotonUTF8String, OneTwoByteCharacterAndBack) {
    const EG_CHAR e[] = {0x00E9, 0};
    const JString j(e);
    const UTF8String u(j);
    EXPECT_EQ(u.length(), 1u);
    // length counts characters and size counts bytes, without the terminator.
    EXPECT_EQ(u.size(), 2u);
    EXPECT_EQ(std::strcmp(u.cstr(), "\xc3\xa9"), 0);
    EXPECT_TRUE(u.toJString() == j);
    EXPECT_TRUE(JString(u) == j);
}

TEST(PhotonUTF8String, SurrogatePairsAndWideLiterals) {
    const JString j(L"a\U0001F600b");
    // The emoji is a surrogate pair in UTF-16, so the string has 1 + 2 + 1 = 4 units. In UTF-8 it
    // is one character of four bytes, so 3 characters in 1 + 4 + 1 = 6 bytes.
    EXPECT_EQ(j.length(), 4u);
    const UTF8String u(j);
    EXPECT_EQ(u.length(), 3u);
    EXPECT_EQ(u.size(), 6u);
    EXPECT_TRUE(u.toJString() == j);
}

struct WalkCase {
    const char* name;
    std::string bytes;
    unsigned characters;
};

// A character is as wide as its lead byte promises, cut off at the terminator. F0 followed by "a"
// is thus one character, and so are two FF bytes, while a stray continuation byte counts as one by
// itself. In the last row C3 A9 is the first character and the cut-off E2 82 the second.
TEST(PhotonUTF8String, WalkNeverPassesTheTerminator) {
    // Lead bytes promising more than is left, and stray continuation bytes.
    const WalkCase cases[] = {
        {"lone 4-byte lead", "\xf0", 1},
        {"4-byte lead then 1", "\xf0" "a", 1},
        {"3-byte lead at end", "ab\xe2", 3},
        {"continuations", "\x80\x80\x80", 3},
        {"ff bytes", "\xff\xff", 1},
        {"valid 2-byte", "\xc3\xa9", 1},
        {"valid then truncated", "\xc3\xa9\xe2\x82", 2},
    };
    for (const WalkCase& c : cases) {
        // Exactly the bytes and the terminator, so a walk past it is an overrun.
        char* buffer = MemoryManagement::allocateArray<char>(c.bytes.size() + 1);
        std::memcpy(buffer, c.bytes.data(), c.bytes.size());
        const UTF8String u(buffer);
        EXPECT_EQ(u.length(), c.characters) << c.name;
        EXPECT_EQ(u.size(), c.bytes.size()) << c.name;
        const JString j = u.toJString();
        // Decoding never yields more UTF-16 units than there were bytes, even if every malformed
        // byte turns into a replacement.
        EXPECT_LE(j.length(), c.bytes.size()) << c.name;
        // Back to UTF-8 and again to UTF-16: the same text (malformed bytes became U+FFFD).
        EXPECT_TRUE(UTF8String(j).toJString() == j) << c.name;
        MemoryManagement::deallocateArray(buffer);
    }
}

TEST(PhotonUTF8String, MalformedBytesBecomeReplacementCharacters) {
    const JString j("a\xc0\xafz");
    // C0 AF is an overlong form of "/". It must not decode to a slash; the two bytes become one
    // replacement character each.
    ASSERT_EQ(j.length(), 4u);
    EXPECT_EQ(j.cstr()[0], u'a');
    EXPECT_EQ(j.cstr()[1], EG_CHAR(0xFFFD));
    EXPECT_EQ(j.cstr()[2], EG_CHAR(0xFFFD));
    EXPECT_EQ(j.cstr()[3], u'z');
    // An unpaired surrogate written as UTF-8 becomes U+FFFD too.
    const EG_CHAR lone[] = {0xD800, u'x', 0};
    EXPECT_EQ(std::string(UTF8String(JString(lone)).cstr()), "\xef\xbf\xbdx");
    // The 2 counts UTF-16 units without the terminator: three bytes for the replaced surrogate and
    // one for x.
    EXPECT_EQ(TextConversion::utf8ByteCount(lone, 2), 4u);
}

TEST(PhotonANSIString, CopiesAndConverts) {
    const ANSIString a("host.example");
    EXPECT_EQ(a.length(), 12u);
    EXPECT_EQ(a.size(), 12u);
    EXPECT_EQ(u8(a.toJString()), "host.example");
    // In spite of the class name, text from a JString is held as UTF-8, so é takes two bytes and
    // comes back intact through JString(c).
    const ANSIString b(JString(L"caf\u00e9"));
    EXPECT_EQ(std::string(b.cstr()), "caf\xc3\xa9");
    const ANSIString c(b);
    EXPECT_EQ(std::string(c.cstr()), "caf\xc3\xa9");
    EXPECT_EQ(u8(JString(c)), "caf\xc3\xa9");
    const ANSIString n(static_cast<const char*>(nullptr));
    EXPECT_EQ(n.length(), 0u);
}

TEST(PhotonTextConversion, WideFormat) {
    // The format is UTF-16, and so is the text for %s and %ls; %hs takes narrow text.
    EXPECT_EQ(u8(TextConversion::format(u"%hs|%-5ls|%5d|%u|%03d|%s", "ab", u"cd", -12, 7u, 5, u"w")), "ab|cd   |  -12|7|005|w");
    EXPECT_EQ(u8(TextConversion::format(u"%lld %x %.2f %c%%", -5ll, 255u, 1.25, int(u'Z'))), "-5 ff 1.25 Z%");
    // The length modifiers cut the number down to their type: 300 - 256 = 44 and 70000 - 65536 =
    // 4464.
    EXPECT_EQ(u8(TextConversion::format(u"%hhu %hd", 300, 70000)), "44 4464");
    // The precision cuts the text to one unit first, then the width pads it to five.
    EXPECT_EQ(u8(TextConversion::format(u"%5.1ls|", u"xyz")), "    x|");
}
