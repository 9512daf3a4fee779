/*
 * Pins down when KyArray allocates, by watching its capacity and block address through pushes,
 * reserves and resizes, and checks the FNV hashes against fixed values. Code that relies on these
 * capacities or hash values would notice a change here.
 */
#include "KyArray.h"
#include "KyHash.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(KyArray, GrowsByHalfWithFloorOfEight) {
    KyArray<int> a;
    EXPECT_EQ(a.capacity(), 0);
    const int expected[] = {8, 12, 18, 27, 40};
    int next = 0;
    for (int i = 0; i < 40; ++i) {
        a.push_back(i);
        // True only on a push that outgrows the last capacity, at sizes 1, 9, 13, 19 and 28. Half
        // is rounded down: 27 + 13 = 40.
        if (a.size() > (next ? expected[next - 1] : 0)) {
            EXPECT_EQ(a.capacity(), expected[next]) << "after " << a.size() << " pushes";
            ++next;
        }
    }
    EXPECT_EQ(next, 5);
    for (int i = 0; i < 40; ++i) EXPECT_EQ(a[i], i);
}

TEST(KyArray, ResizeRules) {
    KyArray<int> a;
    a.resize(3);
    EXPECT_EQ(a.capacity(), 8);
    a.resize(9);
    EXPECT_EQ(a.capacity(), 12);
    a.resize(13);
    EXPECT_EQ(a.capacity(), 18);

    KyArray<int> b;
    b.reserve(10);
    b.resize(1000);
    // Growing by half would give only 15, so the requested size is used as it is.
    EXPECT_EQ(b.capacity(), 1000);

    KyArray<int> c;
    c.reserve(12);
    c.resize(10);
    for (int i = 0; i < 10; ++i) c[i] = i * 7;
    const int* block = c.data();
    c.resize(2);
    EXPECT_EQ(c.capacity(), 12);
    c.resize(10);
    // Shrinking kept the block, so growing back within its capacity must not reallocate.
    EXPECT_EQ(c.data(), block);
    EXPECT_EQ(c[0], 0);
    EXPECT_EQ(c[1], 7);

    KyArray<int> d;
    d.push_back(5);
    d.reserve(5);
    EXPECT_EQ(d.capacity(), 8);
    d.reserve(20);
    EXPECT_EQ(d.capacity(), 20);
    EXPECT_EQ(d.size(), 1);
    EXPECT_EQ(d[0], 5);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(d.data()) % 16, 0u);
}

TEST(KyArray, PushBackOfOwnElementSurvivesGrowth) {
    KyArray<int> a;
    for (int i = 0; i < 8; ++i) a.push_back(i + 100);
    a.push_back(a[3]);  // triggers growth while referencing the old block
    EXPECT_EQ(a[8], 103);
}

TEST(KyHash, Fnv) {
    EXPECT_EQ(hashFnv32(""), 0x811c9dc5u);
    EXPECT_EQ(hashFnv32("ab"), hashFnv32("b", hashFnv32("a")));
    EXPECT_EQ(hashFnv32("a"), 0xe40c292cu);
    EXPECT_EQ(hashFnv32("abc", 0, 1234u), 1234u);
    EXPECT_EQ(hashFnv32("abc", 3, kFnv32Basis), hashFnv32("abc"));
    EXPECT_EQ(hashFnv64(""), 0xcbf29ce484222325ull);
    EXPECT_EQ(hashFnv64("a"), 0xaf63dc4c8601ec8cull);
    EXPECT_NE(hashFnv32("Boat"), hashFnv32("boat"));
    const unsigned char high[] = {0xff};
    // The byte must enter as 255; sign-extended, it would flip the upper bits too.
    EXPECT_EQ(hashFnv32(high, 1, kFnv32Basis), (0x811c9dc5u ^ 0xffu) * 16777619u);
}
