/*
 * Checks the binary form of the JSON container in both directions: against stored fixture bytes,
 * through round trips, and with damaged blobs built by hand. toBlob() and fromBlob() wrap the
 * writer and the reader, while header() and putWord() assemble blobs one big-endian word at a
 * time. A blob is an eight-byte header followed by the root value, and each value starts with a
 * tag word. The failure tests also fix the exact error text and what the target container holds
 * afterwards.
 */
#include "KyCoreTestData.h"
#include "KyJsonBinaryReader.h"
#include "KyJsonBinaryWriter.h"
#include "KyJsonContainer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Measures first, then writes into a buffer of exactly that size, so each use also checks that
// measure() and write() agree. The checks are EXPECT because ASSERT can't be used in a function
// that returns a value.
std::vector<uint8_t> toBlob(const KyJsonContainer& c) {
    std::vector<uint8_t> blob(KyJsonBinaryWriter::measure(c));
    uint32_t size = uint32_t(blob.size());
    KyJsonBinaryWriter writer;
    EXPECT_TRUE(writer.write(c, blob.data(), size));
    EXPECT_EQ(size, blob.size());
    return blob;
}

struct Read {
    bool ok;
    KyJsonContainer value;
    std::string errors;
};

Read fromBlob(const std::vector<uint8_t>& blob) {
    KyJsonBinaryReader reader;
    Read r;
    // The 99 shows how far a failed read got: it survives a header failure, while a later failure
    // leaves null.
    r.value.putValue(99);
    r.ok = reader.read(r.value, blob.data(), uint32_t(blob.size()));
    r.errors = reader.getErrorText();
    return r;
}

// Appends the highest byte first: 0x01020304 becomes 1, 2, 3, 4.
void putWord(std::vector<uint8_t>& out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(uint8_t(v >> s));
}

// The version word fills bytes 4 to 7, so its value sits in byte 7, which the damage test
// overwrites.
std::vector<uint8_t> header() {
    std::vector<uint8_t> out = {'K', 'Y', 'J', 'B'};
    putWord(out, 1);
    return out;
}

}  // namespace

// A round trip alone would not notice the writer and the reader changing together; the stored
// bytes do.
TEST(KyJsonBinary, MatchesTheFixtureBytes) {
    EXPECT_EQ(toBlob(KyJsonContainer::null), readFixture("kyjb_null.bin"));
    const KyJsonContainer doc = everyKindDocument();
    const std::vector<uint8_t> fixture = readFixture("kyjb_all_types.bin");
    EXPECT_EQ(toBlob(doc), fixture);
    Read r = fromBlob(fixture);
    ASSERT_TRUE(r.ok) << r.errors;
    EXPECT_TRUE(r.value == doc);
}

TEST(KyJsonBinary, RoundTripKeepsExactKinds) {
    KyJsonContainer c;
    c["nan"].putValue(std::numeric_limits<float>::quiet_NaN());
    // -5 would fit in 32 bits, yet it must come back as a 64-bit integer.
    c["neg"].putValue(int64_t(-5));
    c["empty"].putValue("", 0);
    // Each append() returns the new element, and appending to that turns it into an array, giving
    // [[[null]]]. That is why [0][0] has size 1.
    c["nested"].append().append().append();
    Read r = fromBlob(toBlob(c));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.value["neg"].getType(), KyJsonContainer::kInt64);
    EXPECT_TRUE(std::isnan(r.value["nan"].asFloat()));
    EXPECT_EQ(r.value["empty"].getType(), KyJsonContainer::kBinary);
    EXPECT_EQ(r.value["nested"][0][0].size(), 1);
    // Trailing bytes after the root are ignored.
    std::vector<uint8_t> blob = toBlob(c);
    blob.push_back(0xAB);
    EXPECT_TRUE(fromBlob(blob).ok);
}

TEST(KyJsonBinary, EmptyContainersAre16Bytes) {
    KyJsonContainer o, a;
    o.makeObject();
    a.makeArray();
    std::vector<uint8_t> expected = header();
    putWord(expected, 6);
    putWord(expected, 0);
    EXPECT_EQ(toBlob(o), expected);
    // The tag word takes bytes 8 to 11, so changing its low byte from 6 to 5 turns the empty
    // object into an empty array.
    expected[11] = 5;
    EXPECT_EQ(toBlob(a), expected);
}

