#include "KyBakedData.h"

#include "KyBinaryDataWriter.h"
#include "KyJsonContainer.h"

#include <gtest/gtest.h>

TEST(KyBakedData, FindsBlobsByKey) {
    KyBakedData baked;
    const int32_t first = 5, second = 9;
    baked.add(42, &first, 4);
    baked.add(42, &second, 4);  // replaces
    baked.add(7, nullptr, 0);   // an empty blob is still present
    KyBinaryDataReader reader(nullptr, 0);
    ASSERT_TRUE(baked.find(42, reader));
    int32_t v = 0;
    EXPECT_TRUE(reader.read(v));
    EXPECT_EQ(v, 9);
    EXPECT_FALSE(reader.read(v));  // bounded by the blob
    ASSERT_TRUE(baked.find(7, reader));
    EXPECT_EQ(reader.getSize(), 0);
    EXPECT_FALSE(baked.find(8, reader));
    EXPECT_EQ(baked.size(), 2);
}

TEST(KyBakedData, BuildsFromHexMembersAndStoresIdenticalBlobsOnce) {
    KyJsonContainer doc;
    const uint8_t blob[3] = {1, 2, 3}, other[2] = {9, 9};
    doc["0x1A"].putValue(blob, 3);
    doc["ff"].putValue(blob, 3);      // same bytes: shares the first blob
    doc["10"].putValue(other, 2);
    doc["zz"].putValue(other, 2);     // not hexadecimal
    doc["20"].putValue(5);            // not binary
    doc["30"].putValue(other, 0);     // empty
    KyBakedData baked;
    baked.build(doc);
    EXPECT_EQ(baked.size(), 3);
    EXPECT_EQ(baked.getStoreSize(), 5);
    ASSERT_NE(baked.getEntry(0x1a), nullptr);
    ASSERT_NE(baked.getEntry(0xff), nullptr);
    EXPECT_EQ(baked.getEntry(0x1a)->offset, baked.getEntry(0xff)->offset);
    EXPECT_FALSE(baked.contains(0x20));
    EXPECT_FALSE(baked.contains(0x30));

    // The stored block reads back to the same table; a damaged one empties it.
    KyArray<uint8_t> bytes;
    KyBinaryDataWriter writer(&bytes);
    baked.save(writer);
    KyBakedData loaded;
    KyBinaryDataReader reader(bytes.data(), bytes.size());
    ASSERT_TRUE(loaded.load(reader));
    KyBinaryDataReader blobReader(nullptr, 0);
    ASSERT_TRUE(loaded.find(0x10, blobReader));
    EXPECT_EQ(blobReader.getSize(), 2);
    EXPECT_EQ(loaded.getStoreSize(), 5);
    bytes[bytes.size() - 1] = 0xff;  // last entry's size now runs past the store
    KyBinaryDataReader damaged(bytes.data(), bytes.size());
    EXPECT_FALSE(loaded.load(damaged));
    EXPECT_EQ(loaded.size(), 0);
}
