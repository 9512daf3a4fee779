/*
 * Fixes the rules of the JSON container: which accesses change it, how values convert, how members
 * are ordered, and what equality, hashing and copying cover. Reading through a const reference
 * leaves the container alone, while indexing a non-const one creates what is missing and may
 * change its kind. Members are kept by the hash of their name, so two objects filled in different
 * orders compare and hash alike.
 */
#include "KyHash.h"
#include "KyJsonContainer.h"

#include <gtest/gtest.h>

TEST(KyJsonContainer, AbsentReadsGiveTheSharedNull) {
    KyJsonContainer i;
    i.putValue(5);
    KyJsonContainer arr;
    arr.append().putValue(1);
    KyJsonContainer obj;
    obj.makeObject();
    for (const KyJsonContainer* c : {&i, &arr, &obj}) {
        // Const access matters here: the non-const operator would add the member and turn the
        // value into an object.
        const KyJsonContainer& m = static_cast<const KyJsonContainer&>(*c)["a"];
        EXPECT_EQ(&m, &KyJsonContainer::null);
        EXPECT_EQ(m.asInt(), 0);
        EXPECT_STREQ(m.asCString(), "");
    }
    const KyJsonContainer& carr = arr;
    EXPECT_EQ(&carr[1], &KyJsonContainer::null);
    EXPECT_EQ(&carr[-1], &KyJsonContainer::null);
    EXPECT_EQ(KyJsonContainer::null.getType(), KyJsonContainer::kNull);
}

TEST(KyJsonContainer, WritingChangesTheKind) {
    KyJsonContainer c;
    c.putValue(5);
    // The bare index is enough to replace the integer 5 by an object with one null member.
    c["a"];
    EXPECT_EQ(c.getType(), KyJsonContainer::kObject);
    EXPECT_EQ(c.numMembers(), 1);
    EXPECT_EQ(c["a"].getType(), KyJsonContainer::kNull);

    KyJsonContainer a;
    // Indexing past the end grows the array to index + 1 elements. a[1] below is already in range,
    // so the size stays 4.
    KyJsonContainer& last = a[3];
    EXPECT_EQ(a.size(), 4);
    last.putValue(7);
    a[1];
    EXPECT_EQ(a.size(), 4);
    EXPECT_EQ(a[3].asInt(), 7);

    a.resize(2);
    EXPECT_EQ(a.size(), 2);
    a.removeElement(5);
    EXPECT_EQ(a.size(), 2);
}

TEST(KyJsonContainer, RemoveElementShiftsTheRest) {
    KyJsonContainer a;
    for (int v : {1, 2, 3}) a.append().putValue(v);
    a.removeElement(0);
    ASSERT_EQ(a.size(), 2);
    // [1, 2, 3] without its first element is [2, 3], and the later removal at index 5 is ignored.
    EXPECT_EQ(a[0].asInt(), 2);
    EXPECT_EQ(a[1].asInt(), 3);
    a.removeElement(5);
    EXPECT_EQ(a.size(), 2);
}

TEST(KyJsonContainer, Conversions) {
    KyJsonContainer f, big, s, b, neg;
    f.putValue(-2.7f);
    big.putValue(int64_t((1ll << 40) | 5));
    s.putValue("12");
    b.putValue(true);
    neg.putValue(int64_t(-3000000000ll));
    // Conversion cuts towards zero, so -2.7 gives -2 and not -3.
    EXPECT_EQ(f.asInt(), -2);
    EXPECT_EQ(f.asInt64(), -2);
    // asInt() keeps the low 32 bits, so the bit at position 40 is lost and 5 remains.
    EXPECT_EQ(big.asInt(), 5);
    EXPECT_NEAR(neg.asFloat(), -3.0e9f, 1e3f);
    int out = 42;
    // getValue() refuses a kind that does not fit and leaves the output alone. asInt() answers 0
    // instead; the text "12" is not parsed.
    EXPECT_FALSE(s.getValue(out));
    EXPECT_EQ(out, 42);
    EXPECT_FALSE(b.getValue(out));
    EXPECT_EQ(s.asInt(), 0);
    // A float is not turned into a truth value, so even -2.7 reads as false.
    EXPECT_FALSE(f.asBool());
    EXPECT_TRUE(b.asBool());
    std::string text = "kept";
    EXPECT_FALSE(f.getValue(text));
    EXPECT_EQ(text, "kept");
    EXPECT_TRUE(s.getValue(text));
    EXPECT_EQ(text, "12");
    // Saturating instead of undefined for floats beyond the int range.
    KyJsonContainer huge;
    huge.putValue(1e20f);
    EXPECT_EQ(huge.asInt(), INT32_MAX);
}

