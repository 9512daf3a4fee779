/*
 * Checks the binary writer and reader, and the flat block into which a JSON tree is baked. The
 * usual path is JSON text to a KyJsonContainer, then to a KyFastContainerData that holds the
 * block, then to lookups from its root. Blocks are compared with stored fixtures, measured, read
 * back through typed conversions, and damaged one field at a time to see that loading refuses
 * them. The reader tests also fix what a failed read does to the offset and to the output value.
 */
#include "KyAabb.h"
#include "KyBinaryDataReader.h"
#include "KyBinaryDataWriter.h"
#include "KyColor.h"
#include "KyCoreTestData.h"
#include "KyFastContainer.h"
#include "KyFastContainerData.h"
#include "KyFastContainerWriter.h"
#include "KyJsonContainer.h"
#include "KyJsonReader.h"
#include "KyMatrix.h"
#include "KyParseJson.h"
#include "KyRect.h"
#include "KyVector2.h"
#include "KyVector3.h"
#include "KyVector4.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Copies the bytes out because the container data is local to this function; the tests can then
// compare or resize them freely.
std::vector<uint8_t> bake(const KyJsonContainer& c) {
    KyFastContainerData data(c);
    return std::vector<uint8_t>(data.getBlock().begin(), data.getBlock().end());
}

}  // namespace

TEST(KyBinaryData, WriterLayout) {
    KyArray<uint8_t> out;
    KyBinaryDataWriter w(&out);
    w.configure("Steam");
    // An empty array is just its 32-bit count, four zero bytes.
    w.writeArray(KyArray<uint8_t>());
    w.writeFourCC("ABCD");
    w.writeValue(int32_t(-2));
    w.writeValue(int64_t(0x0102030405060708ll));
    w.writeString("hi");
    w.writePad(2);
    // Integers are little-endian, so -2 becomes FE FF FF FF, while the four-character code keeps
    // its reading order. The string brings one zero as terminator and the pad adds two more, hence
    // three zeros at the end.
    const uint8_t expected[] = {0, 0, 0, 0, 0x41, 0x42, 0x43, 0x44, 0xFE, 0xFF, 0xFF, 0xFF,
                                8, 7, 6, 5, 4, 3, 2, 1, 'h', 'i', 0, 0, 0};
    ASSERT_EQ(out.size(), int32_t(sizeof(expected)));
    EXPECT_EQ(std::memcmp(out.data(), expected, sizeof(expected)), 0);
}

TEST(KyBinaryData, RoundTripAndRestart) {
    KyArray<uint8_t> out;
    KyBinaryDataWriter w(&out);
    KyMatrix m;
    m.m[3][0] = 5.0f;
    KyAabb box(KyVector3(-1, -2, -3), KyVector3(1, 2, 3));
    KyArray<int32_t> ints;
    ints.push_back(7);
    ints.push_back(-8);
    KyArray<KyVector4> vecs;
    vecs.push_back(KyVector4(1, 2, 3, 4));
    w.writeValue(1.5f);
    w.writeValue(m);
    w.writeValue(box);
    w.writeArray(ints);
    w.writeArray(vecs);
    // In order: the float, the matrix of 16 floats, the box as two 16-byte vectors, a count plus
    // two 4-byte integers, and a count plus one 16-byte vector.
    EXPECT_EQ(out.size(), 4 + 64 + 32 + 12 + 20);

    KyBinaryDataReader r(out.data(), out.size());
    float f;
    KyMatrix m2;
    KyAabb box2;
    KyArray<int32_t> ints2;
    KyArray<KyVector4> vecs2;
    ASSERT_TRUE(r.read(f));
    // A copied reader starts again at offset 0, although r has already moved past the float.
    KyBinaryDataReader again(r);
    EXPECT_EQ(again.getOffset(), 0);
    ASSERT_TRUE(r.read(m2));
    ASSERT_TRUE(r.read(box2));
    ASSERT_TRUE(r.readArray(ints2));
    ASSERT_TRUE(r.readArray(vecs2));
    EXPECT_EQ(r.remaining(), 0);
    EXPECT_FALSE(r.hasFailed());
    EXPECT_EQ(f, 1.5f);
    EXPECT_EQ(m2.m[3][0], 5.0f);
    EXPECT_EQ(box2.max.z, 3.0f);
    ASSERT_EQ(ints2.size(), 2);
    EXPECT_EQ(ints2[1], -8);
    EXPECT_TRUE(vecs2[0] == KyVector4(1, 2, 3, 4));

    const uint8_t empty[4] = {};
    KyBinaryDataReader e(empty, 4);
    KyArray<uint8_t> bytes;
    EXPECT_TRUE(e.readArray(bytes));
    EXPECT_EQ(bytes.size(), 0);
    EXPECT_EQ(e.getOffset(), 4);
}

