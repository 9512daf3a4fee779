/*
 * Pins down what the JSON reader accepts and rejects, and the exact text the writer produces. The
 * cases parse a string through load() and compare the value, its type or the error text, often by
 * writing the value back in compact form. load() and write() build a fresh reader or writer per
 * call, so no case sees another's state. The last test writes a container, reads it back and
 * compares the two.
 */
#include "KyCoreTestData.h"
#include "KyJsonContainer.h"
#include "KyJsonReader.h"
#include "KyJsonWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <clocale>
#include <string>

namespace {

struct Load {
    bool ok;
    KyJsonContainer value;
    std::string errors;
};

Load load(const std::string& text) {
    KyJsonReader reader;
    Load r;
    r.ok = reader.loadFromString(r.value, text);
    r.errors = reader.getErrorText();
    return r;
}

std::string write(const KyJsonContainer& c, bool compact) {
    KyJsonWriter w;
    w.configCompact(compact);
    std::string out;
    w.saveToString(c, out);
    return out;
}

}  // namespace

TEST(KyJsonReader, AcceptsTheRelaxedDialect) {
    struct Case {
        const char* text;
        const char* compact;  // expected compact re-write
    } cases[] = {
        {"", "null"},
        {"  /* c */ // line\n ", "null"},
        {"[1, 2, ]", "[1,2]"},
        {"{\"a\": 1,}", "{\"a\":1}"},
        {"0x10", "16"},
        {"0x", "0"},
        {"-", "0"},
        {"2147483648", "2147483648"},
        {"-2147483649", "-2147483649"},
        {"1e3", "1000"},
        {"1.5", "1.5"},
        {"[true,false,null]", "[true,false,null]"},
        {"/*/ [1]", "[1]"},
        {"{\"k\":[]}", "{\"k\":[]}"},
    };
    for (const Case& c : cases) {
        Load r = load(c.text);
        EXPECT_TRUE(r.ok) << c.text << ": " << r.errors;
        EXPECT_EQ(write(r.value, true), c.compact) << c.text;
    }
}

// Whole numbers stay kInt from -2147483648 to 2147483647 and become kInt64 one step outside. Hex
// follows the same limit: 0xFFFFFFFF comes out as 4294967295, not as -1. An exponent makes a
// number kFloat even where the value is whole, as in 1e3.
TEST(KyJsonReader, NumberKinds) {
    EXPECT_EQ(load("0x10").value.getType(), KyJsonContainer::kInt);
    EXPECT_EQ(load("2147483647").value.getType(), KyJsonContainer::kInt);
    EXPECT_EQ(load("-2147483648").value.getType(), KyJsonContainer::kInt);
    EXPECT_EQ(load("2147483648").value.getType(), KyJsonContainer::kInt64);
    EXPECT_EQ(load("-2147483649").value.getType(), KyJsonContainer::kInt64);
    Load hex = load("0xFFFFFFFF");
    EXPECT_EQ(hex.value.getType(), KyJsonContainer::kInt64);
    EXPECT_EQ(hex.value.asInt64(), 4294967295ll);
    EXPECT_EQ(load("1e3").value.getType(), KyJsonContainer::kFloat);
    EXPECT_FLOAT_EQ(load("-1.25e-2").value.asFloat(), -0.0125f);
    EXPECT_FLOAT_EQ(load("12abc").value.asFloat(), 12.0f);  // "%g" takes the prefix
    // 1e99 is past the float maximum of about 3.4e38; it loads as infinity and is not an error.
    Load huge = load("1e99");
    EXPECT_TRUE(huge.ok);
    EXPECT_TRUE(std::isinf(huge.value.asFloat()));
}

