#include "KyBakedData.h"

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