TEST(KyBinaryData, ReadsPastTheEndFail) {
    const uint8_t data[] = {3, 0, 0, 0, 'a', 'b'};
    KyBinaryDataReader r(data, sizeof(data));
    // Starts at 5 so that the zero written by the failed read can be seen. Eight bytes are wanted
    // and six exist, and the offset stays where it was.
    int64_t big = 5;
    EXPECT_FALSE(r.read(big));
    EXPECT_EQ(big, 0);
    EXPECT_EQ(r.getOffset(), 0);
    KyArray<uint8_t> bytes;
    EXPECT_FALSE(r.readArray(bytes));  // count 3, only 2 bytes follow
    // The count itself was readable, yet the offset goes back to before it, so a failed array read
    // consumes nothing.
    EXPECT_EQ(r.getOffset(), 0);
    EXPECT_TRUE(r.skip(4));
    EXPECT_STREQ(r.readString(), "");  // no terminator inside the stream
    // At most two bytes are left here, and a negative skip is refused instead of moving backwards.
    EXPECT_FALSE(r.skip(3));
    EXPECT_FALSE(r.skip(-1));
    EXPECT_TRUE(r.hasFailed());
    // As a signed 32-bit count this is -1, and multiplied by the 16-byte element size it no longer
    // fits in 32 bits, so the read must fail before relying on it.
    const uint8_t huge[] = {0xFF, 0xFF, 0xFF, 0xFF};
    KyBinaryDataReader h(huge, 4);
    KyArray<KyVector4> vecs;
    EXPECT_FALSE(h.readArray(vecs));
}

TEST(KyFastContainer, MatchesTheFixtureBlocks) {
    KyJsonContainer empty;
    empty.makeObject();
    // The comparison is byte for byte, so any change of layout fails here, even one that the
    // lookups could still read.
    EXPECT_EQ(bake(empty), readFixture("baked_empty_object.bin"));
    EXPECT_EQ(bake(parse("{\"id\": 5}")), readFixture("baked_id5.bin"));
    EXPECT_EQ(bake(everyKindDocument()), readFixture("baked_all_types.bin"));
}

TEST(KyFastContainer, ValueLayouts) {
    // A string of 7 characters plus its terminator fits in the 8 bytes after the value's tag and
    // size, giving 16 and no table. With 8 characters the root shrinks to 8 bytes and the text
    // moves to the table with its terminator, 9 bytes. For [1, 2] the area is 32, so the whole
    // block is 8 + 32 = 40 bytes.
    struct Case {
        const char* json;
        int32_t areaSize;   // bytes of the root value
        int32_t tableSize;  // bytes of the string table
    } cases[] = {
        {"\"1234567\"", 16, 0}, {"\"12345678\"", 8, 9}, {"[]", 8, 0}, {"{}", 8, 0},
        {"{\"Base64\":\"AQIDBAU=\"}", 16, 0}, {"[1, 2]", 8 + 8 + 16, 0},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> block = bake(parse(c.json));
        uint32_t total;
        // The total size is stored at byte 4 and counts the 8-byte block header as well.
        std::memcpy(&total, block.data() + 4, 4);
        EXPECT_EQ(total, block.size()) << c.json;
        EXPECT_EQ(block.size(), size_t(8 + c.areaSize + c.tableSize)) << c.json;
    }
    // Two equal long strings and a short member name share the table.
    std::vector<uint8_t> shared = bake(parse("{\"id\": [\"a long text\", \"a long text\"]}"));
    // The table is the last part of the block: "id" and its zero take 3 bytes, the text and its
    // zero 12. A second copy of the text would push "id" out of these 15 bytes.
    const std::string table(reinterpret_cast<const char*>(shared.data()) + shared.size() - 15, 15);
    EXPECT_EQ(table, std::string("id\0a long text\0", 15));
}