TEST(KyJsonBinary, WriterNeedsTheMeasuredRoom) {
    const KyJsonContainer doc = everyKindDocument();
    std::vector<uint8_t> blob(KyJsonBinaryWriter::measure(doc));
    uint32_t size = uint32_t(blob.size()) - 1;
    KyJsonBinaryWriter writer;
    EXPECT_FALSE(writer.write(doc, blob.data(), size));
}

TEST(KyJsonBinary, ArraySizeLimit) {
    for (uint32_t count : {65536u, 65537u}) {
        std::vector<uint8_t> blob = header();
        putWord(blob, 5);
        putWord(blob, count);
        // Each element is a zero word, the tag of null. The blob holds all the elements it
        // announces, so the larger one can fail only on the limit, which itself is allowed.
        blob.resize(blob.size() + 4 * size_t(count), 0);
        Read r = fromBlob(blob);
        EXPECT_EQ(r.ok, count == 65536u);
        if (count == 65536u) EXPECT_EQ(r.value.size(), 65536);
        else EXPECT_EQ(r.errors, "Max array size exceeded.\n");
    }
}

TEST(KyJsonBinary, DamagedBlobsFailCleanly) {
    struct Case {
        std::vector<uint8_t> blob;
        const char* errors;
        bool untouched;  // header failures leave the container as it was
    };
    std::vector<Case> cases;
    cases.push_back({header(), "Read error\n", false});
    cases.push_back({{'K', 'Y', 'J'}, "Read error\n", true});
    std::vector<uint8_t> magic = header();
    magic[0] = 'X';
    // A valid null root follows, which leaves the wrong magic byte as the only reason to fail.
    putWord(magic, 0);
    cases.push_back({magic, "Magic mismatch\n", true});
    std::vector<uint8_t> version = header();
    version[7] = 2;
    putWord(version, 0);
    cases.push_back({version, "Version mismatch\n", true});
    std::vector<uint8_t> tag = header();
    putWord(tag, 9);
    cases.push_back({tag, "Unknown container type.\n", false});
    cases.push_back({readFixture("kyjb_truncated_string.bin"), "", false});
    std::vector<uint8_t> hugeString = header();
    putWord(hugeString, 4);
    // The text would start at byte 16, and 16 + 0xFFFFFFF0 wraps to 0 in 32 bits. A bounds check
    // that adds the two in 32 bits would accept this length.
    putWord(hugeString, 0xFFFFFFF0u);
    cases.push_back({hugeString, "", false});
    std::vector<uint8_t> hugeBinary = header();
    putWord(hugeBinary, 8);
    putWord(hugeBinary, 0x7FFFFFFFu);
    cases.push_back({hugeBinary, "", false});
    std::vector<uint8_t> countTooLarge = header();
    putWord(countTooLarge, 5);
    // 60000 is below the array limit, so the read gets past that check and fails on the first
    // missing element.
    putWord(countTooLarge, 60000);
    cases.push_back({countTooLarge, "Read error\n", false});
    std::vector<uint8_t> shortBool = header();
    putWord(shortBool, 3);
    cases.push_back({shortBool, "Read error\n", false});
    std::vector<uint8_t> deep = header();
    // The loop runs kMaxDepth + 1 times, nesting one array more than the deepest allowed.
    for (int i = 0; i <= KyJsonBinaryReader::kMaxDepth; ++i) {
        putWord(deep, 5);
        putWord(deep, 1);
    }
    putWord(deep, 0);
    cases.push_back({deep, "Max nesting depth exceeded.\n", false});
    for (size_t i = 0; i < cases.size(); ++i) {
        Read r = fromBlob(cases[i].blob);
        EXPECT_FALSE(r.ok) << i;
        EXPECT_EQ(r.errors, cases[i].errors) << i;
        if (cases[i].untouched) EXPECT_EQ(r.value.asInt(), 99) << i;
        else EXPECT_EQ(r.value.getType(), KyJsonContainer::kNull) << i;
    }
}

TEST(KyJsonBinary, RepeatedNameReplacesTheValue) {
    std::vector<uint8_t> blob = header();
    putWord(blob, 6);
    putWord(blob, 2);
    // The values are arrays so that replacing can be told from appending: had the second been
    // added to the first, element 0 would still be 1.
    for (int v : {1, 2}) {
        putWord(blob, 1);
        blob.push_back('k');
        putWord(blob, 5);
        putWord(blob, 1);
        putWord(blob, 1);
        putWord(blob, uint32_t(v));
    }
    Read r = fromBlob(blob);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.value.numMembers(), 1);
    EXPECT_EQ(r.value["k"][0].asInt(), 2);
}