// A message ends with the unread text from the point where parsing stopped, then a newline. Bad
// Base64 is reported after the object's closing brace, so the array case shows just "]". The open
// comment gives two lines because the same text is then tried as a token.
TEST(KyJsonReader, ErrorTexts) {
    struct Case {
        const char* text;
        const char* errors;
    } cases[] = {
        {"[,]", "Invalid token: ,]\n"},
        {"{\"a\": 1, \"a\": 2}", "Duplicate object member: a\n"},
        {"truex", "Expecting end of document: x\n"},
        {"nul", "Invalid token: nul\n"},
        {"[1 2]", "Array parsing error, expecting ']' or ',': 2]\n"},
        {"{1:2}", "Object parsing error, expecting '\"': 1:2}\n"},
        {"{\"a\" 2}", "Object parsing error, expecting ':': 2}\n"},
        {"{\"a\":2 \"b\"}", "Object parsing error, expecting '}' or ',': \"b\"}\n"},
        {"\"abc", "String parsing error, trailing \" not found: abc\n"},
        {"\"\\q\"", "String parsing error, invalid escape sequence: q\"\n"},
        {"\"\\u0000\"", "String parsing error, invalid unicode escape sequence: 0000\"\n"},
        {"\"\\u12\"", "String parsing error, invalid unicode escape sequence: 12\"\n"},
        {"-x", "Float parsing error: -x\n"},
        {"/* open", "End of C-style comment not found: * open\nInvalid token: * open\n"},
        {"{\"Base64\": \"A!==\"}", "Binary data parsing error: \n"},
        {"{\"Base64\": \"!!\"} ", "Binary data parsing error:  \n"},  // nothing valid, no bytes
        {"[{\"Base64\": \"AQID*\"}]", "Binary data parsing error: ]\n"},
    };
    for (const Case& c : cases) {
        Load r = load(c.text);
        EXPECT_FALSE(r.ok) << c.text;
        // A failed load leaves null, not the part read before the fault, such as the 1 in "[1 2]".
        EXPECT_EQ(r.value.getType(), KyJsonContainer::kNull) << c.text;
        EXPECT_EQ(r.errors, c.errors) << c.text;
    }
    // An invalid comment alone is reported but does not fail the load.
    Load comment = load("/x 5");
    EXPECT_FALSE(comment.ok);  // "x" then fails as a token
    Load lone = load("[1] /");
    EXPECT_TRUE(lone.ok);
    EXPECT_EQ(lone.errors, "Invalid comment: \n");
}

TEST(KyJsonReader, MessagesAreCutAt255Characters) {
    Load r = load("[1 " + std::string(1000, 'x'));
    ASSERT_FALSE(r.ok);
    EXPECT_EQ(r.errors.size(), 256u);
    EXPECT_EQ(r.errors.back(), '\n');
}

TEST(KyJsonReader, StringEscapes) {
    EXPECT_EQ(load("\"\\u00e9\"").value.asString(), "\xC3\xA9");
    EXPECT_EQ(load("\"\\u20AC\"").value.asString(), "\xE2\x82\xAC");
    EXPECT_EQ(load("\"\\\"\\/\\\\\\b\\f\\n\\r\\t\"").value.asString(), "\"/\\\b\f\n\r\t");
    EXPECT_EQ(load("\"line\nbreak\x01\"").value.asString(), "line\nbreak\x01");
    // An escaped backslash directly before an escaped quote: the string goes on.
    Load tricky = load("[\"a\\\\\\\"b\", 1]");
    ASSERT_TRUE(tricky.ok) << tricky.errors;
    EXPECT_EQ(tricky.value[0].asString(), "a\\\"b");
    EXPECT_EQ(tricky.value.size(), 2);
    // An even run closes the string.
    Load even = load("[\"a\\\\\\\\\", 2]");
    ASSERT_TRUE(even.ok) << even.errors;
    EXPECT_EQ(even.value[0].asString(), "a\\\\");
}

// Only an object whose single member is a Base64 string turns into binary: AQID gives the bytes 1,
// 2, 3. A second member, or a number as the value, keeps it a plain object.
TEST(KyJsonReader, Base64ObjectsBecomeBinary) {
    Load bin = load("{\"Base64\": \"AQID\"}");
    ASSERT_TRUE(bin.ok);
    ASSERT_EQ(bin.value.getType(), KyJsonContainer::kBinary);
    const uint8_t* data = nullptr;
    int size = 0;
    ASSERT_TRUE(bin.value.getValue(data, size));
    ASSERT_EQ(size, 3);
    EXPECT_EQ(data[0], 1);
    EXPECT_EQ(data[2], 3);
    EXPECT_EQ(load("{\"Base64\": \"AQID\", \"x\": 1}").value.getType(), KyJsonContainer::kObject);
    EXPECT_EQ(load("{\"Base64\": 5}").value.getType(), KyJsonContainer::kObject);
}