TEST(KyFastContainer, LookupsAndConversions) {
    KyJsonContainer doc = parse(
        "{\"i\": 7, \"f\": 2.9, \"b\": true, \"s\": \"a long string\", \"t\": \"short\","
        " \"a\": [10, 20], \"c\": {\"R\": 10, \"G\": 20, \"B\": 30}, \"c2\": {\"R\": 1.9},"
        " \"r\": {\"X\": 1, \"Y\": 2, \"W\": 3, \"H\": 4}, \"v\": {\"X\": 1, \"Y\": 2, \"Z\": 3}, \"va\": [1, 2, 3]}");
    // Added in code to make sure the value is held as an int64; it is the twelfth member.
    doc["l"].putValue(int64_t(-1));
    KyFastContainerData data(doc);
    const KyFastContainer root = data.getRoot();
    EXPECT_EQ(root.memberCount(), 12);
    // A failed lookup yields a value of type 0, so lookups can be chained without a check at each
    // step. This covers an unknown name, a name used on an array, and an index one past the end.
    EXPECT_EQ(root["missing"].getType(), 0u);
    EXPECT_EQ(root["a"]["x"].getType(), 0u);
    EXPECT_EQ(root["a"][2].getType(), 0u);
    int i = 0;
    EXPECT_TRUE(root["a"][1].getValue(i));
    EXPECT_EQ(i, 20);
    EXPECT_TRUE(root["f"].getValue(i));
    EXPECT_EQ(i, 2);
    float f = 0;
    EXPECT_TRUE(root["l"].getValue(f));
    // All 64 bits set read as 2^64 - 1. Floats of that size lie more than 1e12 apart, so the
    // tolerance allows for a few rounding steps.
    EXPECT_NEAR(f, 1.8446744e19f, 1e13f);  // int64 taken as unsigned
    bool b = false;
    EXPECT_TRUE(root["b"].getValue(b));
    EXPECT_TRUE(b);
    // Numbers are not turned into booleans, while a float does convert to an int by dropping its
    // fraction.
    EXPECT_FALSE(root["i"].getValue(b));
    EXPECT_STREQ(root["s"].asCString(), "a long string");
    EXPECT_STREQ(root["t"].asCString(), "short");
    EXPECT_STREQ(root["i"].asCString(), "");
    for (int k = 0; k < root.memberCount(); ++k) EXPECT_NE(root[root.getMemberKey(k)].getType(), 0u);
    EXPECT_STREQ(root.getMemberKey(12), "");

    KyColor color{1, 2, 3, 4};
    EXPECT_TRUE(root["c"].getValue(color));
    EXPECT_EQ(color.b, 30);
    // The missing alpha became 255 and did not keep the 4 set beforehand.
    EXPECT_EQ(color.a, 255);
    KyColor partial{0, 7, 8, 9};
    // A failed colour read can still change its output: R is stored as 1, cut from 1.9, and the
    // absent G keeps its 7. Callers must not take false to mean untouched.
    EXPECT_FALSE(root["c2"].getValue(partial));
    EXPECT_EQ(partial.r, 1);
    EXPECT_EQ(partial.g, 7);
    KyRect rect;
    EXPECT_TRUE(root["r"].getValue(rect));
    EXPECT_EQ(rect.height, 4.0f);
    KyVector3 v;
    EXPECT_TRUE(root["v"].getValue(v));
    EXPECT_EQ(v.z, 3.0f);
    EXPECT_FALSE(root["va"].getValue(v));  // arrays are not vectors here
    KyVector2 v2;
    // Extra members do no harm: the Z is ignored when two components are wanted.
    EXPECT_TRUE(root["v"].getValue(v2));

    int untouched = 5;
    EXPECT_FALSE(KyFastContainer::null.getValue(untouched));
    EXPECT_EQ(untouched, 5);
}