TEST(KyJsonContainer, MemberOrderIsByNameHash) {
    KyJsonContainer a, b;
    a["x"].putValue(1);
    a["y"].putValue(2);
    a["zz"].putValue(3);
    b["zz"].putValue(3);
    b["y"].putValue(2);
    b["x"].putValue(1);
    EXPECT_TRUE(a == b);
    EXPECT_EQ(a.hash(kFnv32Basis), b.hash(kFnv32Basis));
    EXPECT_EQ(a.getMemberKey(0), b.getMemberKey(0));
    for (int i = 0; i + 1 < a.numMembers(); ++i)
        EXPECT_LT(hashFnv64(a.getMemberKey(i).c_str()), hashFnv64(a.getMemberKey(i + 1).c_str()));
    // The object has members 0 to 2, and an index past them gives an empty name.
    EXPECT_EQ(a.getMemberKey(3), "");

    KyJsonContainer keys;
    keys["b"];
    keys["a"];
    keys["C"];
    std::vector<std::string> names;
    keys.getMemberKeys(names);
    // This list is sorted by character code, apart from the hash order of the members: "C" (67)
    // comes before "a" (97).
    EXPECT_EQ(names, (std::vector<std::string>{"C", "a", "b"}));
    std::vector<const char*> pointers;
    keys.getMemberKeys(pointers);
    ASSERT_EQ(pointers.size(), 3u);
    EXPECT_STREQ(pointers[0], "C");

    keys.removeMember("a");
    EXPECT_FALSE(keys.hasMember("a"));
    EXPECT_TRUE(keys.hasMember(std::string("b")));
}

TEST(KyJsonContainer, EqualityNeedsTheSameKind) {
    KyJsonContainer i, f, l;
    i.putValue(1);
    f.putValue(1.0f);
    l.putValue(int64_t(1));
    EXPECT_FALSE(i == f);
    EXPECT_FALSE(i == l);
    KyJsonContainer b1, b2;
    // Passing a length stores binary data rather than a string.
    b1.putValue("\x01\x02", 2);
    b2.putValue("\x01\x03", 2);
    EXPECT_FALSE(b1 == b2);
    // Binary contents take no part in the content hash.
    EXPECT_EQ(b1.hash(kFnv32Basis), b2.hash(kFnv32Basis));
}

TEST(KyJsonContainer, HashMixesBigEndianTags) {
    const uint8_t zeros[4] = {0, 0, 0, 0};
    EXPECT_EQ(KyJsonContainer::null.hash(kFnv32Basis), hashFnv32(zeros, 4, kFnv32Basis));
    KyJsonContainer i;
    i.putValue(0x01020304);
    // The first four bytes are the tag 1 of an integer and the rest its value, highest byte first,
    // so the hash does not depend on the machine's byte order.
    const uint8_t bytes[8] = {0, 0, 0, 1, 1, 2, 3, 4};
    EXPECT_EQ(i.hash(kFnv32Basis), hashFnv32(bytes, 8, kFnv32Basis));
}

TEST(KyJsonContainer, CopiesAreDeep) {
    KyJsonContainer a;
    a["list"].append().putValue("text");
    a["blob"].putValue("abc", 3);
    KyJsonContainer b = a;
    b["list"][0].putValue("changed");
    EXPECT_STREQ(a["list"][0].asCString(), "text");
    EXPECT_TRUE(b["blob"] == a["blob"]);
    // Assigning a value's own child to it must not read freed storage.
    a = a["list"];
    EXPECT_EQ(a.getType(), KyJsonContainer::kArray);
    EXPECT_STREQ(a[0].asCString(), "text");
}