TEST(KyJsonReader, ByteOrderMarkOnlyFromFiles) {
    Load r = load("\xEF\xBB\xBF{}");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.errors.rfind("Invalid token: ", 0), 0u);
}

TEST(KyJsonReader, NestingIsLimited) {
    std::string ok(KyJsonReader::kMaxDepth, '[');
    ok += std::string(KyJsonReader::kMaxDepth, ']');
    EXPECT_TRUE(load(ok).ok);
    // These brackets are never closed, so the message prefix is what shows that the depth limit
    // stopped the load, not the end of the text.
    std::string deep(100000, '[');
    Load r = load(deep);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.errors.rfind("Maximum nesting depth exceeded: ", 0), 0u);
    std::string objects;
    for (int i = 0; i <= KyJsonReader::kMaxDepth; ++i) objects += "{\"a\":";
    EXPECT_FALSE(load(objects).ok);
}

// In the pretty form a nonempty array or object starts on a new line, even after a member name or
// at the very beginning. An empty array stays inline as [], while an empty object still puts its
// braces on separate lines.
TEST(KyJsonWriter, PrettyLayout) {
    KyJsonContainer c;
    c["a"].putValue(1);
    c["b"].append().putValue(1);
    c["b"].append()["c"].putValue(true);
    EXPECT_EQ(write(c, false),
              "\n{\n\t\"a\" : 1,\n\t\"b\" : \n\t[\n\t\t1,\n\t\t{\n\t\t\t\"c\" : true\n\t\t}\n\t]\n}");
    EXPECT_EQ(write(c, true), "{\"a\":1,\"b\":[1,{\"c\":true}]}");

    KyJsonContainer e;
    e["x"].makeArray();
    EXPECT_EQ(write(e, false), "\n{\n\t\"x\" : []\n}");
    KyJsonContainer empty;
    empty.makeObject();
    EXPECT_EQ(write(empty, false), "\n{\n}");
    EXPECT_EQ(write(empty, true), "{}");
}

// Floats keep seven significant digits and drop a needless decimal part, so 2.0f is written as 2.
// Negative zero loses its sign.
TEST(KyJsonWriter, ScalarTexts) {
    KyJsonContainer v;
    v.putValue(2.0f);
    EXPECT_EQ(write(v, true), "2");
    v.putValue(-0.0f);
    EXPECT_EQ(write(v, true), "0");
    v.putValue(3.14159265f);
    EXPECT_EQ(write(v, true), "3.141593");
    v.putValue(1e-10f);
    EXPECT_EQ(write(v, true), "1e-10");
    v.putValue(int64_t(5));
    EXPECT_EQ(write(v, true), "5");
    v.putValue(std::string("a\0b", 3));
    EXPECT_EQ(write(v, true), "\"a\"");
    v.putValue("q\"b\\t\t/\x01");
    EXPECT_EQ(write(v, true), "\"q\\\"b\\\\t\\t/\x01\"");
    v.putValue("\x01\x02\x03", 3);
    EXPECT_EQ(write(v, true), "{\"Base64\" : \"AQID\"}");
}

TEST(KyJsonWriter, FloatsIgnoreTheProcessLocale) {
    KyCommaLocale comma;
    if (!comma.active()) GTEST_SKIP() << "no locale with a decimal comma can be had";
    KyJsonContainer v;
    v.putValue(1.5f);
    // With a decimal comma in force, plain C formatting would print 1,5 and plain C parsing would
    // stop 2.25 at the dot and give 2.
    std::string text = write(v, true);
    Load back = load("[2.25]");
    EXPECT_EQ(text, "1.5");
    EXPECT_FLOAT_EQ(back.value[0].asFloat(), 2.25f);
}

TEST(KyJsonWriter, RoundTripThroughText) {
    KyJsonContainer c;
    c["i"].putValue(-7);
    c["f"].putValue(0.1f);
    c["b"].putValue(false);
    c["s"].putValue("tab\tquote\"slash\\\\\"end");
    c["l"].putValue(int64_t(-1) << 40);
    c["bin"].putValue("\x00\xff\x10", 3);
    c["n"];
    c["arr"].append().append().putValue(1);
    c["o"]["deep"]["er"].putValue("x");
    for (bool compact : {false, true}) {
        Load back = load(write(c, compact));
        ASSERT_TRUE(back.ok) << back.errors;
        EXPECT_TRUE(back.value == c) << write(back.value, true);
    }
}