TEST(KyFastContainer, LoadChecksTheBlock) {
    std::vector<uint8_t> good = readFixture("baked_all_types.bin");
    ASSERT_FALSE(good.empty());
    KyFastContainerData data;
    std::vector<uint8_t> stream = good;
    stream.push_back(0xEE);  // a block inside a longer stream
    ASSERT_TRUE(data.load(stream.data(), int32_t(stream.size())));
    EXPECT_EQ(data.getBlock().size(), int32_t(good.size()));
    EXPECT_STREQ(data.getRoot()["long"].asCString(), "a string of some length");

    // Overwrites four bytes in a fresh copy of the good block, so each case has a single fault.
    auto damaged = [&](size_t at, uint32_t value) {
        std::vector<uint8_t> b = good;
        std::memcpy(b.data() + at, &value, 4);
        return b;
    };
    // The block header takes bytes 0 to 7. The root follows with its tag at 8 and its member count
    // at 12; the first member's name offset is at 24 and its value offset at 28.
    std::vector<std::vector<uint8_t>> cases = {
        damaged(0, 2),                        // format
        damaged(4, uint32_t(good.size()) + 1),  // size beyond the data
        damaged(4, 8),                        // size below a header and a value
        damaged(8, 9),                        // root tag
        damaged(12, 1000),                    // member count
        damaged(8 + 8 + 8, 0xFFFFFF00u),      // first member's name offset
        damaged(8 + 8 + 12, 4),               // first member's value offset points backwards
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_FALSE(data.load(cases[i].data(), int32_t(cases[i].size()))) << i;
        // The good block loaded earlier is dropped too, so after a failed load the root is null
        // and not stale.
        EXPECT_TRUE(data.getRoot().isNull());
    }
    // Every shorter prefix must fail, from no bytes at all to one byte short.
    for (size_t cut = 0; cut < good.size(); ++cut)
        EXPECT_FALSE(KyFastContainerData::validate(good.data(), int32_t(cut))) << cut;
    EXPECT_TRUE(KyFastContainerData::validate(good.data(), int32_t(good.size())));

    // Nesting past the limit fails instead of recursing without end.
    KyJsonContainer deep;
    KyJsonContainer* at = &deep;
    // Each append nests one array inside the last, and the loop runs kMaxDepth + 2 times, which
    // takes the tree beyond the limit.
    for (int d = 0; d <= KyFastContainerData::kMaxDepth + 1; ++d) at = &at->append();
    std::vector<uint8_t> block = bake(deep);
    EXPECT_FALSE(KyFastContainerData::validate(block.data(), int32_t(block.size())));
}

TEST(KyFastContainer, RoundTripsFromEveryForm) {
    const KyJsonContainer doc = everyKindDocument();
    KyFastContainerData data(doc);
    const KyFastContainer root = data.getRoot();
    EXPECT_EQ(root.memberCount(), doc.numMembers());
    // Baking keeps the members in the order of the source document.
    for (int k = 0; k < doc.numMembers(); ++k) EXPECT_EQ(root.getMemberKey(k), doc.getMemberKey(k));
    KyArray<uint8_t> bin;
    EXPECT_TRUE(root["bin"].getValue(bin));
    ASSERT_EQ(bin.size(), 5);
    EXPECT_EQ(bin[4], 5);
    EXPECT_EQ(root["l"].getType(), uint32_t(KyJsonContainer::kInt64));
    EXPECT_STREQ(root["a"][2].asCString(), "text");
    // An element that is present can also have type 0, so the type alone does not tell it from a
    // failed lookup.
    EXPECT_EQ(root["a"][0].getType(), 0u);
    int x = 0;
    EXPECT_TRUE(root["o"]["x"].getValue(x));
    EXPECT_EQ(x, -1);
}
